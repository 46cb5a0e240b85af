// Opening fields one after another in one program: every run stores what a new start of the program
// stores from the same files, whatever was opened and computed before; an opening that is refused keeps the
// field open before while the working database still holds it, or leaves none loaded; a field deleted while
// it is open is open no longer.
#include "ScenarioSupport.h"
#include "foundation/OpenField.h"

#include "common/FreshProcess.h"
#include "foundation/ErrorTrap.h"
#include "import/windows/FrmEntfernen.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <unistd.h>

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

// The working database holds the open field and its results only: opening another field leaves no result
// of the one before, the harvest plan's rows too, which name no field.
TEST_F(ReopeningScenario, AnotherFieldOpenedLeavesNoResultOfTheFieldBefore)
{
    ASSERT_NO_FATAL_FAILURE(openField(selectionForestKey, selectionForestSpecies));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
    ASSERT_NO_FATAL_FAILURE(run());
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(run());
    const auto rows = [](const QString &sql) { return workingQueryRows(sql).toStdString(); };
    ASSERT_NE(rows("SELECT count(*) FROM Nutzung"), "0");

    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, selectionForestSpecies));
    for (const char *table : {"Bestand", "Period", "Matrix", "Gleichgewichtskurve", "Nutzung"})
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), "0") << table;
    // Its own results come as they are computed: the opening hides the settings panel, and the plan is chosen
    // again to be run.
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(rows("SELECT DISTINCT KeyFeld FROM Gleichgewichtskurve"), "'Demo_Bergmischwald'");
    EXPECT_NE(rows("SELECT count(*) FROM Nutzung"), "0");
}

// Why an opening is refused: the working database locked while the field is copied into it (another program
// holds it with BEGIN EXCLUSIVE), or a read of the opening that fails and that the user leaves (the project's
// height table is gone). Either way the user leaves the error ("Prozedur verlassen").
struct Refusal
{
    const char *name;
    std::int32_t error;
    std::function<void()> refuse;
    std::function<void()> repair;
};

class RefusedOpening : public Scenario
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scenario::SetUp());
        project.setDatabasePath(programFile(dbZEFFileName));
        project.open();
    }

    void TearDown() override
    {
        other.reset();
        Scenario::TearDown();
    }

    std::vector<Refusal> refusals()
    {
        return {
            {"working database locked", dbErr::Locked, [this] { other.emplace(programFile(dbtZEFFileName)); },
             [this] { other.reset(); }},
            {"a read left", dbErr::NoTable,
             [this] { project.execute(QStringLiteral("ALTER TABLE HoehenNum RENAME TO HoehenNumWeg")); },
             [this] { project.execute(QStringLiteral("ALTER TABLE HoehenNumWeg RENAME TO HoehenNum")); }},
        };
    }

    // The field chosen with all its species and opened, refused; the error left (another program's lock
    // broken off at its message), then "Abbrechen".
    void openRefused(const QString &key, const Refusal &refusal)
    {
        w->mnuDatei->member(fileMenu::Open)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, key));
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        ASSERT_NO_FATAL_FAILURE(refusal.refuse());
        const qsizetype prompts = scriptedDialogs().prompts().size();
        const qsizetype locks = lockMessages().size();
        const bool lock = refusal.error == dbErr::Locked;
        scriptedDialogs().setLenientMsgBoxes(true); // the transfer's own message
        if (lock)
            answerTheLock();
        else
            scriptedDialogs().answerError(Trap::Leave);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        scriptedDialogs().setLenientMsgBoxes(false);
        refusal.repair();
        EXPECT_EQ(lockMessages().size(), locks + (lock ? 1 : 0));
        ASSERT_EQ(scriptedDialogs().errors().size(), lock ? 0u : 1u);
        if (!lock) {
            EXPECT_EQ(scriptedDialogs().errors()[0].number, refusal.error);
        }
        scriptedDialogs().clearErrors();
        EXPECT_TRUE(dialog.isVisible()) << "open for another try";
        EXPECT_FALSE(
            scriptedDialogs().prompts().mid(prompts).contains(QStringLiteral(" Daten eingelesen !")));
        QTest::mouseClick(dialog.CommCancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible());
    }

    // No field is open, as at a start without one.
    void expectNoField()
    {
        EXPECT_FALSE(gStatusFlags.bFeldGeladen);
        EXPECT_FALSE(gStatusFlags.bBasDatOK || curveIsCurrent() || planIsCurrent());
        expectFieldCommands(false);
        EXPECT_TRUE(w->PicEinstellen->isHidden());
    }

    // The run button says that no field is open, and computes nothing.
    void expectRunRefused()
    {
        const quint32 writes = workingDatabaseWrites();
        scriptedDialogs().answerMsgBox();
        w->CommBerechnen_Click();
        EXPECT_EQ(scriptedDialogs().prompts().last().toStdString(),
                  " Es ist kein Feld geöffnet. Bitte zuerst ein Feld öffnen (\"Datei öffnen...\") !");
        EXPECT_EQ(workingDatabaseWrites(), writes);
        expectNoField();
    }

    // The mixed forest opened and its plan computed.
    void openAndPlan()
    {
        ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, selectionForestSpecies));
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_TRUE(gStatusFlags.bBasDatOK && curveIsCurrent() && planIsCurrent());
    }

    // Whether the commands that need a field are on, as the menus and the tool bar show them.
    void expectFieldCommands(bool on)
    {
        EXPECT_EQ(w->mnuBSAAnalyse->menuAction()->isEnabled(), on);
        EXPECT_EQ(w->mnuNTZPlanung->isEnabled(), on);
        EXPECT_EQ(w->mnuErgebnis->menuAction()->isEnabled(), on);
        for (int key : {6, 7})
            EXPECT_EQ(w->Toolbar1->buttonEnabled(key), on) << key;
    }

    Connection project;
    std::optional<ExclusiveLock> other;
};

