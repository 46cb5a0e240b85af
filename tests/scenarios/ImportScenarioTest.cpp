// Imports and deletion as a user meets them: the import dialog's data sources, the new field opened
// and evaluated, and the imported fields deleted again.
#include "ImportSupport.h"
#include "common/DatabaseTestSupport.h"

#include "foundation/ModDatManag.h"
#include "import/windows/FrmEntfernen.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString muehlhalde = QStringLiteral("Mühlhalde/  3");
const QString kreuzbuehl = QStringLiteral("Kreuzbühl/  7");

// The tables of the project database that hold a field's rows.
const char *const fieldTables[]
    = {"Feld",      "DatQuelle",          "Kollektiv",       "Aufnahme",  "Baum",
       "Baumarten", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum", "HoehenUnnum",
       "Klupp",     "Strichliste"};

class ImportScenario : public ImportingScenario
{
protected:
    // Read through a connection of the test's own: the program's writers close theirs when done.
    int rowsOf(const char *table, const QString &key)
    {
        Connection project;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        return intScalar(
            project, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(QLatin1String(table)),
            {key});
    }

    // "Daten importieren", the department's plots picked from the list, imported, the window closed. The
    // statements change the department's plots first.
    void importPlots(const QStringList &plots, const QStringList &departmentChanges = {})
    {
        useDepartment();
        if (!departmentChanges.isEmpty()) {
            Connection department;
            department.setDatabasePath(folder.file(QStringLiteral("jqVFL.sqlite")));
            department.open();
            for (const QString &change : departmentChanges)
                department.execute(change);
        }
        w->mnuDatei->member(fileMenu::Import)->trigger();
        QCoreApplication::processEvents();
        auto *dialog = w->findChild<FrmdbAuswahl *>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        for (const QString &plot : plots)
            choose(*dialog->sdcVFL, plot);
        ASSERT_TRUE(dialog->ComImport->isEnabled());
        scriptedDialogs().answerMsgBox(vbOK);
        QTest::mouseClick(dialog->ComImport, Qt::LeftButton);
        QCoreApplication::processEvents();
        QStringList named;
        for (const QString &plot : plots)
            named << QStringLiteral("„%1“").arg(plot);
        // (The department's plot 103 has no name: the window names it, the end of an import of other plots
        // does not.)
        EXPECT_EQ(scriptedDialogs().prompts().last(),
                  QStringLiteral("Import beendet!\nImportiert: Felder %1 (%2)")
                      .arg(plots.size())
                      .arg(named.join(QStringLiteral(", "))));
        QTest::mouseClick(dialog->CommEnde, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

// A field of 0.25 ha surveyed in 2004 and 2009: five spruces, three firs and two beeches, every tree
// measured with its height; one spruce is felled at the 2004 survey (leaving reason 1 on that day), so the
// 2009 survey has four.
const QString textField = QStringLiteral("Textfeld");

QStringList textImportTreeLines()
{
    struct Tree
    {
        int number;
        const char *species;
        int diameter; // cm in 2004; two more in 2009
        bool leaves;
    };
    const Tree trees[]
        = {{1, "Fi", 24, false}, {2, "Fi", 32, false}, {3, "Fi", 41, true},  {4, "Fi", 47, false},
           {5, "Fi", 56, false}, {6, "Ta", 18, false}, {7, "Ta", 36, false}, {8, "Ta", 52, false},
           {9, "Bu", 22, false}, {10, "Bu", 38, false}};
    QStringList lines;
    for (const char *survey : {"15.09.2004", "20.09.2009"}) {
        const bool later = QByteArray(survey).endsWith("2009");
        for (const Tree &t : trees) {
            if (later && t.leaves)
                continue;
            const int d = t.diameter + (later ? 2 : 0);
            // Heights in m with a decimal comma: a simple rise with the diameter.
            const QString height = QString::number(10.0 + 0.45 * d, 'f', 1).replace(u'.', u',');
            lines << QStringList {textField,
                                  QString::fromLatin1(survey),
                                  QString::number(t.number),
                                  t.number % 4 == 1 ? QStringLiteral("Z") : QString(),
                                  QString::fromLatin1(t.species),
                                  QString::number(d),
                                  QString::number(d + 1),
                                  height,
                                  t.leaves ? QStringLiteral("1") : QString(),
                                  t.leaves ? QStringLiteral("15.09.2004") : QString()}
                         .join(u'\t');
        }
    }
    return lines;
}

// Each of these goes through the import dialog ("Daten importieren") or the deletion dialog ("Daten
// löschen").
TEST_F(ImportScenario, TextImport)
{
    const QString data = folder.file(QStringLiteral("textdaten"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(writeTextLines(data + QStringLiteral("/baeume.txt"), textImportTreeLines()));
    ASSERT_TRUE(
        writeTextLines(data + QStringLiteral("/flaechen.txt"), {textField + QStringLiteral("\t2500")}));

    // A new installation: no settings file, so no department database. The window opens all the same,
    // its plot list empty and a note in its place naming the file looked for and the setting.
    ASSERT_FALSE(QFileInfo::exists(settingsFilePath()));
    w->mnuDatei->member(fileMenu::Import)->trigger();
    QCoreApplication::processEvents();
    auto *dialog = w->findChild<FrmdbAuswahl *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->sdcVFL->listCount(), 0);
    EXPECT_TRUE(dialog->departmentNote->isVisible());
    EXPECT_TRUE(dialog->departmentNote->text().contains(programFile(QStringLiteral("jqVFL.mdb"))));
    EXPECT_TRUE(dialog->departmentNote->text().contains(QStringLiteral("[datenbanken] DB_URDA")));

    // "TXT-Daten": the folder chosen in the chooser, the two files picked, the import started and "&End".
    bool imported = false;
    scriptedDialogs().answerModal([&](QWidget &window) {
        auto &textImport = dynamic_cast<frmZefImport &>(window);
        textImport.show();
        scriptedDialogs().answerModal([&](QWidget &chooserWindow) {
            auto &chooser = dynamic_cast<ChangeDirForm &>(chooserWindow);
            chooser.show();
            chooser.Dir1->setPath(data);
            QTest::mouseClick(chooser.Command1, Qt::LeftButton);
            return 1;
        });
        QTest::mouseClick(textImport.pbtDir, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(textImport.txtTextQuelle->text(), data);
        choose(*textImport.cbxFeld, QStringLiteral("flaechen.txt"));
        choose(*textImport.cbxBaum, QStringLiteral("baeume.txt"));
        EXPECT_EQ(textImport.FrameFeld->title(), QStringLiteral("Felddatei :   1 Quelldatensätze erfasst."));
        EXPECT_EQ(textImport.FrameTabelle->title(),
                  QStringLiteral("Baumdatei :   19 Quelldatensätze erfasst."));
        EXPECT_TRUE(textImport.pbtImportStart->isEnabled());
        scriptedDialogs().answerMsgBox(vbOK);
        QTest::mouseClick(textImport.pbtImportStart, Qt::LeftButton);
        QCoreApplication::processEvents();
        // One new field with its two surveys and ten trees, as the tables below hold them.
        imported = scriptedDialogs().prompts().last()
            == QStringLiteral("Import beendet\nNeu in der Datenbank: Felder 1, Aufnahmen 2, Bäume 10");
        QTest::mouseClick(textImport.pbtEnde, Qt::LeftButton);
        return 0;
    });
    QTest::mouseClick(dialog->OptdbQuelle->member(dataSourceOption::TextFiles), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(imported) << scriptedDialogs().prompts().join(u'|').toStdString();
    QTest::mouseClick(dialog->CommEnde, Qt::LeftButton);
    QCoreApplication::processEvents();

    const struct
    {
        const char *table;
        int rows;
    } expected[] = {{"Feld", 1},        {"DatQuelle", 1},   {"Kollektiv", 3},          {"Aufnahme", 2},
                    {"Baum", 10},       {"Klupp", 19},      {"HoehenNum", 19},         {"Baumarten", 9},
                    {"HoehenUnnum", 0}, {"Strichliste", 0}, {"FlaechenAuswertung", 10}};
    for (const auto &e : expected)
        EXPECT_EQ(rowsOf(e.table, textField), e.rows) << e.table;

    // The new field opened and view 2, stems of spruce alone in 2004: the file's five spruces on 0.25 ha.
    openField(textField, {"Fi", "Ta", "Bu"});
    EXPECT_EQ(gBestand.nAufn, 2);
    menuBSA(2);
    click(*w->OptBP, 1);
    click(*w->OptBArtGruppen, 2);
    choose(*w->CombBArt, QStringLiteral("Fi"));
    choose(*w->CombAufnJahr(1), QStringLiteral("2004"));
    click(*w->OptnBHDvDf, 1);
    run();
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    const int col = tableColumn(*tableWindow(), QStringLiteral("Verbleibender Bestand"));
    ASSERT_GE(col, 0);
    EXPECT_DOUBLE_EQ(columnSum(*tableWindow(), col), 20.0);

    // After the harvest: the spruce felled at the survey is gone, four remain.
    click(*w->OptnBHDvDf, 2);
    run();
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_DOUBLE_EQ(
        columnSum(*tableWindow(), tableColumn(*tableWindow(), QStringLiteral("Verbleibender Bestand"))),
        16.0);
}

TEST_F(ImportScenario, DepartmentImport)
{
    importPlots({muehlhalde, kreuzbuehl});
    const struct
    {
        const char *table;
        int muehlhalde;
        int kreuzbuehl;
    } expected[] = {{"Feld", 1, 1},
                    {"DatQuelle", 1, 1},
                    {"Kollektiv", 3, 2},
                    {"Aufnahme", 2, 1},
                    {"Baum", 4, 2},
                    {"Baumarten", 3, 1},
                    {"FlaechenAuswertung", 2, 1},
                    {"HoehenkurvePara", 1, 0},
                    {"HoehenNum", 3, 1},
                    {"HoehenUnnum", 2, 0},
                    {"Klupp", 7, 2},
                    {"Strichliste", 2, 0}};
    for (const auto &e : expected) {
        EXPECT_EQ(rowsOf(e.table, muehlhalde), e.muehlhalde) << e.table;
        EXPECT_EQ(rowsOf(e.table, kreuzbuehl), e.kreuzbuehl) << e.table;
    }

    openField(muehlhalde, {"Fi", "Ta", "Bu"});
    EXPECT_EQ(gBestand.nAufn, 2);

    // "Daten löschen": Kreuzbühl chosen, confirmed and deleted; afterwards no list names it.
    scriptedDialogs().answerModal([&](QWidget &window) {
        auto &deletion = dynamic_cast<FrmEntfernen &>(window);
        deletion.show();
        choose(*deletion.sdcVFL, kreuzbuehl);
        QTest::mouseClick(deletion.CommBestaetigen, Qt::LeftButton);
        EXPECT_EQ(deletion.lbxOK->listCount(), 1);
        scriptedDialogs().answerMsgBox(vbOK);
        QTest::mouseClick(deletion.CommEntfernen, Qt::LeftButton);
        EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral("Daten entfernt!"));
        EXPECT_EQ(deletion.sdcVFL->findText(kreuzbuehl), -1);
        EXPECT_EQ(deletion.lbxFeld->listCount(), 0);
        EXPECT_EQ(deletion.lbxOK->listCount(), 0);
        QTest::mouseClick(deletion.Command3, Qt::LeftButton);
        return 0;
    });
    w->mnuDatei->member(fileMenu::Delete)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
    for (const char *table : fieldTables)
        EXPECT_EQ(rowsOf(table, kreuzbuehl), 0) << table;
    EXPECT_EQ(rowsOf("Feld", muehlhalde), 1);
}

// A department plot that says one thing twice is refused in the plain message and nothing of it is stored;
// the plot mended and imported gives the figures of its trees. Tree 2 (Ta) once more as Bu would count in
// both species, its 1995 calipering once more (500 mm) would count it twice.
TEST_F(ImportScenario, APlotWithATreeTwiceIsRefusedAndTheMendedPlotGivesItsFigures)
{
    useDepartment();
    const QString department = folder.file(QStringLiteral("jqVFL.sqlite"));
    const struct
    {
        const char *change;
        const char *undo;
        QString refusal;
    } cases[] = {
        {"INSERT INTO Baum (IDFeld, KeyBNr, Baumart) VALUES (101, 2, 'Bu')",
         "DELETE FROM Baum WHERE IDFeld = 101 AND KeyBNr = 2 AND Baumart = 'Bu'",
         QStringLiteral(
             "Baum, Baum 2: zwei Zeilen mit derselben Baumnummer (Baumart „Ta“ und Baumart „Bu“).")},
        {"INSERT INTO Klupp (IDFeld, KeyAufnahme, KeyBNr, D1_mm, D2_mm) VALUES (101, '1995-10-12', 2, 500, "
         "500)",
         "DELETE FROM Klupp WHERE IDFeld = 101 AND D1_mm = 500",
         QStringLiteral("Klupp, Baum 2, Aufnahme vom 12.10.1995: zwei Zeilen für denselben Baum in derselben "
                        "Aufnahme (D1_mm „233“, D2_mm „240“ und D1_mm „500“, D2_mm „500“).")},
    };
    w->mnuDatei->member(fileMenu::Import)->trigger();
    QCoreApplication::processEvents();
    auto *dialog = w->findChild<FrmdbAuswahl *>();
    ASSERT_NE(dialog, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        {
            Connection plots;
            plots.setDatabasePath(department);
            plots.open();
            plots.execute(QString::fromUtf8(c.change));
        }
        CloseConnDb(DataEnv1.conndbjq2k);
        choose(*dialog->sdcVFL, muehlhalde);
        scriptedDialogs().answerMsgBox(vbOK);
        scriptedDialogs().answerMsgBox(vbOK);
        const std::size_t shown = scriptedDialogs().msgBoxes().size();
        QTest::mouseClick(dialog->ComImport, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(scriptedDialogs().msgBoxes().size(), shown + 2);
        const auto &refused = scriptedDialogs().msgBoxes()[shown];
        EXPECT_EQ(refused.prompt,
                  QStringLiteral("Die Versuchsfläche „Mühlhalde/  3“ (Nummer 101) wird nicht importiert: ")
                      + c.refusal);
        EXPECT_EQ(refused.buttons, vbOKOnly + vbExclamation);
        EXPECT_EQ(
            scriptedDialogs().msgBoxes()[shown + 1].prompt,
            QStringLiteral("Es wurde nichts importiert.\nNicht importiert: Felder 1 („Mühlhalde/  3“)"));
        for (const char *table : fieldTables)
            EXPECT_EQ(rowsOf(table, muehlhalde), 0) << table;
        Connection plots;
        plots.setDatabasePath(department);
        plots.open();
        plots.execute(QString::fromUtf8(c.undo));
    }
    choose(*dialog->sdcVFL, muehlhalde);
    scriptedDialogs().answerMsgBox(vbOK);
    QTest::mouseClick(dialog->ComImport, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scriptedDialogs().prompts().last().startsWith(
        QStringLiteral("Import beendet!\nImportiert: Felder 1 („Mühlhalde/  3“)")));
    QTest::mouseClick(dialog->CommEnde, Qt::LeftButton);
    QCoreApplication::processEvents();

    openField(muehlhalde, {"Bu", "Fi", "Ta"});
    menuBSA(1);
    // (What the run lacks on so small a plot, as it says on it whether or not a refusal came before.)
    for (int i = 0; i < 4; ++i)
        scriptedDialogs().answerMsgBox(vbOK);
    const qsizetype prompts = scriptedDialogs().prompts().size();
    run();
    EXPECT_EQ(scriptedDialogs().prompts().mid(prompts),
              QStringList({" zuwenige Daten vorhanden !", " keine Daten ! (Baumart Bu)",
                           " keine Daten ! (Baumart Ta)",
                           " Diese Darstellung hat nichts zu zeigen: Die Strukturanalyse braucht die Volumen "
                           "jeder Baumart, und ohne Höhenkurve lassen sich die Volumen von Bu, Ta nicht "
                           "berechnen."}));
    // By hand from tests/fixtures/department/plots.sql: each species and survey has the 4 cm classes from the
    // one of 6 cm up to that of its largest calipered tree, the mean of its two diameters: beech 1995 tree 3,
    // 15 cm (class 14: 3 classes); spruce 1995 tree 1, 41.5 cm (42: 10) and 2005 44.35 cm (46: 11); fir 1995
    // tree 2, 23.65 cm (22: 5) and 2005 26.05 cm (26: 6): 35 rows. (Tree 2 as beech too would add 5 and 6
    // rows of beech; calipered at 500 mm too, fir 1995 would reach class 50.)
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Bestand")), 35);
    EXPECT_EQ(sortedRows(working,
                         QStringLiteral("SELECT KeyBArt, Aufnahmejahr, max(mBHD) FROM Bestand GROUP BY "
                                        "KeyBArt, Aufnahmejahr")),
              QStringList({"'Bu'|'1995-10-12'|14", "'Fi'|'1995-10-12'|42", "'Fi'|'2005-09-30'|46",
                           "'Ta'|'1995-10-12'|22", "'Ta'|'2005-09-30'|26"}));
}

// The department's dates may carry a time of day. A copy of Mühlhalde whose survey of 1995 is written with
// one and its caliperings without, whose caliperings of 2005 carry one and their heights and survey none,
// and whose heights and tallies of 1995 carry others, gives the figures of Mühlhalde itself: every row of a
// survey is stored under the survey's day. A copy that keeps only the tally sheets (and the unnumbered
// heights) is imported too, and its stand tables come from the tallies.
TEST_F(ImportScenario, APlotGivesItsFiguresWhicheverWayItsDatesAreWrittenAndTallySheetsAloneAreEvaluated)
{
    const QString timed = QStringLiteral("Mühlhalde mit Uhrzeit/  3");
    const QString tally = QStringLiteral("Strichlisten/  3");
    // Plot 101 copied as 106 and 108, the dates as each copy writes them.
    const auto copy = [](int plot, const char *table, const char *columns, const char *values) {
        return QStringLiteral("INSERT INTO %2 (IDFeld, %3) SELECT %1, %4 FROM %2 WHERE IDFeld = 101")
            .arg(plot)
            .arg(QLatin1String(table), QLatin1String(columns), QLatin1String(values));
    };
    const auto withTime = [](const char *day, const char *time) {
        return QStringLiteral("CASE WHEN KeyAufnahme = '%1' THEN KeyAufnahme || ' %2' ELSE KeyAufnahme END")
            .arg(QLatin1String(day), QLatin1String(time));
    };
    const QStringList changes = {
        "INSERT INTO Feld (IDFeld, VflName, FeldNr, Hauptbaumart) VALUES (106, 'Mühlhalde mit Uhrzeit', 3, "
        "'Fi'), (108, 'Strichlisten', 3, 'Fi')",
        copy(106, "Kollektiv", "KeyKollektiv, KollektivArt", "KeyKollektiv, KollektivArt"),
        copy(108, "Kollektiv", "KeyKollektiv, KollektivArt", "KeyKollektiv, KollektivArt"),
        copy(106, "Aufnahme", "KeyAufnahme, Feldgroesse",
             qPrintable(withTime("1995-10-12", "00:00:00") + QStringLiteral(", Feldgroesse"))),
        copy(108, "Aufnahme", "KeyAufnahme, Feldgroesse", "KeyAufnahme, Feldgroesse"),
        copy(106, "Baum", "KeyBNr, Baumart, IDAusscheideGrund, AusscheideDatum",
             "KeyBNr, Baumart, IDAusscheideGrund, AusscheideDatum"),
        copy(106, "Baumarten", "KeyKollektiv, KeyBaumart", "KeyKollektiv, KeyBaumart"),
        copy(108, "Baumarten", "KeyKollektiv, KeyBaumart", "KeyKollektiv, KeyBaumart"),
        copy(106, "FlaechenAuswertung", "KeyKollektiv, KeyBaumart, KeyAufnahme, DvDfMin, DvDfMax",
             "KeyKollektiv, KeyBaumart, KeyAufnahme, DvDfMin, DvDfMax"),
        copy(108, "FlaechenAuswertung", "KeyKollektiv, KeyBaumart, KeyAufnahme, DvDfMin, DvDfMax",
             "KeyKollektiv, KeyBaumart, KeyAufnahme, DvDfMin, DvDfMax"),
        copy(106, "HoehenkurvePara", "KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, Param3",
             "KeyKollektiv, KeyBaumart, KeyAufnahme, Param1, Param2, Param3"),
        copy(106, "HoehenNum", "KeyAufnahme, KeyBNr, HoeheGesamt_m",
             qPrintable(withTime("1995-10-12", "14:30:00") + QStringLiteral(", KeyBNr, HoeheGesamt_m"))),
        copy(106, "HoehenUnnum", "KeyAufnahme, KeyCounter, Baumart, Durchmesser_mm, HoeheGesamt_m",
             qPrintable(withTime("1995-10-12", "09:15:00")
                        + QStringLiteral(", KeyCounter, Baumart, Durchmesser_mm, HoeheGesamt_m"))),
        copy(108, "HoehenUnnum", "KeyAufnahme, KeyCounter, Baumart, Durchmesser_mm, HoeheGesamt_m",
             "KeyAufnahme, KeyCounter, Baumart, Durchmesser_mm, HoeheGesamt_m"),
        copy(106, "Klupp", "KeyAufnahme, KeyBNr, D1_mm, D2_mm",
             qPrintable(withTime("2005-09-30", "00:00:00") + QStringLiteral(", KeyBNr, D1_mm, D2_mm"))),
        copy(106, "Strichliste", "KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB",
             "KeyBaumart, KeyKollektiv, KeyAufnahme || ' 08:00:00', KeyDuStufe, AnzahlBB, AnzahlAB"),
        copy(108, "Strichliste", "KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB",
             "KeyBaumart, KeyKollektiv, KeyAufnahme, KeyDuStufe, AnzahlBB, AnzahlAB"),
    };
    importPlots({muehlhalde, timed, tally}, changes);
    scriptedDialogs().setLenientMsgBoxes(true);

    // The stand tables and the equilibrium curve of each field, its key left out, and what the runs said.
    const auto figures = [&](const QString &key) {
        openField(key, {"Fi", "Ta", "Bu"});
        const qsizetype told = scriptedDialogs().prompts().size();
        menuBSA(structureView::Diameter);
        run();
        menuBSA(structureView::Curve);
        run();
        Connection working;
        working.setDatabasePath(folder.file(dbtZEFFileName));
        working.open();
        QStringList rows = scriptedDialogs().prompts().mid(told);
        for (const char *table : {"Bestand", "Period", "Gleichgewichtskurve"})
            for (const QString &row :
                 sortedRows(working, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                rows << QLatin1String(table) + u':'
                        + QString(row).replace(QStringLiteral("'%1'").arg(key), "Feld");
        return rows;
    };
    const QStringList shipped = figures(muehlhalde);
    // (The curve of the spruce as shipped is not empty: 6,47 / 4,54 / 3,54 … trees in its lowest classes.)
    {
        Connection working;
        working.setDatabasePath(folder.file(dbtZEFFileName));
        working.open();
        EXPECT_GT(
            intScalar(working,
                      QStringLiteral("SELECT count(*) FROM Gleichgewichtskurve WHERE KeyBArt = 'Fi' AND "
                                     "nPlwk > 0")),
            0);
    }
    EXPECT_EQ(figures(timed), shipped);

    // By hand from tests/fixtures/department/plots.sql: the tally sheet of 1995 counts 14 spruces of 10 cm
    // staying and 6 firs of 14 cm staying beside 2 leaving (each class counts every tree before the survey's
    // intervention, 8 firs).
    openField(tally, {"Fi", "Ta"});
    menuBSA(structureView::Diameter);
    run();
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    EXPECT_EQ(sortedRows(working,
                         QStringLiteral("SELECT KeyBArt, Aufnahmejahr, mBHD, nStrichlBB, nStrichlAB "
                                        "FROM Bestand WHERE nStrichlBB > 0")),
              (QStringList {"'Fi'|'1995-10-12'|10|14|0", "'Ta'|'1995-10-12'|14|8|2"}));
}

// A company inventory of three repeated inventories in the program's inventory database.
class InventoryScenario : public ImportScenario
{
protected:
    void SetUp() override
    {
        placeCompanyInventory();
        ImportScenario::SetUp();
    }
};

TEST_F(InventoryScenario, CompanyInventory)
{
    // "Daten importieren" (the department database of the settings lists its plots), "BI-Daten":
    // enterprise, strata, grouping, import.
    ASSERT_NO_FATAL_FAILURE(importCompanyInventory());
    // The pseudo-field: three surveys, four groups; the trees of WET 1 only (ten plots: 26, 28 and 27
    // trees), paired from one inventory to the next (260 and 250 pairs), and the grouping stored.
    const struct
    {
        const char *table;
        int rows;
    } imported[]
        = {{"Feld", 1},          {"DatQuelle", 1},        {"Baumarten", 4},    {"Aufnahme", 3},
           {"BI_Inventur", 810}, {"BI_Vorinventur", 540}, {"BI_Zuwachs", 510}, {"BI_ZEF_BARTZuordnung", 4}};
    for (const auto &e : imported)
        EXPECT_EQ(rowsOf(e.table, inventoryKey), e.rows) << e.table;

    // The pseudo-field opened, view 2 and the equilibrium curve.
    openField(inventoryKey, {"Fi", "Ta", "Bu"});
    EXPECT_EQ(gBestand.nAufn, 3);
    menuBSA(2);
    run();
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_EQ(seriesPerGroup(), std::make_pair(2, 1));

    // The stand table of the current inventory per group, stems per hectare: of each plot's trees
    // standing in 2015, five spruce, seven fir and eight beech, each for 20 stems.
    Connection working;
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    EXPECT_EQ(sortedRows(working,
                         QStringLiteral("SELECT KeyFeld, KeyBArt, Aufnahmejahr, sum(nBHDvDf), "
                                        "sum(nBHDnDf) FROM Bestand GROUP BY 1, 2, 3")),
              QStringList({"'W1ab1/  1'|'Bu'|'2015-06-01'|160|160", "'W1ab1/  1'|'Fi'|'2015-06-01'|100|100",
                           "'W1ab1/  1'|'Ta'|'2015-06-01'|140|140"}));

    menuBSA(5);
    run();
    ASSERT_NE(chartWindow(), nullptr);
    // Observed and comparison bars with the curve over them.
    EXPECT_EQ(seriesPerGroup(), std::make_pair(2, 1));
    EXPECT_EQ(sortedRows(working,
                         QStringLiteral("SELECT KeyBArt, AufnahmeJahr, sum(nRBHD) FROM "
                                        "Gleichgewichtskurve GROUP BY 1, 2")),
              QStringList({"'Bu'|'2015-06-01'|160", "'Fi'|'2015-06-01'|100", "'Ta'|'2015-06-01'|140"}));
    showTable();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_EQ(tableWindow()->TxtTitel->text(), inventoryKey + QStringLiteral(" - (2015)"));
    EXPECT_GT(rowsWithValues(*tableWindow()), 0);

    // Every message of the way: the four deletions and the opened field.
    const QString deletion = QStringLiteral(" Wollen Sie diese Baumart entgültig löschen ? ");
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList({deletion, deletion, deletion, deletion, QStringLiteral(" Daten eingelesen !")}));
}

} // namespace
