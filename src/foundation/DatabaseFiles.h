#pragma once

// The empty databases the program ships with, built from the SQL in src/database/schema (compiled
// into the program): the project, working and company-inventory databases of the program folder,
// and a stand-in for the department's plot database.
#include <QString>
#include <QStringList>
#include <vector>

class Connection;

enum class DatabaseKind { Project, Working, Inventory, Department };

// The SQL that creates every table of the database (and the working database's settings row).
QString databaseSchema(DatabaseKind kind);
// The names of the tables the schema creates, in its order.
QStringList databaseTables(DatabaseKind kind);
// Writes a new, empty database of that kind; the file must not exist yet.
void createEmptyDatabase(DatabaseKind kind, const QString &path);
// Writes dbZEF.sqlite, dbtZEF.sqlite and dbBI.sqlite into the folder where they are missing (an
// existing file is never touched); returns the paths written.
QStringList createMissingDatabases(const QString &folder);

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