// Demo_Plenterwald refused over Demo_Bergmischwald: the mixed forest, which the working database still holds
// whole, stays open as it was, with its settings, its plan shown again and a run on it computing nothing anew.
TEST_F(RefusedOpening, TheFieldBeforeStaysOpenWithItsResults)
{
    for (const Refusal &refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, selectionForestSpecies));
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        // A class width of its own, which the panel shows again.
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, classWidthOption::Typed));
        w->TxtbStuf->setText(QStringLiteral("5"));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_TRUE(gStatusFlags.bBasDatOK && curveIsCurrent() && planIsCurrent());
        const QString tables = workingTablesText();
        const quint32 writes = workingDatabaseWrites();

        ASSERT_NO_FATAL_FAILURE(openRefused(selectionForestKey, refusal));

        EXPECT_TRUE(gStatusFlags.bFeldGeladen);
        EXPECT_EQ(gBestand.KeyFeld, mixedForestKey);
        EXPECT_EQ(gBestand.nBArt, selectionForestSpecies.size());
        EXPECT_EQ(gBestand.StufBreite, 5);
        EXPECT_TRUE(gStatusFlags.bBasDatOK && curveIsCurrent() && planIsCurrent());
        expectFieldCommands(true);
        EXPECT_EQ(workingTablesText(), tables);
        // Its plan shown again, and a run with its settings: nothing to compute.
        ASSERT_NO_FATAL_FAILURE(showTable());
        ASSERT_NE(tableWindow(), nullptr);
        EXPECT_GT(rowsWithValues(*tableWindow()), 0);
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->OptBHDk->value(classWidthOption::Typed));
        EXPECT_EQ(w->TxtbStuf->text(), QStringLiteral("5"));
        const qsizetype prompts = scriptedDialogs().prompts().size();
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_EQ(scriptedDialogs().prompts().mid(prompts).join(u'|').toStdString(), "");
        EXPECT_NE(chartWindow(), nullptr);
        EXPECT_EQ(workingDatabaseWrites(), writes);
        EXPECT_EQ(workingTablesText(), tables);
    }
}

