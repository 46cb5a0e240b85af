// Imports and deletion as a user meets them: the import dialog's data sources, the new field opened
// and evaluated, and the imported fields deleted again.
#include "ScenarioSupport.h"

#include "foundation/ModDatManag.h"
#include "import/FrmEntfernen.h"
#include "import/FrmdbAuswahl.h"
#include "platform/ProgramInfo.h"

#include <QFile>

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

// Each of these goes through the import dialog ("Daten importieren") or the deletion dialog ("Daten
// löschen"), which are not part of the program yet.
TEST_F(ImportScenario, TextImport)
{
    GTEST_SKIP() << "waits for the import dialog FrmdbAuswahl and the text import (frmZefImport)";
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
