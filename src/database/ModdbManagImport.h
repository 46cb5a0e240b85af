#pragma once

// Importing plots of the department's plot database (connection conndbjq2k) into the twelve plot
// tables of the project database (module ModdbManag). The department-import dialog calls, for an
// import of gnImportFelder plots with its progress bar set to 0 .. 120:
//
//     Connection *cnnJQ, *cnnZEF, *cnnBI;
//     ImportConnGet(cnnJQ, cnnZEF, cnnBI);
//     for each chosen key:
//         FeldIDSatz plot;
//         if (!IDFeldSuchen(nFeldID, key, xFeldID, plot))
//             ... tell the user, skip the key
//         dbJQFeldImportieren(plot, *cnnZEF, progressBar);   // inside the dialog's error trap
//
// Each plot is imported in one transaction: an error leaves the project database as it was before
// that plot, so repeating the plot imports it whole.
#include "foundation/ImportRecords.h"
#include "platform/Arrays.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <QString>
#include <cstdint>
#include <vector>

// The import dialog's progress bar, read and set as 32-bit floats.
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    virtual float minimum() const = 0;
    virtual float maximum() const = 0;
    virtual float value() const = 0;
    virtual void setValue(float value) = 0;
};

// A plot the import does not take because of its data (a value that cannot be true, no key): the
// description names the plot, where the value lies and what it is. It is no fault of the program, so the
// import dialog says it in a plain message; as a RuntimeError (number 5) it still reaches any other
// caller's error trap.
class PlotRefused : public RuntimeError
{
public:
    explicit PlotRefused(const QString &description);
};

// What of its plot a key column of the department's tables is or names.
enum class PlotPart { None, Survey, Collective, Species, Tree };

// A key column of a table the import reads, and how it ties its row to the plot. The import decides by this
// one table, for every table it reads, whether a row belongs to its plot: a row whose key is missing
// (Null, empty or blanks only), or names no survey, collective, species or tree the plot has, is not
// imported, and the import says so (LeftOutRow). The plot's parts are the rows of Aufnahme, Kollektiv,
// Baumarten (of a collective it has) and Baum (of a species it has) that are imported.
struct DepartmentKey
{
    enum class Role {
        Is, // the row is the part its value keys: one of the plot's surveys, collectives, species, trees
        Names, // the row belongs to the part its value names
        Numbers, // the row's own number, naming nothing else (an unnumbered height's counter)
        Mentions // names a part, but no row hangs on it and nothing reads it: kept as the department wrote it
    };
    const char *table;
    const char *column;
    Role role;
    PlotPart part;
};

// Every key column of the tables the import reads, those that name a part of the plot among them.
const std::vector<DepartmentKey> &departmentKeys();

// A row of a plot that the import left out: its key is missing or names nothing of its plot. `text` names
// the table, the row by its other keys and values, the key and what the plot has ("Klupp, Aufnahme vom
// 12.10.1995 (D1_mm „300“, D2_mm „300“): KeyBNr „99“ nennt keinen Baum der Versuchsfläche (sie hat 4 Bäume
// mit den Nummern 1 bis 4)."), and for a tree or a tally row that the plot's results are without it.
struct LeftOutRow
{
    QString text;
    bool lacksTrees = false; // a tree or a tally row: the plot's figures are without its trees
};

// The department, project and company-inventory connections of the data environment (neither
// opened nor closed here).
void ImportConnGet(Connection *&cnnJQ, Connection *&cnnZEF, Connection *&cnnBI);

// Looks the key up among elements 1 .. nFeldID of the plot list, without regard to case; on the first
// match copies that element (the key in the list's letter case) into yFeldID and returns true. When
// the key is not in the list, returns false and leaves yFeldID unchanged.
bool IDFeldSuchen(std::int16_t nFeldID, const QString &szfFeld, const VbArray<FeldIDSatz> &xFeldID,
                  FeldIDSatz &yFeldID);

// Copies the plot's rows from the department database into the twelve plot tables of the target
// (the project connection), under the plot's KeyFeld, and advances the bar by maximum / 12 /
// gnImportFelder per table. A table that already holds rows of the field is skipped. All of the
// plot's rows are written in one transaction on the target. An error is raised to the caller (the
// target then holds nothing of the plot, and the bar is back where it stood). A row whose key is missing or
// names nothing of the plot (departmentKeys) is left out and appended to `leftOut`; the plot is imported with
// the rest. A plot whose name, key or values cannot be true (ImportLimits.h), that has two rows of one key
// in a table (a tree twice, a tally class twice …), no survey, or neither a tree nor a tally row is refused
// with PlotRefused, before anything of it is kept. Every row of a survey is stored under the survey's day,
// however the department wrote the date.
// False when an existence test failed, which FeldExist has already reported (nothing is written either).
bool dbJQFeldImportieren(const FeldIDSatz &xFeldID, Connection &cnnZiel, ImportProgress &PrgBarImport,
                         std::vector<LeftOutRow> *leftOut = nullptr);

// A query on the department database. Unlike FnRsOpen, a database that cannot be opened raises its
// error (a German description naming the path) instead of giving no recordset.
Recordset departmentRecordset(const QString &sql, const SqlParams &params = {});
