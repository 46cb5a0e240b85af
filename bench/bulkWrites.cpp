// The bulk writes on the large invented field (20 000 trees, 10 surveys, 3 species), each against the
// same rows written by one prepared INSERT in one transaction: the field transfer into the working
// database; the stand-table, period and coefficient saves; the department import of a copy of the field
// from the SQLite stand-in department database; the company-inventory import of an inventory of the same
// size. Goal: at most twice the reference.
//
// Opening the field while another field of the same size is open is also timed in turns against the same
// work done by the sqlite3 program: the other field's rows replaced by these, in one transaction, in a copy
// of the working database as the opening finds it; goal: at most 1.2 times that. Its time against the same
// rows copied into an empty working database (which frees no pages and journals none) is reported.
//
//     ./build/bench/bench_bulkWrites [transfer|saves|department|inventory]
#include "support/BenchSupport.h"

#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "database/ModdbManagImport.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/DepartmentDatabase.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryLoad.h"
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

constexpr double goal = 2.0;
constexpr double openGoal = 1.2;

const QStringList &plotTables = departmentPlotTables();

class SilentBar final : public ImportProgress
{
public:
    float minimum() const override { return 0.0f; }
    float maximum() const override { return 120.0f; }
    float value() const override { return m_value; }
    void setValue(float value) override { m_value = value; }

private:
    float m_value = 0.0f;
};

void emptyFieldRows(Connection &c, const QStringList &tables, const QString &key)
{
    c.open();
    Transaction unit(c);
    for (const QString &t : tables)
        c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE KeyFeld = ?").arg(t), {key});
    unit.commit();
}

// The field's rows of the project database as the department keeps them, under plot id 1.
void writeDepartmentCopy(const QString &path, const QString &project, const QString &key)
{
    createDatabaseFile(path, databaseSchema(DatabaseKind::Department));
    Connection dept(QStringLiteral("department copy"));
    dept.setDatabasePath(path);
    dept.open();
    dept.attach(project, QStringLiteral("p"), true);
    Transaction unit(dept);
    const QString name = key.section(QStringLiteral("/  "), 0, 0);
    dept.execute(QStringLiteral("INSERT INTO Feld (IDFeld, VflName, FeldNr, Hauptbaumart, Zielsetzung) "
                                "SELECT 1, ?, 1, Hauptbaumart, Zielsetzung FROM p.Feld WHERE KeyFeld = ?"),
                 {name, key});
    const char *copies[][2] = {
        {"Kollektiv (IDFeld, KeyKollektiv, KollektivArt, KollektivName, Beschreibung)",
         "1, KeyKollektiv, KollektivArt, KollektivName, Beschreibung FROM p.Kollektiv"},
        {"Aufnahme (IDFeld, KeyAufnahme, Feldgroesse, Einwuchs, AufnahmeNr)",
         "1, KeyAufnahme, Feldgroesse, Einwuchs, AufnahmeNr FROM p.Aufnahme"},
        {"Baum (IDFeld, KeyBNr, Baumart, IDAusscheideGrund, AusscheideDatum, Keimjahr)",
         "1, KeyBNr, Baumart, CAST(AusscheideGrund AS INTEGER), AusscheideDatum, Keimjahr FROM p.Baum"},
        {"Baumarten (IDFeld, KeyKollektiv, KeyBaumart, Keimjahr)",
         "1, KeyKollektiv, KeyBaumart, Keimjahr FROM p.Baumarten"},
        {"FlaechenAuswertung (IDFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, GBBGesamt, GvDfGesamt, DvDfMin, "
         "DvDfMax, H100BB)",
         "1, KeyKollektiv, KeyBaumart, KeyAufnahme, GBBGesamt, GvDfGesamt, DvDfMin, DvDfMax, H100BB "
         "FROM p.FlaechenAuswertung"},
        {"HoehenkurvePara (IDFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, Param3, Dmin, "
         "Dmax)",
         "1, KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, Param3, Dmin, Dmax FROM "
         "p.HoehenkurvePara"},
        {"HoehenNum (IDFeld, KeyAufnahme, KeyBNr, HoeheGesamt_m)",
         "1, KeyAufnahme, KeyBNr, HoeheGesamt FROM p.HoehenNum"},
        {"HoehenUnnum (IDFeld, KeyAufnahme, KeyCounter, Baumart, Durchmesser_mm, HoeheGesamt_m)",
         "1, KeyAufnahme, KeyCounter, Baumart, Durchmesser, HoeheGesamt FROM p.HoehenUnnum"},
        {"Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm)", "1, KeyAufnahme, KeyBNr, D1, D2 FROM p.Klupp"},
        {"Strichliste (IDFeld, KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB)",
         "1, KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB FROM p.Strichliste"},
    };
    for (const auto &c : copies)
        dept.execute(QStringLiteral("INSERT INTO %1 SELECT %2 WHERE KeyFeld = ?")
                         .arg(QLatin1String(c[0]), QLatin1String(c[1])),
                     {key});
    unit.commit();
    dept.detach(QStringLiteral("p"));
    dept.close();
}