// Before the first opening there is no field to keep: none is loaded, and every run command is refused.
TEST_F(RefusedOpening, TheFirstOpeningRefusedLeavesNoFieldToRunOn)
{
    for (const Refusal &refusal : refusals()) {
        SCOPED_TRACE(refusal.name);
        ASSERT_NO_FATAL_FAILURE(openRefused(mixedForestKey, refusal));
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

// The working database damaged while the program runs (cut to two pages, as a journal from elsewhere
// played back leaves it): the refused opening makes it again empty, so the field before is gone from it and
// none stays open: no plan from memory, no run on tables that are not there.
TEST_F(RefusedOpening, AWorkingDatabaseMadeAgainLeavesNoFieldOpen)
{
    ASSERT_NO_FATAL_FAILURE(openAndPlan());
    const Refusal damaged {
        "working database damaged", dbErr::DiskError,
        [] {
            CloseConnDb(DataEnv1.ConndbtZEF);
            ASSERT_EQ(::truncate(QFile::encodeName(programFile(dbtZEFFileName)).constData(), 2 * 4096), 0);
        },
        [] {}};
    const qsizetype prompts = scriptedDialogs().prompts().size();
    ASSERT_NO_FATAL_FAILURE(openRefused(selectionForestKey, damaged));
    EXPECT_TRUE(scriptedDialogs().prompts().mid(prompts).join(u'|').contains(
        QStringLiteral("leer neu angelegt; bitte das Feld erneut öffnen")));
    expectNoField();
    EXPECT_EQ(gBestand.KeyFeld, QString());
    expectRunRefused();

    // The next opening works as at a start.
    ASSERT_NO_FATAL_FAILURE(openField(selectionForestKey, selectionForestSpecies));
    EXPECT_TRUE(gStatusFlags.bFeldGeladen);
    EXPECT_TRUE(w->mnuBSAAnalyse->menuAction()->isEnabled() && w->mnuNTZPlanung->isEnabled());
}

// "Daten löschen" of another field leaves the open one open; deleting the open field leaves none open, as at
// a start without one: the project database no longer holds it, so nothing is computed or shown of it, and
// the working database keeps nothing of it (its rows and the results of its runs), as an opening empties it.
TEST_F(RefusedOpening, DeletingTheOpenFieldLeavesNoFieldOpen)
{
    // The plot tables and the results of the runs.
    const QStringList workingTables = {"Feld",
                                       "Kollektiv",
                                       "Aufnahme",
                                       "Baum",
                                       "Baumarten",
                                       "FlaechenAuswertung",
                                       "HoehenkurvePara",
                                       "HoehenNum",
                                       "HoehenUnnum",
                                       "Klupp",
                                       "Strichliste",
                                       "DatQuelle",
                                       "BI_Inventur",
                                       "Bestand",
                                       "Period",
                                       "Matrix",
                                       "Gleichgewichtskurve",
                                       "Nutzung"};
    // The tables of the working database that hold rows.
    const auto filledWorkingTables = [&] {
        QStringList filled;
        for (const QString &table : workingTables)
            if (!workingRows(table).isEmpty())
                filled << table;
        return filled;
    };
    const auto deleteField = [&](const QString &key) {
        scriptedDialogs().answerModal([&](QWidget &window) {
            auto &deletion = dynamic_cast<FrmEntfernen &>(window);
            deletion.show();
            choose(*deletion.sdcVFL, key);
            QTest::mouseClick(deletion.CommBestaetigen, Qt::LeftButton);
            scriptedDialogs().answerMsgBox(vbOK);
            QTest::mouseClick(deletion.CommEntfernen, Qt::LeftButton);
            EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral("Daten entfernt!"));
            QTest::mouseClick(deletion.Command3, Qt::LeftButton);
            return 0;
        });
        w->mnuDatei->member(fileMenu::Delete)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(scriptedDialogs().allAnswersUsed());
    };
    ASSERT_NO_FATAL_FAILURE(openAndPlan());
    const QStringList planned = filledWorkingTables();
    for (const QString table : {"Feld", "Baum", "Klupp", "Bestand", "Gleichgewichtskurve", "Nutzung"})
        ASSERT_TRUE(planned.contains(table)) << table.toStdString();
    deleteField(selectionForestKey);
    EXPECT_TRUE(gStatusFlags.bFeldGeladen);
    EXPECT_EQ(gBestand.KeyFeld, mixedForestKey);
    EXPECT_TRUE(planIsCurrent());
    expectFieldCommands(true);
    EXPECT_EQ(filledWorkingTables().join(u' ').toStdString(), planned.join(u' ').toStdString());

    deleteField(mixedForestKey);
    EXPECT_EQ(
        intScalar(project, QStringLiteral("SELECT count(*) FROM Feld WHERE KeyFeld = ?"), {mixedForestKey}),
        0);
    expectNoField();
    EXPECT_EQ(gBestand.KeyFeld, QString());
    EXPECT_EQ(chartWindow(), nullptr);
    EXPECT_EQ(tableWindow(), nullptr);
    EXPECT_EQ(filledWorkingTables().join(u' ').toStdString(), "");
    expectRunRefused();
}

} // namespace
