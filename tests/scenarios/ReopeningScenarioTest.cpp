// Opening fields one after another in one program: every run stores what a new start of the program
// stores from the same files, whatever was opened and computed before; an opening that is refused leaves
// no field loaded.
#include "ScenarioSupport.h"

#include "common/FreshProcess.h"
#include "foundation/ErrorTrap.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>

namespace {

const QStringList mixedForestSpecies = {"BAh", "Bu", "Es", "Fi", "Ta"};
const QStringList selectionForestSpecies = {"Fi", "Ta", "Bu"};

// Every row of every table of the working database, sorted per table; reals with all their digits.
QString workingTablesText()
{
    Connection c;
    c.setDatabasePath(programFile(dbtZEFFileName));
    c.open();
    QString text;
    Recordset tables;
    tables.open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                               "'sqlite%' ORDER BY name"),
                c);
    for (; !tables.eof(); tables.moveNext()) {
        const QString table = tables[u"name"].toText();
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM \"%1\"").arg(table), c);
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const SqlValue v = rs.field(i).value();
                cells.append(v.type() == SqlValue::Type::Real ? QString::number(v.real(), 'g', 17)
                                                              : v.displayText());
            }
            rows.append(cells.join(u'|'));
        }
        rows.sort();
        text += QStringLiteral("%1 (%2)\n").arg(table).arg(rows.size()) + rows.join(u'\n') + u'\n';
    }
    return text;
}

class ReopeningScenario : public Scenario
{
protected:
    void placeFiles() override
    {
        // A child process starts on the files the parent left.
        if (const QString from = freshProcessInput(); !from.isEmpty())
            copyFiles(from, folder.path());
        else
            Scenario::placeFiles();
    }

    static void copyFiles(const QString &from, const QString &to)
    {
        const QDir source(from);
        for (const QString &name : source.entryList(QDir::Files)) {
            QFile::remove(QDir(to).filePath(name));
            ASSERT_TRUE(QFile::copy(source.filePath(name), QDir(to).filePath(name))) << name.toStdString();
        }
    }

    // The mixed forest with all its species: the stand development (view 1), then the equilibrium
    // curve; the working tables after each.
    QString openMixedForestAndRun()
    {
        QString text;
        openField(mixedForestKey, mixedForestSpecies);
        for (int view : {1, 5}) {
            menuBSA(view);
            run();
            text += QStringLiteral("== view %1\n").arg(view) + workingTablesText();
        }
        return text;
    }
};

// Run by the next test in a process of its own, on the files the parent left.
TEST_F(ReopeningScenario, FreshProcessOpensTheMixedForest)
{
    if (!inFreshProcess())
        GTEST_SKIP() << "runs as a child process of ReopeningScenario.RunsStoreWhatAFreshProgramStores";
    writeFreshProcessResult(openMixedForestAndRun());
}

