// Imports and deletion as a user meets them: the import dialog's data sources, the new field opened
// and evaluated, and the imported fields deleted again.
#include "ScenarioSupport.h"

#include "foundation/ModDatManag.h"
#include "import/ChangeDirForm.h"
#include "import/FrmEntfernen.h"
#include "import/FrmdbAuswahl.h"
#include "import/frmZefImport.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QGroupBox>

namespace {

const QString muehlhalde = QStringLiteral("Mühlhalde/  3");
const QString kreuzbuehl = QStringLiteral("Kreuzbühl/  7");

// The tables of the project database that hold a field's rows.
const char *const fieldTables[]
    = {"Feld",      "DatQuelle",          "Kollektiv",       "Aufnahme",  "Baum",
       "Baumarten", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum", "HoehenUnnum",
       "Klupp",     "Strichliste"};

class ImportScenario : public Scenario
{
protected:
    // The stand-in department database with the plots of the fixture, named in the settings file.
    void useDepartment()
    {
        const QString path = folder.file(QStringLiteral("jqVFL.sqlite"));
        createDatabaseFile(path,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        QFile ini(programFile(programName() + QStringLiteral(".ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write((QStringLiteral("[datenbanken]\r\nDB_URDA=") + path + QStringLiteral("\r\n")).toUtf8());
        ini.close();
        IniDatenbankenGet();
    }

    int rowsOf(const char *table, const QString &key)
    {
        // The writers leave the project connection closed, as the import runs leave it.
        FnConnOpenDM(DataEnv1.ConndbZEF);
        return intScalar(
            DataEnv1.ConndbZEF,
            QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(QLatin1String(table)), {key});
    }

    // "Daten importieren", the department's plots picked from the list, imported, the window closed.
    void importPlots(const QStringList &plots)
    {
        useDepartment();
        w->mnuDatei->member(3)->trigger();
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
        EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral("Import beendet!"));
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

    useDepartment();
    w->mnuDatei->member(3)->trigger();
    QCoreApplication::processEvents();
    auto *dialog = w->findChild<FrmdbAuswahl *>();
    ASSERT_NE(dialog, nullptr);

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
        imported = scriptedDialogs().prompts().last() == QStringLiteral("Import beendet");
        QTest::mouseClick(textImport.pbtEnde, Qt::LeftButton);
        return 0;
    });
    QTest::mouseClick(dialog->OptdbQuelle->member(2), Qt::LeftButton);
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
}

TEST_F(ImportScenario, CompanyInventory)
{
    GTEST_SKIP() << "waits for the import dialog FrmdbAuswahl, which opens BI-Daten";
}

TEST_F(ImportScenario, Deletion)
{
    importPlots({muehlhalde, kreuzbuehl});
    ASSERT_EQ(rowsOf("Feld", muehlhalde), 1);

    // "Daten löschen": both imported fields gathered, confirmed and deleted.
    scriptedDialogs().answerModal([this](QWidget &window) {
        auto &dialog = dynamic_cast<FrmEntfernen &>(window);
        dialog.show();
        choose(*dialog.sdcVFL, muehlhalde);
        choose(*dialog.sdcVFL, kreuzbuehl);
        QTest::mouseClick(dialog.CommBestaetigen, Qt::LeftButton);
        EXPECT_TRUE(dialog.CommEntfernen->isEnabled());
        scriptedDialogs().answerMsgBox(vbOK);
        QTest::mouseClick(dialog.CommEntfernen, Qt::LeftButton);
        return 0;
    });
    w->mnuDatei->member(4)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral("Daten entfernt!"));
    for (const char *table : fieldTables) {
        EXPECT_EQ(rowsOf(table, muehlhalde), 0) << table;
        EXPECT_EQ(rowsOf(table, kreuzbuehl), 0) << table;
    }
    // The demo fields stay.
    EXPECT_EQ(rowsOf("Feld", mixedForestKey), 1);
}

} // namespace
