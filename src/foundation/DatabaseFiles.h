#pragma once

// The empty databases the program ships with, built from the SQL in src/database/schema (compiled
// into the program): the project, working and company-inventory databases of the program folder,
// and a stand-in for the department's plot database. And what the start checks of the files: a
// journal beside one that is not its own, a working database that is missing or damaged.
#include "platform/Connection.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class DatabaseKind { Project, Working, Inventory, Department };

// The SQL that creates every table of the database (and the working database's settings row).
QString databaseSchema(DatabaseKind kind);
// The names of the tables the schema creates, in its order.
QStringList databaseTables(DatabaseKind kind);
// The entries of the schema of a new database of that kind as the engine keeps them, one text per table,
// index, view and trigger (its type, name, table and SQL), sorted: what the program's schema makes.
QStringList schemaEntries(DatabaseKind kind);
// The same of the database open on `connection`.
QStringList schemaEntries(Connection &connection);
// Writes a new, empty database of that kind; the file must not exist yet.
void createEmptyDatabase(DatabaseKind kind, const QString &path);
// Writes dbZEF.sqlite, dbtZEF.sqlite and dbBI.sqlite into the folder where they are missing (an
// existing file is never touched); returns the paths written.
QStringList createMissingDatabases(const QString &folder);

// The tables the schema of the kind creates, each with its columns, in the schema's order: what a database of
// that kind must hold for the program to read and write it. (Another table or column beside them does no
// harm: the program names every column it reads or writes.)
const std::vector<TableColumns> &databaseShape(DatabaseKind kind);

// The tables of the kind's schema that the database open on `connection` lacks, in the schema's order.
QStringList missingTables(DatabaseKind kind, Connection &connection);
// Why the database open on `connection` cannot serve as the program's database of that kind, naming its
// file: it is empty (0 bytes) or lacks tables or columns of the program. Empty when it has them all.
QString notAProgramDatabase(DatabaseKind kind, Connection &connection);
// Every opening of the connection, whatever opens it, refuses a file that is no program database of that
// kind, with the text of notAProgramDatabase: the file stays as it is, and the connection closed.
void openOnlyProgramDatabases(Connection &connection, DatabaseKind kind);
// "Feld, Kollektiv" or, for more than five, the first five "und 3 weitere".
QString tableList(const QStringList &tables);

// Why the database file at `path` cannot serve as the program's database of that kind because it is
// damaged, as the user is told ("sie ist leer (0 Byte)", "es fehlen Tabellen des Programms: ...", "es fehlen
// Spalten des Programms: Feld.KeyFeld, ...", the
// check's finding); empty when it is sound, when another program holds it, and when it cannot be checked
// for another reason (missing, no file, locked, unreadable), which opening it tells. `check` says how
// much of the file is read (see DamageCheck).
QString databaseDamage(DatabaseKind kind, const QString &path, DamageCheck check = DamageCheck::Frame);

// A database file with more than one name is not worked on: the engine keeps the journal of a unit beside
// the name it opened the file by, so that a unit cut short under one name would be seen half done under
// another, or undone later together with what was stored there meanwhile. A file has more names when it has
// hard links, or when it is mounted alone (a mount point of its own, as "mount --bind" of the file or a
// container makes it: one link, but a second name where it is mounted from). What the user is told of such a
// file: how it has more names and what to do, which never leads to a copy of a file whose journal may lie
// beside another name; the working database needs no copy at all. Empty for a file of one name and for what
// is no file.
QString severalNamesRefusal(DatabaseKind kind, const QString &path);

// A rollback journal beside the database file that a unit of this program left unfinished (a kill, a
// power cut) is played back at the next opening, which restores the file as it was before the unit. One
// copied there from elsewhere would be played back too: another database's pages written into the file
// and the file cut to that database's size. Such a journal is played back in a copy of the file first;
// when the copy comes out damaged, the journal is set aside under the journal's name with
// ".fremd-<time>" and the database stays as it is. Returns what the user is told; empty when nothing was
// set aside. Raises when such a journal cannot be set aside: the database must not be opened then.
QString setAsideStrayJournal(DatabaseKind kind, const QString &path);
// The copy of that check lies in a folder of its own in the temporary folder, which a start killed while it
// checks leaves behind: removes those that killed starts of this program left there (not one that another
// running program checks in, nor another user's).
void clearCopiesOfKilledStarts();

// The working database holds only a copy of the open field and its results, made again by every opening
// of a field: when the file at `path` is missing, or is damaged, it is made again empty, the damaged one
// (with its journal) kept beside it as dbtZEF.beschaedigt-<time>.sqlite. The start checks the file's
// frame, an opening of a field that failed every page. Returns what the user is told; empty when the file
// was sound or is something this does not touch (a folder, a link, one that cannot be checked). Raises
// when the damaged file cannot be set aside or the new one not be written.
QString renewWorkingDatabase(const QString &path, DamageCheck check = DamageCheck::Frame);

// The indexes the schema gives the tables of a database of that kind, each in the form the schema leaves
// it (an index the schema drops and creates again counts in its last form): its name and the statement
// that creates it.
struct SchemaIndex
{
    QString name;
    QString sql;
};
std::vector<SchemaIndex> schemaIndexes(DatabaseKind kind);

// Builds the indexes of the schema that the open database lacks, or holds in another form (a file written
// by an earlier build), in one unit. An index adds no row and changes no value; a database that has them
// all is not written. Another program's lock is not waited for: false when they could not be built (the
// file busy, full or not writable, an index's name taken), and the database is then as it was.
bool addMissingIndexes(Connection &connection, DatabaseKind kind);