TEST_F(ReopeningScenario, RunsStoreWhatAFreshProgramStores)
{
    // What the program opened and computed before the mixed forest is opened (again).
    struct Case
    {
        const char *name;
        bool openSelectionForest;
    };
    const Case cases[] = {{"the same field twice", false}, {"A, B, then A again", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openMixedForestAndRun());
        if (c.openSelectionForest) {
            openField(selectionForestKey, selectionForestSpecies);
            menuBSA(5);
            run();
        }
        QTemporaryDir files;
        ReopeningScenario::copyFiles(folder.path(), files.path());

        const QString again = openMixedForestAndRun();
        const QString fresh = resultOfFreshProcess(
            QStringLiteral("ReopeningScenario.FreshProcessOpensTheMixedForest"), files.path());
        ASSERT_FALSE(fresh.isEmpty());
        EXPECT_TRUE(again.contains(QStringLiteral("Matrix (95)\n"))) << "19 classes of 5 species";
        const QString difference = firstDifference(again, fresh);
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

TEST_F(Scenario, ARefusedOpeningLeavesNoFieldToRunOn)
{
    // Why the opening is refused: the working database locked while the field is copied into it, or a
    // read of the opening that fails and that the user leaves (the project's height table is gone).
    struct Case
    {
        const char *name;
        std::int32_t error;
        std::function<void()> refuse;
        std::function<void()> repair;
    };
    Connection project;
    project.setDatabasePath(programFile(dbZEFFileName));
    project.open();
    sqlite3 *other = nullptr;
    const Case cases[] = {
        {"working database locked", dbErr::Locked,
         [&] {
             ASSERT_EQ(sqlite3_open(programFile(dbtZEFFileName).toUtf8().constData(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&] {
             sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
        {"a read left", dbErr::NoTable,
         [&] { project.execute(QStringLiteral("ALTER TABLE HoehenNum RENAME TO HoehenNumWeg")); },
         [&] { project.execute(QStringLiteral("ALTER TABLE HoehenNumWeg RENAME TO HoehenNum")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stand tables and the curve: a run would find their flags in the window's working copies.
        openField(mixedForestKey, mixedForestSpecies);
        menuBSA(1);
        run();
        menuBSA(5);
        run();
        Connection working;
        working.setDatabasePath(programFile(dbtZEFFileName));
        working.open();
        const QStringList stands = sortedRows(working, QStringLiteral("SELECT * FROM Bestand"));
        ASSERT_EQ(stands.size(), 246);

        // The field again, refused.
        w->mnuDatei->member(fileMenu::Open)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, mixedForestKey));
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        c.refuse();
        const qsizetype prompts = scriptedDialogs().prompts().size();
        scriptedDialogs().setLenientMsgBoxes(true); // the transfer's own message
        scriptedDialogs().answerError(Trap::Leave);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        scriptedDialogs().setLenientMsgBoxes(false);
        c.repair();
        ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
        EXPECT_EQ(scriptedDialogs().errors()[0].number, c.error);
        scriptedDialogs().clearErrors();
        EXPECT_TRUE(dialog.isVisible()) << "open for another try";
        EXPECT_FALSE(
            scriptedDialogs().prompts().mid(prompts).contains(QStringLiteral(" Daten eingelesen !")));
        dialog.CommCancel_Click();

        // As before the first opening: no field, no result, the commands that need them off.
        const auto expectNoField = [&] {
            EXPECT_FALSE(gStatusFlags.bFeldGeladen);
            EXPECT_FALSE(gStatusFlags.bBasDatOK || gStatusFlags.bPlwOK || gStatusFlags.bNTZOK);
            EXPECT_FALSE(w->mnuBSAAnalyse->menuAction()->isEnabled());
            EXPECT_FALSE(w->mnuNTZPlanung->isEnabled());
            EXPECT_FALSE(w->mnuErgebnis->menuAction()->isEnabled());
            for (int key : {6, 7})
                EXPECT_FALSE(w->Toolbar1->buttonEnabled(key)) << key;
            EXPECT_TRUE(w->PicEinstellen->isHidden());
            EXPECT_TRUE(sortedRows(working, QStringLiteral("SELECT * FROM Bestand")) == stands);
        };
        expectNoField();

        // Each run command, reached all the same (a click the menus no longer offer, the run button).
        for (const int view : structureView::all) {
            SCOPED_TRACE(view);
            w->mnuBSA_Click(std::int16_t(view));
            expectNoField();
        }
        w->mnuNTZPlanung_Click();
        expectNoField();
        for (const char *key : {"BSA", "UbFg"}) {
            SCOPED_TRACE(key);
            w->Toolbar1_ButtonClick(QString::fromLatin1(key));
            expectNoField();
        }
        scriptedDialogs().answerMsgBox();
        w->CommBerechnen_Click();
        EXPECT_EQ(scriptedDialogs().prompts().last().toStdString(),
                  " Es ist kein Feld geöffnet. Bitte zuerst ein Feld öffnen (\"Datei öffnen...\") !");
        expectNoField();
    }
}

} // namespace
