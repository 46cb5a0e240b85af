#pragma once

// The empty databases the program ships with, built from the SQL in src/database/schema (compiled
// into the program): the project, working and company-inventory databases of the program folder,
// and a stand-in for the department's plot database.
#include <QString>
#include <QStringList>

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