// A company inventory of the large field's size: one enterprise, one area, two inventories (the second
// following the first) of 200 sample plots with 50 trees each, Fi, Ta and Bu, one treatment type.
void writeLargeInventory(Connection &bi)
{
    bi.open();
    Transaction unit(bi);
    for (const char *sql : {
             "INSERT INTO dbo_Inventurbetriebe VALUES (1, 'Forstbetrieb Groß', 101, 1)",
             "INSERT INTO dbo_Inventurverfahren VALUES (1, 'BI')",
             "INSERT INTO dbo_Inventuren VALUES (101, 1, 10, 1, 2010, 'Inventur 2010'), "
             "(102, 1, 10, 1, 2020, 'Inventur 2020')",
             "INSERT INTO dbo_Vorinventuren VALUES (102, 101)",
             "INSERT INTO dbo_RWET VALUES (1, 'Plenterwald')",
             "INSERT INTO dbo_Behandlungstypen VALUES (12, 10, 1, '12', 'Plenterung')",
             "INSERT INTO dbo_Baumarten VALUES (1, 'Fi'), (2, 'Ta'), (3, 'Bu')",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
             "INSERT INTO dbo_Stichproben SELECT 1000 + i, 101, 10, i, '2010-06-01', 3500000 + i, 5300000 + "
             "i, 1, 12 "
             "FROM n UNION ALL SELECT 2000 + i, 102, 10, i, '2020-06-01', 3500000 + i, 5300000 + i, 1, 12 "
             "FROM n",
             "WITH RECURSIVE t(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM t WHERE j < 50) "
             "INSERT INTO dbo_Bäume SELECT s.ID * 100 + t.j, s.ID, s.FK_Inventur, 10, t.j, 1 + t.j % 3, "
             "CASE WHEN s.FK_Inventur = 102 AND t.j % 17 = 0 THEN 4 ELSE 1 END, t.j * 7 % 360, 1 + t.j % 12, "
             "8.0 + (s.Nummer * 7 + t.j * 13) % 60 + (s.FK_Inventur - 101) * 3.0, 12.0 + t.j % 25 "
             "FROM dbo_Stichproben s, t",
             // A growing space of 0 cannot be true: the load would leave every tree out.
             "INSERT INTO dbo_Bäume_B SELECT ID, FK_STP, FK_Inventur, FK_Baumart, 0.5, 100, 10 FROM "
             "dbo_Bäume",
         })
        bi.execute(QString::fromUtf8(sql));
    unit.commit();
    bi.close();
}

// The sqlite3 program's copy of the field's plot rows into the working database it is run on: the
// columns the transfer copies, with the project database attached. Replacing, it first deletes the rows of
// the field the working database holds, in the same transaction and with the journal the opening keeps.
QString copyScript(const QString &project, const QString &key, bool replacing = false)
{
    const auto literal
        = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
    Connection working(QStringLiteral("columns"));
    working.setDatabasePath(DataEnv1.ConndbtZEF.databasePath());
    working.open();
    QString script = QStringLiteral("ATTACH %1 AS quelle;\n").arg(literal(project));
    if (replacing) {
        script += QStringLiteral("PRAGMA journal_mode = PERSIST;\nPRAGMA journal_size_limit = %1;\n")
                      .arg(Connection::journalKeptBytes);
        script += QStringLiteral("PRAGMA secure_delete = OFF;\nPRAGMA cache_size = -65536;\nBEGIN;\n");
        for (const QString &t : plotTables + QStringList {"DatQuelle"})
            script += QStringLiteral("DELETE FROM %1;\n").arg(t);
    } else {
        script += QStringLiteral("BEGIN;\n");
    }
    for (const QString &t : plotTables + QStringList {"DatQuelle"}) {
        QStringList columns = working.tableColumns(t);
        // The columns that only the project database's text import fills stay behind, as in the transfer.
        for (const char *left : {"VflName", "Datenstand", "HoeheMessart", "KollAnspracheA"})
            columns.removeAll(QLatin1String(left));
        if (t != QLatin1String("DatQuelle"))
            columns.removeAll(QStringLiteral("dQuelle"));
        const QString list = columns.join(QStringLiteral(", "));
        script += QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM quelle.%1 WHERE KeyFeld = %3;\n")
                      .arg(t, list, literal(key));
    }
    return script + QStringLiteral("COMMIT;\n");
}

