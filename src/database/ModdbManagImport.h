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
// one table, for every table it reads, whether a row belongs to its plot: a row is left out only where what it
// gives cannot be placed, because a key it is placed by is missing (Null, empty or blanks only) or names no
// survey, species or tree the plot has; the import says so (NamedRow). A collective a row names is no place:
// a row naming one the plot lacks is imported as the department wrote it, and named. The plot's parts are the
// rows of Aufnahme, Kollektiv, Baumarten and Baum that are imported.
struct DepartmentKey
{
    enum class Role {
        Is, // the row is the part its value keys: one of the plot's surveys, collectives, species, trees
        Names, // the row's values are placed by the part its value names: without it they have no place
        Refers, // names a part that the row's values are not placed by: a stray one is named, the row kept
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

// A key of the department's tables as the import reads it: a text without the blanks it ends with (a
// no-break space is a blank too), so that "A_Gesamt " is the key "A_Gesamt" in every table. One rule for
// every key column (departmentKeys(), the leaving reason, and the plot's name and number that form its
// key); a key read so is stored without those blanks and named at the import's end. Anything else is
// returned as it is.
SqlValue departmentKeyAsRead(const SqlValue &value);

// The field key of a department plot, as the plot list offers it: its name (VflName), a slash and two
// blanks, its number (FeldNr), each read as departmentKeyAsRead reads a key ("Mühlhalde/  3"). A name or number
// that is Null raises error 94, as reading it as a text does.
QString departmentFieldKey(const Field &name, const Field &number);

// A row of a plot that the import names at its end, in the words of the forester: what the row is (tree,
// survey, species, class) with its values, why it is named, what the plot has, and the department's table
// and column in brackets: "Kluppung von Baum 99 in der Aufnahme vom 12.10.1995 (D1 300 mm; D2 300 mm): die
// Versuchsfläche hat keinen Baum 99 (sie hat 4 Bäume mit den Nummern 1 bis 4) [Klupp.KeyBNr]." Either left
// out (a key it is placed by is missing or names nothing of the plot), and then for a tree or a tally row
// that the plot's results are without its trees; or imported, as read (a key that ended with a blank) or
// as the department wrote it (a collective the plot does not have).
struct NamedRow
{
    QString text;
    bool imported = false; // imported as read; else left out
    bool lacksTrees = false; // the plot's figures are without the trees of this row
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
// names nothing of the plot that it is placed by (departmentKeys) is left out, a row read otherwise than
// written (departmentKeyAsRead) or naming a collective the plot does not have is imported, and each is appended to
// `named`; the plot is imported with the rest. A plot whose name, key or values cannot be true
// (ImportLimits.h), that has two rows of one key in a table (a tree twice, a tally class twice …), no survey,
// or neither a tree nor a tally row is refused with PlotRefused, before anything of it is kept. Every row of
// a survey is stored under the survey's day, however the department wrote the date.
// False when an existence test failed, which FeldExist has already reported (nothing is written either).
bool dbJQFeldImportieren(const FeldIDSatz &xFeldID, Connection &cnnZiel, ImportProgress &PrgBarImport,
                         std::vector<NamedRow> *named = nullptr);

// A query on the department database. Unlike FnRsOpen, a database that cannot be opened raises its
// error (a German description naming the path) instead of giving no recordset.
Recordset departmentRecordset(const QString &sql, const SqlParams &params = {});
