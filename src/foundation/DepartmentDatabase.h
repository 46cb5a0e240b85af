#pragma once

// Opening the department's plot database (the connection conndbjq2k): the department keeps a Jet
// file (.mdb); an SQLite file on the same tables serves as well (the stand-in of tests and
// demonstrations). Either way the program only reads it.
#include <QString>
#include <QStringList>

class Connection;
struct sqlite3;

// The tables a plot of the department is imported from; each holds the plot's rows under IDFeld.
const QStringList &departmentPlotTables();

// The opener of conndbjq2k: the file as readDepartmentFile reads it, which must hold the tables a plot
// is imported from (Feld, Kollektiv, Aufnahme, Baum, ...); otherwise 3343 naming the path.
sqlite3 *openDepartmentDatabase(const QString &path, bool readOnly);

// An SQLite file opens read only; a Jet file is read whole into an in-memory copy (its texts compare
// without regard to case, as in Jet), which answers queries only. A missing file raises 3024, a
// folder, a device, a pipe or any other file 3343, each with a German description naming the path and
// what it is (a pipe is never opened, so nothing waits on it). Whatever tables the file holds.
sqlite3 *readDepartmentFile(const QString &path, bool readOnly);

// Opens the department connection (conndbjq2k of the data environment) when it is closed. Empty when
// it is open; otherwise the German text of what keeps the file from being read, naming it, and where
// the settings name it. Another program's lock on the file is raised (error 3218), as every statement
// raises it.
QString departmentDatabaseProblem(Connection &conndbjq2k);