// The bench itself; its status is that of main.
int measure(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::ConsoleDialogs dialogs;
    setDialogService(&dialogs);
    bench::LargeFieldFolder folder;
    const QString key = folder.key();
    bench::Report report(QStringLiteral("Massenschreiben auf dem großen erfundenen Feld (%1)").arg(key));
    int errors = 0;
    // A word on the command line runs only the steps whose group name contains it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted
        = [&](const char *group) { return only.isEmpty() || QLatin1String(group).contains(only); };

    // Field transfer, each time while another field of the same size is open.
    if (wanted("transfer")) {
        InventedFieldOptions otherOptions = InventedFieldOptions::large();
        otherOptions.seed = 2;
        const QString other = inventedFieldKey(otherOptions);
        addInventedField(folder.file(dbZEFFileName), otherOptions);
        const bench::Timed open {[&] { errors += !TransferdbZEFToTZEF(key); },
                                 [&] { errors += !TransferdbZEFToTZEF(other); }};
        // The floor: an empty working database of the same schema (written untimed), into which the
        // sqlite3 program copies the same rows in one transaction.
        const QString floorPath = folder.file(QStringLiteral("boden.sqlite"));
        const QString script = copyScript(folder.file(dbZEFFileName), key);
        const bench::Timed copy {[&] { bench::runSqliteProgram(floorPath, script); },
                                 [&] {
                                     QFile::remove(floorPath);
                                     createEmptyDatabase(DatabaseKind::Working, floorPath);
                                 }};
        const bench::StepAndFloorMs opening = bench::inTurnsMs(open, copy);
        QFile::remove(floorPath);
        // The same work done by the engine alone: the sqlite3 program replacing the other field's rows by
        // these in a copy of the working database as the opening finds it (with its kept journal).
        const QString working = DataEnv1.ConndbtZEF.databasePath();
        const QString replacePath = folder.file(QStringLiteral("ersetzen.sqlite"));
        const QString journal = QStringLiteral("-journal");
        const QString replaceScript = copyScript(folder.file(dbZEFFileName), key, true);
        const bench::Timed replace {[&] { bench::runSqliteProgram(replacePath, replaceScript); },
                                    [&] {
                                        errors += !TransferdbZEFToTZEF(other);
                                        for (const QString &end : {QString(), journal}) {
                                            QFile::remove(replacePath + end);
                                            QFile::copy(working + end, replacePath + end);
                                        }
                                    }};
        const bench::StepAndFloorMs replacing = bench::inTurnsMs(open, replace);
        for (const QString &end : {QString(), journal})
            QFile::remove(replacePath + end);
        errors += !TransferdbZEFToTZEF(key);
        bench::ReferenceInsert reference(folder.path());
        for (const QString &t : plotTables)
            reference.addRows(DataEnv1.ConndbtZEF, t);
        report.add(QStringLiteral("Feldübernahme (%1 Zeilen)").arg(reference.rowCount()), opening.step,
                   reference.medianMs(), goal);
        report.add(QStringLiteral("Feld öffnen, während ein anderes offen ist"), replacing.step,
                   replacing.floor, openGoal);
        report.note(
            QStringLiteral("Boden: das Programm sqlite3 ersetzt in einer Kopie der Arbeitsdatenbank die "
                           "Zeilen des anderen Feldes durch dieselben Zeilen"));
        report.note(
            QStringLiteral("gegen die Kopie derselben Zeilen in eine leere Arbeitsdatenbank (sqlite3): "
                           "%1 ms gegen %2 ms, %3x")
                .arg(opening.step, 0, 'f', 1)
                .arg(opening.floor, 0, 'f', 1)
                .arg(opening.step / opening.floor, 0, 'f', 2));
    }

    // The derived tables, from one derivation of the base data.
    if (!wanted("transfer"))
        errors += !TransferdbZEFToTZEF(key);
    bench::setUpOpenField(key);
    VbArray2<Aufnahme> stand;
    VbArray2<Period> period;
    if (wanted("saves"))
        FnBasDatBerechnen(stand, period);
    if (wanted("saves")) {
        const double ms = bench::medianMs([&] { errors += !dbAufnahmeDatSave(stand); });
        bench::ReferenceInsert reference(folder.path());
        reference.addRows(DataEnv1.ConndbtZEF, QStringLiteral("Bestand"));
        report.add(QStringLiteral("Bestandestabellen speichern (%1 Zeilen)").arg(reference.rowCount()), ms,
                   reference.medianMs(), goal);
    }
    if (wanted("saves")) {
        const double ms = bench::medianMs([&] { errors += !dbPeriodDatSave(period); });
        bench::ReferenceInsert reference(folder.path());
        reference.addRows(DataEnv1.ConndbtZEF, QStringLiteral("Period"));
        report.add(QStringLiteral("Perioden speichern (%1 Zeilen)").arg(reference.rowCount()), ms,
                   reference.medianMs(), goal);
    }
    if (wanted("saves")) {
        // The measured coefficients of a field with five surveys or more, as the base data store them.
        VbArray3<double> coefficients;
        coefficients.ReDim(0, 20, 0, maxClasses, 0, gBestand.nBArt);
        for (int s = 1; s <= gBestand.nBArt; ++s)
            for (int k = 0; k <= gBestand.nStuf; ++k)
                for (int c = 0; c <= 20; ++c)
                    coefficients(c, k, s) = 0.001 * (c + 1) * (k + 1) / s;
        const double ms = bench::medianMs([&] { errors += !dbMXCoefSave(coefficients); });
        bench::ReferenceInsert reference(folder.path());
        reference.addRows(DataEnv1.ConndbtZEF, QStringLiteral("Matrix"));
        report.add(QStringLiteral("Übergangskoeffizienten speichern (%1 Zeilen)").arg(reference.rowCount()),
                   ms, reference.medianMs(), goal);
    }

    // Department import: the field's copy in the stand-in department database, imported under a new key.
    if (wanted("department")) {
        const QString deptPath = folder.file(QStringLiteral("jqVFL.sqlite"));
        writeDepartmentCopy(deptPath, folder.file(dbZEFFileName), key);
        QFile ini(programFile(programName() + QStringLiteral(".ini")));
        ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ini.write((QStringLiteral("[datenbanken]\r\nDB_URDA=") + deptPath + QStringLiteral("\r\n")).toUtf8());
        ini.close();
        IniDatenbankenGet();
        gnImportFelder = 1;
        const FeldIDSatz plot {1, QStringLiteral("Abteilungskopie/  1")};
        SilentBar bar;
        const double ms = bench::medianMs(
            [&] { errors += !dbJQFeldImportieren(plot, DataEnv1.ConndbZEF, bar); },
            [&] {
                CloseConnDb(DataEnv1.ConndbZEF);
                emptyFieldRows(DataEnv1.ConndbZEF, plotTables + QStringList {"DatQuelle"}, plot.KeyFeld);
                CloseConnDb(DataEnv1.ConndbZEF);
                bar.setValue(0.0f);
            });
        bench::ReferenceInsert reference(folder.path());
        for (const QString &t : plotTables + QStringList {"DatQuelle"})
            reference.addRows(DataEnv1.ConndbZEF, t, QStringLiteral("KeyFeld"), plot.KeyFeld);
        CloseConnDb(DataEnv1.ConndbZEF);
        report.add(QStringLiteral("Abteilungsimport (%1 Zeilen)").arg(reference.rowCount()), ms,
                   reference.medianMs(), goal);
    }

    // Company-inventory import: staging the enterprise's trees, then copying them into the project
    // database under the pseudo-field key.
    if (wanted("inventory")) {
        CloseConnDb(DataEnv1.ConndbBI);
        writeLargeInventory(DataEnv1.ConndbBI);
        BAGStandardSet();
        for (int i = 1; i <= 4; ++i)
            StrListeHinzufuegen(gBIDat.BAGName(i), gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
        gFKInventurbetrieb = 1;
        const QString biKey = QStringLiteral("BI_Groß");
        gBIDat.KeyFeld = biKey;
        const QStringList biTables = {"BI_Inventur", "BI_Vorinventur"};
        const double ms = bench::medianMs(
            [&] {
                dbBIDataBaseImportieren();
                dbBIInventurPaare(biKey, DataEnv1.ConndbZEF);
            },
            [&] {
                emptyFieldRows(DataEnv1.ConndbZEF, biTables, biKey);
                CloseConnDb(DataEnv1.ConndbZEF);
            });
        bench::ReferenceInsert reference(folder.path());
        reference.addRows(DataEnv1.ConndbBI, QStringLiteral("BI_DataBase"));
        for (const QString &t : biTables)
            reference.addRows(DataEnv1.ConndbZEF, t, QStringLiteral("KeyFeld"), biKey);
        CloseConnDb(DataEnv1.ConndbZEF);
        CloseConnDb(DataEnv1.ConndbBI);
        report.add(QStringLiteral("Betriebsinventur einlesen (%1 Zeilen)").arg(reference.rowCount()), ms,
                   reference.medianMs(), goal);
    }

    errors += dialogs.errors;
    if (errors > 0)
        std::fprintf(stderr, "%d Läufe schlugen fehl.\n", errors);
    return errors > 0 ? 2 : report.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMeasurement([&] { return measure(argc, argv); });
}
