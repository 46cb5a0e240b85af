#include "database/ModdbManag.h"
#include "database/WorkingTables.h"

#include "foundation/ADODBSubs.h"
#include "foundation/ClassNames.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/PassedErrors.h"
#include "foundation/TrappedUnit.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/IndexesSetAside.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/VbTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("moddbManag");
// The alias under which a transfer reaches the project database from the working connection.
const QString sourceAlias = QStringLiteral("quelle");

// Why the working database cannot be written at all, as the user can mend it: the file or its disk read
// only, or a folder in which its journal cannot be made. Empty when it can be written, and for a file that
// is missing or no file, which a failed transfer makes again.
QString workingDatabaseReadOnly(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    // The engine keeps its journal beside the file a link leads to.
    const QFileInfo folder(QFileInfo(file.canonicalFilePath()).absolutePath());
    if (QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return fileCauseText(FileCause::ReadOnlyDisk);
    if (!file.isWritable())
        return fileCauseText(FileCause::ReadOnlyFile);
    if (!folder.isWritable())
        return fileCauseText(FileCause::NoPermissionInFolder);
    return {};
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(quotedSqlName(name));
    return quoted.join(QStringLiteral(", "));
}

// The tables of the working database that hold the results of the open field's runs.
const QStringList &resultTables()
{
    static const QStringList tables
        = {QStringLiteral("Bestand"), QStringLiteral("Period"), QStringLiteral("Matrix"),
           QStringLiteral("Gleichgewichtskurve"), QStringLiteral("Nutzung")};
    return tables;
}

// The results of the field before: the working database holds the open field and its results only. The
// plan's rows name no field, and a reader could not tell them from the new field's.
bool emptyResultTables(Connection &target)
{
    for (const QString &table : resultTables())
        if (!TabDatLoeschen(table, target))
            return false;
    return true;
}

struct CopiedTable
{
    QString name;
    QStringList columns;
};

// The plot tables in the order of the copy, with the columns copied into the working database.
const std::vector<CopiedTable> &copiedTables()
{
    static const std::vector<CopiedTable> tables = {
        {QStringLiteral("Feld"), {"KeyFeld", "Hauptbaumart", "Zielsetzung"}},
        {QStringLiteral("Kollektiv"),
         {"KeyFeld", "KeyKollektiv", "KollektivArt", "KollektivName", "Beschreibung"}},
        {QStringLiteral("Aufnahme"), {"KeyFeld", "KeyAufnahme", "Feldgroesse", "Einwuchs", "AufnahmeNr"}},
        {QStringLiteral("Baum"),
         {"KeyFeld", "KeyBNr", "Baumart", "AusscheideGrund", "AusscheideDatum", "Keimjahr"}},
        {QStringLiteral("Baumarten"), {"KeyFeld", "KeyKollektiv", "KeyBaumart", "Keimjahr"}},
        {QStringLiteral("DatQuelle"), {"KeyFeld", "dQuelle", "dQuelletext"}},
        {QStringLiteral("FlaechenAuswertung"),
         {"KeyFeld", "KeyKollektiv", "KeyBaumart", "KeyAufnahme", "GBBGesamt", "GvDfGesamt", "DvDfMin",
          "DvDfMax", "H100BB"}},
        {QStringLiteral("HoehenkurvePara"),
         {"KeyFeld", "KeyKollektiv", "KeyBaumart", "KeyAufnahme", "Param1", "Param2", "Param3", "Dmin",
          "Dmax"}},
        {QStringLiteral("HoehenNum"), {"KeyFeld", "KeyAufnahme", "KeyBNr", "HoeheGesamt"}},
        {QStringLiteral("HoehenUnnum"),
         {"KeyFeld", "KeyAufnahme", "KeyCounter", "Baumart", "Durchmesser", "HoeheGesamt"}},
        {QStringLiteral("Klupp"), {"KeyFeld", "KeyAufnahme", "KeyBNr", "D1", "D2"}},
        {QStringLiteral("Strichliste"),
         {"KeyFeld", "KeyBaumart", "KeyKollektiv", "KeyAufnahme", "KeyDuStufe", "AnzahlBB", "AnzahlAB"}},
        {QStringLiteral("BI_Inventur"), {"KeyFeld",      "FK_Inventurbetrieb",
                                         "FK_Inventur",  "FK_Inventurbereich",
                                         "Nummer",       "FK_STP",
                                         "Rechtswert",   "Hochwert",
                                         "Bezeichnung",  "Aufnahmedatum",
                                         "Baumnummer",   "FK_Baumart",
                                         "Kürzel",       "KeyBaumart",
                                         "FK_Status",    "FK_BHT1",
                                         "Azimut",       "Entfernung",
                                         "Durchmesser",  "Höhe",
                                         "Volumen",      "Gewicht",
                                         "Standfläche_R"}},
    };
    return tables;
}

const QStringList &workingPlotTables()
{
    static const QStringList tables = {QStringLiteral("Feld"),
                                       QStringLiteral("Kollektiv"),
                                       QStringLiteral("Aufnahme"),
                                       QStringLiteral("Baum"),
                                       QStringLiteral("Baumarten"),
                                       QStringLiteral("FlaechenAuswertung"),
                                       QStringLiteral("HoehenkurvePara"),
                                       QStringLiteral("HoehenNum"),
                                       QStringLiteral("HoehenUnnum"),
                                       QStringLiteral("Klupp"),
                                       QStringLiteral("Strichliste"),
                                       QStringLiteral("DatQuelle"),
                                       QStringLiteral("BI_Inventur")};
    return tables;
}

// A setting of the connection for a unit that replaces the rows of large tables (it is closed afterwards):
// freed pages are not overwritten first (the rows are the project database's anyway).
void prepareBulkWrite(Connection &cnn)
{
    cnn.execute(QStringLiteral("PRAGMA secure_delete = OFF"));
}

struct ExistenceQuery
{
    QString table;
    QString columns;
    QString keyColumn;
};

const std::vector<ExistenceQuery> &existenceQueries()
{
    static const std::vector<ExistenceQuery> queries = {
        {QStringLiteral("Versuchsflaeche"), QStringLiteral("VflName"), QStringLiteral("VflName")},
        {QStringLiteral("Feld"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("Kollektiv"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("Aufnahme"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("Baum"), QStringLiteral("KeyBNr"), QStringLiteral("KeyFeld")},
        {QStringLiteral("Baumarten"), QStringLiteral("KeyFeld, KeyBaumart"), QStringLiteral("KeyFeld")},
        {QStringLiteral("FlaechenAuswertung"), QStringLiteral("KeyFeld, KeyAufnahme"),
         QStringLiteral("KeyFeld")},
        {QStringLiteral("HoehenkurvePara"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("HoehenNum"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("HoehenUnnum"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("Klupp"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("Strichliste"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("BI_DataBase"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("DatQuelle"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("BI_ZEF_BARTZuordnung"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("BI_Inventur"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("BI_Vorinventur"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
        {QStringLiteral("BI_Zuwachs"), QStringLiteral("KeyFeld"), QStringLiteral("KeyFeld")},
    };
    return queries;
}

// Reads the stored rows of a working table in the steps of `trap`: the opening, readRow for each row,
// the closing. Nothing is read when there are no rows.
void readStoredRows(Trap &trap, const QString &sql, const SqlParams &params,
                    const std::function<void(const Recordset &)> &readRow)
{
    Recordset rs;
    bool any = false;
    if (!trap.step([&] {
            rs = FnRsOpen(DataEnv1.ConndbtZEF, sql, params);
            any = rs.recordCount() >= 1;
            if (!any)
                rs.close();
        })
        || !any)
        return;
    for (; !rs.eof(); rs.moveNext())
        if (!trap.step([&] { readRow(rs); }))
            return;
    trap.step([&] { rs.close(); });
}

// Adds a row per class of each species' record of each survey, each row as one step of `trap`;
// setRow(r, j, k) gives the values of class k of record r of survey j. False when the procedure must
// leave.
template<class Record, class SetRow>
bool addClassRows(Trap &trap, Recordset &table, const VbArray2<Record> &records, SetRow setRow)
{
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        for (int j = 1; j <= gBestand.nAufn; ++j) {
            int nStuf = 0;
            if (!trap.step([&] { nStuf = records(j, i).nStuf; }))
                return false;
            for (int k = 1; k <= nStuf; ++k) {
                if (!trap.step([&] {
                        const Record &r = records(j, i);
                        table.addNew();
                        setRow(r, j, k);
                        table.update();
                    }))
                    return false;
            }
        }
    }
    return true;
}

// Reads the stored rows of species iBArt from `table` (the columns given, GROUP BY them, by date and
// diameter): readRow(rs, date, j, k) for each row of a survey j of the field, by the date in dateColumn,
// and of a class k on the field's grid.
void readSurveyRows(
    Trap &trap, const QString &table, const QString &columns, const QString &dateColumn, std::int16_t iBArt,
    const std::function<void(const Recordset &, const Date &, std::int16_t, std::int16_t)> &readRow)
{
    const QString sql
        = QStringLiteral("SELECT %1 FROM %2 WHERE KeyFeld = ? AND KeyBArt = ? GROUP BY %1 ORDER BY %3, mBHD")
              .arg(columns, table, dateColumn);
    readStoredRows(trap, sql, {gBestand.KeyFeld, gBestand.KeyBArt(iBArt)}, [&](const Recordset &rs) {
        const Date date = rs[dateColumn].toDate();
        const std::int16_t j = surveyIndexOfDate(date);
        const std::int16_t k = classIndexOnGrid(rs[u"mBHD"].toDouble());
        if (j < 1 || k < 1)
            return;
        readRow(rs, date, j, k);
    });
}

// The error of a value that does not fit a 16-bit count once it is taken per hectare.
[[noreturn]] void raisePerHectareOverflow(std::int16_t iBArt, std::int16_t j, std::int16_t k)
{
    raiseError(vbErr::Overflow,
               QStringLiteral("Überlauf bei der Umrechnung je Hektar: In der Stufe %1 der Baumart \"%2\" "
                              "(Aufnahme vom %3) liegt der Wert je Hektar außerhalb von -32768 bis 32767. "
                              "Es wurde kein Wert umgerechnet.")
                   .arg(k)
                   .arg(gBestand.KeyBArt(iBArt), shortDateText(gBestand.AufnDatum(j))));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Placing stored rows into the records

std::int16_t surveyIndexOfDate(const Date &date)
{
    const int n = std::min<int>(gBestand.nAufn, maxSurveys);
    for (int j = 1; j <= n; ++j)
        if (gBestand.AufnDatum(j).sameDay(date))
            return static_cast<std::int16_t>(j);
    return 0;
}

std::int16_t classIndexOnGrid(double classDiameter)
{
    if (!(classDiameter > 0.0))
        return 0;
    const int width = gBestand.StufBreite;
    if (width <= 0)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Stufenbreite %1 ist ungültig: Die Durchmesserstufe kann nicht "
                                  "bestimmt werden.")
                       .arg(width));
    const double first = firstClassMid();
    // A class's name (what the stand tables and curves store) gives that class: on an odd width from a
    // half centimetre it lies halfway between two mid diameters, or nearer another class's. Any other
    // diameter goes to the nearest mid diameter; one exactly halfway to the lower class.
    const double steps = (classDiameter - classNameOf(first)) / width;
    const double k = classDiameter == std::floor(classDiameter) && steps == std::floor(steps)
        ? steps + 1.0
        : std::ceil((classDiameter - first) / width - 0.5) + 1.0;
    if (k < 1.0 || k > maxClasses)
        return 0;
    return static_cast<std::int16_t>(k);
}

// ---------------------------------------------------------------------------------------------
// Field transfer, table helpers and field deletion

bool TransferdbZEFToTZEF(const QString &szfFeld, bool *workingDatabaseLost)
{
    if (workingDatabaseLost)
        *workingDatabaseLost = false;
    // A working database that cannot be written is no fault of the program: the user hears why, and the
    // field before stays in it.
    if (const QString readOnly = workingDatabaseReadOnly(DataEnv1.ConndbtZEF.databasePath());
        !readOnly.isEmpty()) {
        MsgBox(
            QStringLiteral(" Das Feld \"%1\" konnte nicht in die Arbeitsdatenbank übernommen werden. Die "
                           "Arbeitsdatenbank '%2' kann nicht geschrieben werden (%3); sie ist unverändert.")
                .arg(szfFeld, QDir::toNativeSeparators(DataEnv1.ConndbtZEF.databasePath()), readOnly),
            vbOKOnly + vbExclamation);
        return false;
    }
    Trap trap(moduleName, QStringLiteral("TransferdbZEFToTZEF"),
              QStringLiteral("[moddbManag] Sub TransferdbZEFToTZEF(szfFeld As String)"));
    Connection *source = nullptr;
    Connection *target = nullptr;
    bool attached = false;
    bool done = false;
    const PassedErrorWatch watch;
    {
        // The emptying and the copy are one unit of the working database, which holds its write lock from
        // the start: another program's writing is waited for (or refuses the transfer) before anything is
        // read, and what it wrote stays; a failure or a kill leaves the previous field whole (the engine
        // rolls its journal back). The project database is read through the working connection, attached
        // before the unit begins (the engine attaches no file inside one).
        // The indexes of the plot tables are built once the rows are in.
        IndexesSetAside indexes;
        done = runWhole(trap,
                        [&] {
                            TransferConnGet(source, target);
                            if (target->unitDepth() > 0)
                                raiseError(dbErr::ObjectOpen,
                                           QStringLiteral("Die Arbeitsdatenbank ist noch in Gebrauch; das "
                                                          "Feld kann jetzt nicht übernommen werden."));
                            FnConnOpenDM(*target);
                            if (!attached) {
                                target->attach(source->databasePath(), sourceAlias, true);
                                attached = true;
                            }
                            prepareBulkWrite(*target);
                        })
            && runUnit(trap, *target, [&] {
                   // The new pages stay in memory until the commit writes them in one pass.
                   target->keepPagesUntilUnitEnds();
                   indexes.clear();
                   return runWhole(trap, [&] { indexes.drop(*target, workingPlotTables()); })
                       && dbTDatLoeschen(*target) && emptyResultTables(*target)
                       && dbLocalImportieren(*source, *target, szfFeld)
                       && runWhole(trap, [&] { indexes.rebuild(*target); });
               });
    }
    // Whatever happened, the working and the project connection are left closed (with a trap of its own:
    // the procedure's trap takes no further steps once the user left it).
    Trap cleanup(moduleName, QStringLiteral("TransferdbZEFToTZEF"));
    // (Closing the working connection detaches the project database.)
    cleanup.step([&] {
        if (target)
            CloseConnDb(*target);
        if (source)
            CloseConnDb(*source);
        // The copy's page cache went with the connection. Its memory stays with the C library, where the
        // base data derived next and the next opening take it up again: handed back to the system, every
        // page of it had to be faulted in afresh by the next opening (a third of its time).
    });
    // Another program's lock or a full disk has been told, and the unit rolled back: the working database is
    // whole.
    if (!done && !watch.brokenOff()) {
        // The unit was rolled back, so the working database is as it was, unless the failure lies with the
        // file itself (gone, or damaged, as a journal from elsewhere leaves it): then it is made again.
        QString renewed;
        try {
            renewed = renewWorkingDatabase(DataEnv1.ConndbtZEF.databasePath(), DamageCheck::EveryPage);
            // The new file is this program's at once, before another program could reach it through a link.
            if (!renewed.isEmpty())
                DataEnv1.ConndbtZEF.keepFileToThisProgram();
        } catch (const RuntimeError &e) {
            renewed = e.description();
        }
        if (workingDatabaseLost)
            *workingDatabaseLost = !renewed.isEmpty();
        MsgBox(QStringLiteral(" Das Feld \"%1\" konnte nicht in die Arbeitsdatenbank übernommen werden. ")
                       .arg(szfFeld)
                   + (renewed.isEmpty() ? QStringLiteral(
                          "Die Arbeitsdatenbank ist unverändert; bitte das Feld erneut wählen !")
                                        : renewed),
               vbOKOnly + vbExclamation);
    }
    return done;
}

void TransferConnGet(Connection *&cnnQuelle, Connection *&cnnZiel)
{
    cnnQuelle = &DataEnv1.ConndbZEF;
    cnnZiel = &DataEnv1.ConndbtZEF;
}

bool dbTDatLoeschen(Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("dbTDatLoeschen"),
              QStringLiteral("[moddbManag] Sub dbTDatLoeschen(cnnZiel As ADODB.Connection)"));
    for (const QString &table : workingPlotTables())
        if (!TabDatLoeschen(table, cnnZiel))
            return false;
    return true;
}

bool dbLocalImportieren(Connection &cnnQuelle, Connection &cnnZiel, const QString &szfFeld)
{
    Trap trap(moduleName, QStringLiteral("dbLocalImportieren"),
              QStringLiteral("[moddbManag] Sub dbLocalImportieren(cnnQuelle As ADODB.Connection, cnnZiel As "
                             "ADODB.Connection, dbZiel As String, szfFeld As String)"));
    bool attached = false;
    const bool done
        = runWhole(trap,
                   [&] {
                       FnConnOpenDM(cnnZiel);
                       cnnZiel.attach(cnnQuelle.databasePath(), sourceAlias, true);
                       attached = true;
                   })
        && runUnit(trap, cnnZiel, [&] {
               for (const CopiedTable &table : copiedTables()) {
                   if (table.name == QLatin1String("BI_Inventur")
                       && !surveyKind::readsInventoryRows(gProgSet.AufnahmeStatus))
                       continue;
                   bool failed = false;
                   const bool exists = FeldExist(table.name, szfFeld, cnnZiel, &failed);
                   if (failed)
                       return false;
                   if (exists)
                       continue;
                   const QString columns = quotedList(table.columns);
                   const QString sql
                       = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1 WHERE KeyFeld = ?")
                             .arg(quotedSqlName(table.name), columns, sourceAlias);
                   if (!TabDatAnfuegen(sql, cnnZiel, {szfFeld}))
                       return false;
               }
               return true;
           });
    if (attached) {
        Trap cleanup(moduleName, QStringLiteral("dbLocalImportieren"));
        cleanup.step([&] { cnnZiel.detach(sourceAlias); });
    }
    return done;
}

bool TabDatAnfuegen(const QString &strCommand, Connection &cnnQuelle, const SqlParams &params)
{
    Trap trap(moduleName, QStringLiteral("TabDatAnfuegen"),
              QStringLiteral("[moddbManag] Sub TabDatAnfuegen(strCommand As String, cnnQuelle As "
                             "ADODB.Connection)"));
    return runWhole(trap, [&] {
        if (!CloseConnDb(cnnQuelle))
            raiseError(dbErr::ObjectOpen,
                       QStringLiteral("Die Verbindung zur Datenbank konnte nicht geschlossen werden."));
        FnSQLExecute(strCommand, cnnQuelle, params);
    });
}

bool FeldExist(const QString &tbName, const QString &xName, Connection &cnnZiel, bool *failed)
{
    Trap trap(moduleName, QStringLiteral("FeldExist"),
              QStringLiteral("[moddbManag] Function FeldExist(tbName As String, xName As String, cnnZiel As "
                             "ADODB.Connection) As Boolean"));
    bool result = false;
    const bool ran = runWhole(trap, [&] {
        QString sql;
        SqlParams params;
        SqlBilden(tbName, xName, sql, params);
        if (sql.isEmpty())
            raiseError(
                dbErr::Command,
                QStringLiteral("Für die Tabelle \"%1\" gibt es keine Abfrage nach dem Feld.").arg(tbName));
        // One row answers the question.
        Recordset rs = FnRsOpen(cnnZiel, sql + QStringLiteral(" LIMIT 1"), params);
        result = rs.recordCount() >= 1;
        rs.close();
    });
    if (failed)
        *failed = !ran;
    return ran && result;
}

void SqlBilden(const QString &tbName, const QString &sName, QString &sql, SqlParams &params)
{
    Trap trap(moduleName, QStringLiteral("SqlBilden"),
              QStringLiteral("[moddbManag] Sub SqlBilden(tbName As String, sName As String, sql As String)"));
    trap.step([&] {
        const QString name = tbName.toLower();
        for (const ExistenceQuery &query : existenceQueries()) {
            if (query.table.toLower() != name)
                continue;
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(query.columns, query.table, query.keyColumn);
            params = {sName};
            return;
        }
    });
}

bool TabDatLoeschen(const QString &tbName, Connection &cnnZiel)
{
    Trap trap(
        moduleName, QStringLiteral("TabDatLoeschen"),
        QStringLiteral("[moddbManag] Sub TabDatLoeschen(tbName As String, cnnZiel As ADODB.Connection)"));
    return runWhole(trap, [&] {
        const QString sql = QStringLiteral("DELETE FROM ") + quotedSqlName(tbName);
        if (cnnZiel.state() == 1)
            CloseConnDb(cnnZiel);
        FnSQLExecute(sql, cnnZiel);
    });
}

bool dbFeldLoeschen(const QString &tbName, const QString &fdName, Connection &cnnZiel)
{
    Trap trap(moduleName, QStringLiteral("dbFeldLoeschen"),
              QStringLiteral("[moddbManag] Sub dbFeldLoeschen(tbName As String, fdName As String, cnnZiel As "
                             "ADODB.Connection)"));
    return runWhole(trap, [&] {
        QString sql;
        SqlParams params;
        if (tbName == QLatin1String("Versuchsflaeche")) {
            sql = QStringLiteral("DELETE FROM Versuchsflaeche WHERE VflName = ?");
            params = {VflName(fdName)};
        } else {
            sql = QStringLiteral("DELETE FROM %1 WHERE KeyFeld = ?").arg(quotedSqlName(tbName));
            params = {fdName};
        }
        if (cnnZiel.state() == 1)
            CloseConnDb(cnnZiel);
        FnSQLExecute(sql, cnnZiel, params);
    });
}

namespace {

const QString deletionTrace = QStringLiteral("[moddbManag] Sub LoeschenFelddbZOF(szfFeld As String)");
// The alias under which a deletion of the open field reaches the working database.
const QString workingAlias = QStringLiteral("arbeit");

// Deletes the field from the 16 project tables and the 2 company-inventory tables in one unit on the
// connection (which has the inventory file attached); a unit already open there is joined as a savepoint.
// With `emptiesWorkingDatabase` (the working database attached as workingAlias), the unit empties the working
// database as well, which holds only the open field. True when the unit was committed; otherwise everything
// it deleted is undone.
bool deleteFieldInUnit(Trap &trap, const QString &szfFeld, Connection &cnnZEF, bool emptiesWorkingDatabase)
{
    static const QStringList projectTables = {QStringLiteral("Feld"),
                                              QStringLiteral("Kollektiv"),
                                              QStringLiteral("Aufnahme"),
                                              QStringLiteral("Baum"),
                                              QStringLiteral("Baumarten"),
                                              QStringLiteral("FlaechenAuswertung"),
                                              QStringLiteral("HoehenkurvePara"),
                                              QStringLiteral("HoehenNum"),
                                              QStringLiteral("HoehenUnnum"),
                                              QStringLiteral("Klupp"),
                                              QStringLiteral("Strichliste"),
                                              QStringLiteral("DatQuelle"),
                                              QStringLiteral("BI_Inventur"),
                                              QStringLiteral("BI_Vorinventur"),
                                              QStringLiteral("BI_Zuwachs"),
                                              QStringLiteral("BI_ZEF_BARTZuordnung")};
    // Found through the attached inventory file: the project database has no tables of these names.
    static const QStringList inventoryTables
        = {QStringLiteral("BI_DataBase"), QStringLiteral("BAGruppenZuordnung")};

    // The unit takes the write lock of every file attached as it begins: another program's lock on any of
    // them is met before anything is deleted.
    return runUnit(trap, cnnZEF, [&] {
        for (const QString &table : projectTables + inventoryTables)
            if (!dbFeldLoeschen(table, szfFeld, cnnZEF))
                return false;
        if (!emptiesWorkingDatabase)
            return true;
        // (The working database has tables of the project's names: each is named with its alias.)
        for (const QString &table : workingPlotTables() + resultTables())
            if (!runWhole(trap, [&] {
                    cnnZEF.execute(
                        QStringLiteral("DELETE FROM %1.%2").arg(workingAlias, quotedSqlName(table)));
                }))
                return false;
        return true;
    });
}

void reportDeletionFailed(const QString &szfFeld, const PassedErrorWatch &watch)
{
    // Another program's lock or a full disk has been told, and that nothing was changed.
    if (watch.brokenOff())
        return;
    MsgBox(QStringLiteral(" Das Feld \"%1\" konnte nicht gelöscht werden; seine Daten sind unverändert !")
               .arg(szfFeld),
           vbOKOnly + vbExclamation);
}

} // namespace

bool LoeschenFelddbZOF(const QString &szfFeld)
{
    Trap trap(moduleName, QStringLiteral("LoeschenFelddbZOF"), deletionTrace);
    const PassedErrorWatch watch;
    const bool open = isOpenField(szfFeld);
    // A connection of its own, so that an open working field is not disturbed; the inventory file (and for
    // the open field the working database) is attached to it until the connection closes, so that every
    // file changes in one unit.
    Connection cnnZEF(QStringLiteral("cnnZEF"));
    bool done = runWhole(trap, [&] {
        cnnZEF.setUpLike(DataEnv1.ConndbZEF);
        attachInventoryDatabase(cnnZEF);
        if (open) {
            cnnZEF.attach(DataEnv1.ConndbtZEF.databasePath(), workingAlias);
            cnnZEF.keepJournal(workingAlias);
        }
    });
    done = done && deleteFieldInUnit(trap, szfFeld, cnnZEF, open);
    if (!done)
        reportDeletionFailed(szfFeld, watch);
    return done;
}

bool LoeschenFelddbZOF(const QString &szfFeld, Connection &cnnZEF)
{
    Trap trap(moduleName, QStringLiteral("LoeschenFelddbZOF"), deletionTrace);
    const PassedErrorWatch watch;
    const bool done = deleteFieldInUnit(trap, szfFeld, cnnZEF, false);
    if (!done)
        reportDeletionFailed(szfFeld, watch);
    return done;
}

void attachInventoryDatabase(Connection &cnn)
{
    FnConnOpenDM(cnn);
    cnn.attach(DataEnv1.ConndbBI.databasePath(), inventoryDatabaseAlias);
}

void detachInventoryDatabase(Connection &cnn)
{
    cnn.detach(inventoryDatabaseAlias);
}

bool FnMSTExit(const QString &mstBArt, const QString &mstName, Connection &cnnZiel)
{
    Trap trap(
        moduleName, QStringLiteral("FnMSTExit"),
        QStringLiteral("[moddbManag] Function FnMSTExit(mstBArt As String, mstName As String, cnnZiel As "
                       "ADODB.Connection)"));
    bool result = false;
    trap.step([&] {
        result = FnExistRecord(
            QStringLiteral("SELECT KeyBaumart, KeyMataName FROM Massentafel GROUP BY "
                           "KeyBaumart, KeyMataName HAVING KeyBaumart = ? AND KeyMataName = ?"),
            cnnZiel, {mstBArt, mstName});
    });
    return result;
}

void dbiBArtMSTLoeschen(const QString &sBArt, const QString &BAName, Connection &cnnZiel)
{
    Trap trap(
        moduleName, QStringLiteral("dbiBArtMSTLoeschen"),
        QStringLiteral("[moddbManag] Sub dbiBArtMSTLoeschen(sBArt As String, BAName As String, cnnZiel As "
                       "ADODB.Connection)"));
    trap.step([&] {
        if (cnnZiel.state() == 1)
            CloseConnDb(cnnZiel);
        FnSQLExecute(QStringLiteral("DELETE FROM Massentafel WHERE KeyBaumart = ? AND KeyMataName = ?"),
                     cnnZiel, {sBArt, BAName});
    });
}

// ---------------------------------------------------------------------------------------------
// Stand tables

bool dbAufnahmeDatSave(const VbArray2<Aufnahme> &yAufnahme)
{
    Trap trap(moduleName, QStringLiteral("dbAufnahmeDatSave"),
              QStringLiteral("[moddbManag] Sub dbAufnahmeDatSave(yAufnahme() As Aufnahme)"));
    return replaceTableContent(
        trap, QStringLiteral("Bestand"),
        [&](Recordset &table) {
            return addClassRows(trap, table, yAufnahme, [&](const Aufnahme &r, int j, int k) {
                table.setValue(u"KeyFeld", r.KeyFeld);
                table.setValue(u"KeyBArt", r.KeyBArt);
                table.setValue(u"Aufnahmejahr", r.Aufnahmejahr);
                table.setValue(u"FeldGroesse", gBestand.Feldgroesse(j));
                table.setValue(u"nBaumKuppliste", r.nBaumKuppliste);
                table.setValue(u"nBaumStrichliste", r.nBaumStrichliste);
                table.setValue(u"DMin", r.DMin);
                table.setValue(u"DMax", r.DMax);
                table.setValue(u"nStuf", r.nStuf);
                table.setValue(u"mBHD", r.mBHD(k));
                table.setValue(u"nBHDvDf", r.nBHDvDf(k));
                table.setValue(u"nBHDnDf", r.nBHDnDf(k));
                table.setValue(u"nNTZ", r.nNTZ(k));
                table.setValue(u"cmGfl", r.cmGfl(k));
                table.setValue(u"hdWert", r.hdWert(k));
                table.setValue(u"nStrichlBB", r.nStrichlBB(k));
                table.setValue(u"nStrichlAB", r.nStrichlAB(k));
            });
        },
        false);
}

void dbAufnahmeDatOpen(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("dbAufnahmeDatOpen"),
        QStringLiteral("[moddbManag] Sub dbAufnahmeDatOpen(iBArt As Integer, xAufnahme() As Aufnahme)"));
    static const QString columns = QStringLiteral("Aufnahmejahr, mBHD, nStuf, DMin, DMax, nBaum, "
                                                  "nBaumKuppliste, nBaumStrichliste, nStrichklass, nBHDvDf, "
                                                  "nBHDnDf, nNTZ, nStrichlBB, nStrichlAB, cmGfl, hdWert");
    readSurveyRows(trap, QStringLiteral("Bestand"), columns, QStringLiteral("Aufnahmejahr"), iBArt,
                   [&](const Recordset &rs, const Date &date, std::int16_t j, std::int16_t c) {
                       const std::int16_t nBaumKuppliste = rs[u"nBaumKuppliste"].toInt16();
                       const std::int16_t nBaumStrichliste = rs[u"nBaumStrichliste"].toInt16();
                       const float dMin = rs[u"DMin"].toFloat();
                       const float dMax = rs[u"DMax"].toFloat();
                       const std::int16_t nStuf = rs[u"nStuf"].toInt16();
                       const std::int16_t mBHD = rs[u"mBHD"].toInt16();
                       const double hdWert = rs[u"hdWert"].toDouble();
                       const std::int16_t nBHDvDf = rs[u"nBHDvDf"].toInt16();
                       const std::int16_t nBHDnDf = rs[u"nBHDnDf"].toInt16();
                       const std::int16_t nNTZ = rs[u"nNTZ"].toInt16();
                       const double cmGfl = rs[u"cmGfl"].toDouble();
                       const std::int16_t nStrichlBB = rs[u"nStrichlBB"].toInt16();
                       const std::int16_t nStrichlAB = rs[u"nStrichlAB"].toInt16();
                       Aufnahme &r = xAufnahme(j, iBArt);
                       r.Aufnahmejahr = date;
                       r.nBaumKuppliste = nBaumKuppliste;
                       r.nBaumStrichliste = nBaumStrichliste;
                       r.DMin = dMin;
                       r.DMax = dMax;
                       r.nStuf = nStuf;
                       r.mBHD(c) = mBHD;
                       r.hdWert(c) = hdWert;
                       r.nBHDvDf(c) = nBHDvDf;
                       r.nBHDnDf(c) = nBHDnDf;
                       r.nNTZ(c) = nNTZ;
                       r.cmGfl(c) = cmGfl;
                       r.nStrichlBB(c) = nStrichlBB;
                       r.nStrichlAB(c) = nStrichlAB;
                   });
}

void dbAufnahmeStufOpen(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    // Registers and reports as the survey load does.
    Trap trap(
        moduleName, QStringLiteral("dbAufnahmeDatOpen"),
        QStringLiteral("[moddbManag] Sub dbAufnahmeDatOpen(iBArt As Integer, xAufnahme() As Aufnahme)"));
    static const QString columns
        = QStringLiteral("mBHD, nStuf, nBaumKuppliste, nBaumStrichliste, nBHDvDf, nBHDnDf, nNTZ");
    // Only the rows of the selected survey: the record stands for that survey alone.
    const QString sql = QStringLiteral("SELECT %1 FROM Bestand WHERE KeyFeld = ? AND KeyBArt = ? AND "
                                       "DateValue(Aufnahmejahr) = DateValue(?) GROUP BY %1 ORDER BY mBHD")
                            .arg(columns);
    readStoredRows(trap, sql, {gBestand.KeyFeld, gBestand.KeyBArt(iBArt), gBestand.AufnDatum(giAufnAktuell)},
                   [&](const Recordset &rs) {
                       const std::int16_t c = classIndexOnGrid(rs[u"mBHD"].toDouble());
                       if (c < 1)
                           return;
                       const std::int16_t nBaumKuppliste = rs[u"nBaumKuppliste"].toInt16();
                       const std::int16_t nBaumStrichliste = rs[u"nBaumStrichliste"].toInt16();
                       const std::int16_t nStuf = rs[u"nStuf"].toInt16();
                       const std::int16_t mBHD = rs[u"mBHD"].toInt16();
                       const std::int16_t nBHDvDf = rs[u"nBHDvDf"].toInt16();
                       const std::int16_t nBHDnDf = rs[u"nBHDnDf"].toInt16();
                       const std::int16_t nNTZ = rs[u"nNTZ"].toInt16();
                       Aufnahme &r = xAufnahme(giAufnAktuell, iBArt);
                       r.KeyFeld = gBestand.KeyFeld;
                       r.KeyBArt = gBestand.KeyBArt(iBArt);
                       r.nBaumKuppliste = nBaumKuppliste;
                       r.nBaumStrichliste = nBaumStrichliste;
                       r.nStuf = nStuf;
                       r.mBHD(c) = mBHD;
                       r.nBHDvDf(c) = nBHDvDf;
                       r.nBHDnDf(c) = nBHDnDf;
                       r.nNTZ(c) = nNTZ;
                   });
}

// ---------------------------------------------------------------------------------------------
// Per-hectare values

void TrHektarWert(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod)
{
    Trap trap(moduleName, QStringLiteral("TrHektarWert"),
              QStringLiteral("[moddbManag] Sub TrHektarWert(xAufnahme() As Aufnahme, xPeriod() As Period)"));

    // One message for each survey that has classes to convert but no valid area.
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        if (!trap.step([&] {
                if (gBestand.Feldgroesse(j) > 0.0f)
                    return;
                for (int i = 1; i <= gBestand.nBArt; ++i) {
                    if (xAufnahme(j, i).nStuf >= 1) {
                        MsgBox(QStringLiteral(" Fehler bei der Feldgrösse  ! "), vbOKOnly);
                        return;
                    }
                }
            }))
            return;
    }

    // Every quotient is formed once to check it before any record is changed, so that an overflow
    // leaves all values per plot instead of some converted and some not.
    auto convert = [&](bool write) {
        for (int i = 1; i <= gBestand.nBArt; ++i) {
            for (int j = 1; j <= gBestand.nAufn; ++j) {
                const double area = gBestand.Feldgroesse(j);
                if (area <= 0.0)
                    continue;
                Aufnahme &a = xAufnahme(j, i);
                Period &p = xPeriod(j, i);
                for (int k = 1; k <= a.nStuf; ++k) {
                    auto perHectare = [&](std::int16_t &value) {
                        std::int16_t converted = 0;
                        try {
                            converted = CInt(value / area);
                        } catch (const RuntimeError &e) {
                            if (e.number() != vbErr::Overflow)
                                throw;
                            raisePerHectareOverflow(std::int16_t(i), std::int16_t(j), std::int16_t(k));
                        }
                        if (write)
                            value = converted;
                    };
                    perHectare(p.nAus(k));
                    perHectare(p.nNutz(k));
                    perHectare(p.nMort(k));
                    perHectare(p.nVerbl(k));
                    perHectare(p.nEinw0(k));
                    const double cmGfl = a.cmGfl(k) / area;
                    if (write)
                        a.cmGfl(k) = cmGfl;
                    perHectare(a.nBHDvDf(k));
                    perHectare(a.nBHDnDf(k));
                    perHectare(a.nStrichlBB(k));
                    perHectare(a.nStrichlAB(k));
                }
            }
        }
    };
    trap.step([&] {
        convert(false);
        convert(true);
    });
}

// ---------------------------------------------------------------------------------------------
// Periods

bool dbPeriodDatSave(const VbArray2<Period> &yPeriod)
{
    Trap trap(moduleName, QStringLiteral("dbPeriodDatSave"),
              QStringLiteral("[moddbManag] Sub dbPeriodDatSave(yPeriod() As Period)"));
    return replaceTableContent(
        trap, QStringLiteral("Period"),
        [&](Recordset &table) {
            return addClassRows(trap, table, yPeriod, [&](const Period &r, int, int k) {
                table.setValue(u"KeyFeld", gBestand.KeyFeld);
                table.setValue(u"KeyBArt", r.KeyBArt);
                table.setValue(u"AufnahmeJahr", r.AufnahmeJahr);
                table.setValue(u"mBHD", r.mBHD(k));
                table.setValue(u"lPeriod", r.lPeriod);
                table.setValue(u"BVTL", r.BVTL(k));
                table.setValue(u"nEinw0", r.nEinw0(k));
                table.setValue(u"nEinw1", r.nEinw1(k));
                table.setValue(u"nEinwh", r.nEinwh(k));
                table.setValue(u"nAus", r.nAus(k));
                table.setValue(u"nNutz", r.nNutz(k));
                table.setValue(u"nMort", r.nMort(k));
                table.setValue(u"nVerbl", r.nVerbl(k));
                table.setValue(u"iR", r.iR(k));
                table.setValue(u"iNTZ", r.iNTZ(k));
                table.setValue(u"rEW", r.rEW(k));
                table.setValue(u"rNTZ", r.rNTZ(k));
            });
        },
        false);
}

void dbPeriodDatOpen(std::int16_t iBArt, VbArray2<Period> &xPeriod)
{
    Trap trap(moduleName, QStringLiteral("dbPeriodDatOpen"),
              QStringLiteral("[moddbManag] Sub dbPeriodDatOpen(iBArt As Integer, xPeriod() As Period)"));
    static const QString columns = QStringLiteral("AufnahmeJahr, mBHD, lPeriod, BVTL, nAus, nNutz, nMort, "
                                                  "nVerbl, nEinw0, nEinw1, nEinwh, iR, iNTZ, rEW, "
                                                  "rNTZ");
    // The period ending with the survey of the row's date.
    readSurveyRows(trap, QStringLiteral("Period"), columns, QStringLiteral("AufnahmeJahr"), iBArt,
                   [&](const Recordset &rs, const Date &date, std::int16_t p, std::int16_t k) {
                       const double lPeriod = rs[u"lPeriod"].toDouble();
                       const float mBHD = rs[u"mBHD"].toFloat();
                       const std::int16_t BVTL = rs[u"BVTL"].toInt16();
                       const std::int16_t nEinw0 = rs[u"nEinw0"].toInt16();
                       const std::int16_t nEinw1 = rs[u"nEinw1"].toInt16();
                       const std::int16_t nEinwh = rs[u"nEinwh"].toInt16();
                       const float iR = rs[u"iR"].toFloat();
                       const float iNTZ = rs[u"iNTZ"].toFloat();
                       const double rEW = rs[u"rEW"].toDouble();
                       const double rNTZ = rs[u"rNTZ"].toDouble();
                       const std::int16_t nAus = rs[u"nAus"].toInt16();
                       const std::int16_t nMort = rs[u"nMort"].toInt16();
                       const std::int16_t nNutz = rs[u"nNutz"].toInt16();
                       const std::int16_t nVerbl = rs[u"nVerbl"].toInt16();
                       Period &r = xPeriod(p, iBArt);
                       r.KeyFeld = gBestand.KeyFeld;
                       r.KeyBArt = gBestand.KeyBArt(iBArt);
                       r.AufnahmeJahr = date;
                       r.lPeriod = lPeriod;
                       r.mBHD(k) = mBHD;
                       r.BVTL(k) = BVTL;
                       r.nEinw0(k) = nEinw0;
                       r.nEinw1(k) = nEinw1;
                       r.nEinwh(k) = nEinwh;
                       r.iR(k) = iR;
                       r.iNTZ(k) = iNTZ;
                       r.rEW(k) = rEW;
                       r.rNTZ(k) = rNTZ;
                       r.nAus(k) = nAus;
                       r.nMort(k) = nMort;
                       r.nNutz(k) = nNutz;
                       r.nVerbl(k) = nVerbl;
                   });
}

// ---------------------------------------------------------------------------------------------
// Transition coefficients

bool dbMXCoefSave(const VbArray3<double> &ysMXCoe)
{
    Trap trap(moduleName, QStringLiteral("dbMXCoefSave"),
              QStringLiteral("[moddbManag] Sub dbMXCoefSave(ysMXCoe() As Double)"));
    static const char16_t *const coefficientColumns[]
        = {u"eW0", u"eW1", u"eW2", u"eW3", u"eW4", u"eW5", u"eW6", u"eW7", u"eW8", u"eW9"};
    return replaceTableContent(
        trap, QStringLiteral("Matrix"),
        [&](Recordset &table) {
            for (int i = 1; i <= gBestand.nBArt; ++i) {
                for (int k = 1; k <= gBestand.nStuf; ++k) {
                    if (!trap.step([&] {
                            table.addNew();
                            table.setValue(u"KeyFeld", gBestand.KeyFeld);
                            table.setValue(u"KeyBArt", gBestand.KeyBArt(i));
                            table.setValue(u"AufnahmeStatus", std::int16_t(gProgSet.AufnahmeStatus));
                            table.setValue(u"mBHD", gBestand.mBHD(k));
                            for (int n = 0; n <= 9; ++n)
                                table.setValue(coefficientColumns[n], ysMXCoe(n + 1, k, i));
                            table.update();
                        }))
                        return false;
                }
            }
            return true;
        },
        true);
}

void dbMXCoefOpen(std::int16_t iBArt, VbArray<mxParameter> &xMXCoef)
{
    Trap trap(moduleName, QStringLiteral("dbMXCoefOpen"),
              QStringLiteral("[moddbManag] Sub dbMXCoefOpen(iBArt As Integer, xMXCoef() As mxParameter)"));
    static const char16_t *const coefficientColumns[]
        = {u"eW0", u"eW1", u"eW2", u"eW3", u"eW4", u"eW5", u"eW6", u"eW7", u"eW8", u"eW9"};
    const QString sql = QStringLiteral("SELECT KeyFeld, KeyBArt, mBHD, eW0, eW1, eW2, eW3, eW4, eW5, eW6, "
                                       "eW7, eW8, eW9, eW10 FROM Matrix WHERE KeyFeld = ? AND KeyBArt = ?");
    readStoredRows(trap, sql, {gBestand.KeyFeld, gBestand.KeyBArt(iBArt)}, [&](const Recordset &rs) {
        const std::int16_t k = classIndexOnGrid(rs[u"mBHD"].toDouble());
        if (k < 1)
            return;
        double coefficients[10];
        for (int n = 0; n <= 9; ++n)
            coefficients[n] = rs[coefficientColumns[n]].toDouble();
        mxParameter &m = xMXCoef(iBArt);
        for (int n = 0; n <= 9; ++n)
            m.coef(k, n + 1) = coefficients[n];
    });
}

// ---------------------------------------------------------------------------------------------
// Lookups

void dbFeldGet(FieldListDialog &FrmFenster, Connection &cnn)
{
    Trap trap(moduleName, QStringLiteral("dbFeldGet"),
              QStringLiteral("[moddbManag] Sub dbFeldGet(FrmFenster As Form)"));
    Recordset rs;
    trap.run({[&] { rs = FnRsOpen(cnn, QStringLiteral("SELECT Feld.KeyFeld FROM Feld ORDER BY KeyFeld")); },
              [&] { FrmFenster.sdcVFLRemoveAll(); },
              [&] {
                  if (rs.isNothing() || rs.state() != 1 || rs.recordCount() < 1)
                      return;
                  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                      const Field key = rs[u"KeyFeld"];
                      if (!key.isNull())
                          FrmFenster.sdcVFLAddItem(key.toText());
                  }
              },
              [&] {
                  if (!rs.isNothing() && rs.state() == 1)
                      rs.close();
              }});
}

std::optional<GenOptionChoice> dbFeldEinstellenGet(GenProgamControlSet &xFeldVorgabe)
{
    Trap trap(moduleName, QStringLiteral("dbFeldEinstellenGet"),
              QStringLiteral("[moddbManag] Sub dbFeldEinstellenGet(xFeldVorgabe As GenProgamControlSet)"));
    Recordset rs;
    if (!trap.step([&] {
            rs = FnRsOpen(
                DataEnv1.ConndbtZEF,
                QStringLiteral("SELECT KeyiModell, DMin, BHDk, bBArtGruppen, bxInHektar, bnBHDvDf FROM "
                               "gEinstellen"));
            rs.moveFirst();
        }))
        return std::nullopt;
    while (!rs.isNothing() && rs.state() == 1 && !rs.eof()) {
        if (!trap.step([&] {
                const float dMin = rs[u"DMin"].toFloat();
                const std::int16_t bhdk = rs[u"BHDk"].toInt16();
                const bool bnBHDvDf = rs[u"bnBHDvDf"].toBool();
                const bool bxInHektar = rs[u"bxInHektar"].toBool();
                const bool bBArtGruppen = rs[u"bBArtGruppen"].toBool();
                xFeldVorgabe.DMin = dMin;
                xFeldVorgabe.BHDk = bhdk;
                xFeldVorgabe.bnBHDvDf = vbBool(bnBHDvDf);
                xFeldVorgabe.bxInHektar = vbBool(bxInHektar);
                xFeldVorgabe.bBArtGruppen = vbBool(bBArtGruppen);
            }))
            return std::nullopt;
        rs.moveNext();
    }
    if (!trap.step([&] {
            if (!rs.isNothing() && rs.state() == 1)
                rs.close();
        }))
        return std::nullopt;
    GenOptionChoice choice;
    if (xFeldVorgabe.DMin == 4.0f)
        choice.OptDMin = 2;
    if (xFeldVorgabe.BHDk == 2)
        choice.OptBHDk = 2;
    if (xFeldVorgabe.bBArtGruppen)
        choice.OptBArtGruppen = 1;
    choice.OptnBHDvDf = xFeldVorgabe.bnBHDvDf ? 1 : 2;
    choice.OptInHektar = xFeldVorgabe.bxInHektar ? 1 : 2;
    return choice;
}

namespace {

// Reads the range of one species ("DMin", "DMax") into dMin and dMax; false when the query gives none.
bool readDiameterRange(const QString &sql, const SqlParams &keys, double &dMin, double &dMax)
{
    Recordset rs = FnRsOpen(DataEnv1.ConndbtZEF, sql, keys);
    bool found = false;
    for (; !rs.eof(); rs.moveNext()) {
        if (!rs[u"DMin"].isNull()) {
            dMin = rs[u"DMin"].toDouble();
            dMax = rs[u"DMax"].toDouble();
            found = true;
        }
    }
    rs.close();
    return found;
}

} // namespace

void dbDMaxMinGet(VbArray<double> &xDMin, VbArray<double> &xDMax)
{
    Trap trap(moduleName, QStringLiteral("dbDMaxMinGet"),
              QStringLiteral("[moddbManag] Sub dbDMaxMinGet(xDMin() As Double, xDMax() As Double)"));
    if (!trap.step([&] {
            xDMin.ReDim(0, gBestand.nBArt);
            xDMax.ReDim(0, gBestand.nBArt);
        }))
        return;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        if (!trap.step([&] {
                QString sql;
                switch (gProgSet.AufnahmeStatus) {
                case surveyKind::PlotSurveys:
                    sql = QStringLiteral("SELECT Min(DvDfMin) AS DMin, Max(DvDfMax) AS DMax FROM "
                                         "FlaechenAuswertung WHERE KeyFeld = ? AND KeyBaumart = ?");
                    break;
                case surveyKind::CompanyInventory:
                    sql = QStringLiteral("SELECT Min(Durchmesser) AS DMin, Max(Durchmesser) AS DMax FROM "
                                         "BI_Inventur WHERE KeyFeld = ? AND KeyBaumart = ?");
                    break;
                case surveyKind::None:
                    return; // no field open: the limits stay 0
                }
                const SqlParams keys = {gBestand.KeyFeld, gBestand.KeyBArt(i)};
                if (readDiameterRange(sql, keys, xDMin(i), xDMax(i))
                    || !surveyKind::holdsSingleTrees(gProgSet.AufnahmeStatus))
                    return;
                // A species without a stand summary (a plot imported with the summary of some species
                // only) takes the range of its measured trees: calipered, tallied or measured for height.
                readDiameterRange(
                    QStringLiteral("SELECT Min(d) AS DMin, Max(d) AS DMax FROM ("
                                   "SELECT (Klupp.D1 + Klupp.D2) / 20.0 AS d FROM Klupp INNER JOIN Baum "
                                   "ON Baum.KeyFeld = Klupp.KeyFeld AND Baum.KeyBNr = Klupp.KeyBNr "
                                   "WHERE Klupp.KeyFeld = ?1 AND Baum.Baumart = ?2 "
                                   "UNION ALL SELECT KeyDuStufe FROM Strichliste WHERE KeyFeld = ?1 "
                                   "AND KeyBaumart = ?2 "
                                   "UNION ALL SELECT Durchmesser / 10.0 FROM HoehenUnnum WHERE KeyFeld = ?1 "
                                   "AND Baumart = ?2)"),
                    keys, xDMin(i), xDMax(i));
            }))
            return;
    }
}

std::optional<double> lastSurveyArea()
{
    if (gBestand.nAufn >= 1 && gBestand.Feldgroesse(gBestand.nAufn) > 0.0f)
        return double(gBestand.Feldgroesse(gBestand.nAufn));
    Recordset rs = FnRsOpen(DataEnv1.ConndbtZEF,
                            QStringLiteral("SELECT Feldgroesse FROM Aufnahme WHERE KeyFeld = ? "
                                           "ORDER BY KeyAufnahme DESC LIMIT 1"),
                            {gBestand.KeyFeld});
    if (rs.isNothing() || rs.state() != 1)
        return std::nullopt;
    std::optional<double> area;
    if (!rs.eof() && !rs[u"Feldgroesse"].isNull() && rs[u"Feldgroesse"].toDouble() > 0.0)
        area = rs[u"Feldgroesse"].toDouble();
    rs.close();
    return area;
}

void MTBArtNameGet()
{
    Trap trap(moduleName, QStringLiteral("MTBArtNameGet"),
              QStringLiteral("[moddbManag] Sub MTBArtNameGet()"));
    Recordset rs;
    if (!trap.step([&] {
            rs = FnRsOpen(
                DataEnv1.ConndbZEF,
                QStringLiteral("SELECT KeyBaumart, KeyMataName FROM Massentafel GROUP BY KeyBaumart, "
                               "KeyMataName"));
        }))
        return;
    bool any = false;
    if (!trap.step([&] {
            any = rs.recordCount() >= 1;
            if (!any)
                gProgSet.nMTListe = 0;
            else
                gMTListe.ReDim(0, rs.recordCount());
        })
        || !any)
        return;
    std::int16_t n = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                const QString species = rs[u"KeyBaumart"].toText();
                const QString name = rs[u"KeyMataName"].toText();
                ++n;
                gMTListe(n).KeyBaumart = species;
                gMTListe(n).KeyMataName = name;
            }))
            return;
    }
    trap.run({[&] { rs.close(); }, [&] { gProgSet.nMTListe = n; }});
}

void MTDminHmin(std::int16_t iBArt)
{
    Trap trap(moduleName, QStringLiteral("MTDminHmin"),
              QStringLiteral("[moddbManag] Sub MTDminHmin(iBArt As Integer)"));
    trap.step([&] {
        Recordset rs = FnRsOpen(
            DataEnv1.ConndbZEF,
            // Each minimum on its own, so that the engine takes it from the start of an index
            // instead of going through every row of the species.
            QStringLiteral("SELECT (SELECT Min(KeyDurchmesser) FROM Massentafel WHERE KeyBaumart = "
                           "?) AS Dmin, (SELECT Min(KeyHoehe) FROM Massentafel WHERE KeyBaumart = ?) "
                           "AS Hmin"),
            {gBestand.KeyBArt(iBArt), gBestand.KeyBArt(iBArt)});
        if (rs.recordCount() < 1)
            return;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const Field dMin = rs[u"Dmin"];
            const Field hMin = rs[u"Hmin"];
            BArtVolDat &v = gBArtVolDat(iBArt);
            if (!dMin.isNull() && !hMin.isNull() && !dMin.toText().isEmpty() && !hMin.toText().isEmpty()) {
                v.DMin = dMin.toDouble();
                v.HMin = hMin.toDouble();
            } else {
                v.DMin = 0.0;
                v.HMin = 0.0;
            }
        }
        rs.close();
    });
}

void dbZEFdatOpen(VbArray2<Aufnahme> &zAufnahme, VbArray2<Period> &zPeriod)
{
    Trap trap(moduleName, QStringLiteral("dbZEFdatOpen"),
              QStringLiteral("[moddbManag] Sub dbZEFdatOpen(zAufnahme() As Aufnahme, zPeriod() As Period)"));
    if (!trap.step([&] {
            zAufnahme.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
            zPeriod.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
        }))
        return;
    // A read the user left stops the loading (the caller's watch tells it that the tables are read in part).
    const PassedErrorWatch watch;
    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
        if (!runUntilLeft(trap, watch,
                          {[&] { AufnahmeInit(i, zAufnahme); }, [&] { dbAufnahmeDatOpen(i, zAufnahme); },
                           [&] { PeriodInit(i, zPeriod); }, [&] { dbPeriodDatOpen(i, zPeriod); }}))
            return;
    }
}
