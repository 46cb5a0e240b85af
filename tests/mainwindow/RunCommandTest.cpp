// The run command of the main window: the order of checks and computations by planning mode and data
// source, the commit of the working copies and the class grid of the field.
#include "mainwindow/MDIFormZEF.h"
#include "platform/VbTypes.h"
#include "runs/RunComputations.h"

#include "common/GlobalState.h"
#include "evaluation/StructureAnalysis.h"
#include "foundation/ClassLimit.h"
#include "foundation/DataEnv1.h"
#include "foundation/EntriesOnScreen.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MenuControl.h"
#include "foundation/ModDatManag.h"
#include "foundation/StructureEntries.h"
#include "platform/Connection.h"
#include "platform/Conversions.h"
#include "platform/DatabaseErrors.h"
#include "platform/MousePointer.h"
#include "platform/ProgramInfo.h"
#include "platform/windows/Controls.h"

#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

namespace {

// Lists of calls as readable text in failures.
std::string joined(const QStringList &calls)
{
    return calls.join(QStringLiteral(", ")).toStdString();
}

// What a stand-in does when called: sets the counter, changes the records.
using Effect = std::function<void(std::int16_t &ErrIn)>;
using Effects = std::map<QString, Effect>;

// One log of everything the run calls, in order.
struct RunLog
{
    QStringList calls;
    Effects effects;
    // The pointer while the run was in its checks and computations.
    std::vector<MousePointerShape> pointers;

    void record(const QString &name, std::int16_t &ErrIn)
    {
        calls << name;
        pointers.push_back(mousePointer());
        if (auto it = effects.find(name); it != effects.end())
            it->second(ErrIn);
    }
    void record(const QString &name)
    {
        std::int16_t ignored = 0;
        record(name, ignored);
    }
};

// The computations and the redraw, recorded; `real` names those that run as the program runs them.
class RecordedComputations final : public RunComputations
{
public:
    RecordedComputations(RunLog &log, QStringList real = {})
        : m_log(log)
        , m_real(std::move(real))
    {
        setRunComputations(this);
    }
    ~RecordedComputations() override { setRunComputations(nullptr); }

    void FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn) override
    {
        if (m_real.contains(QStringLiteral("FnBSAnalyse")))
            RunComputations::FnBSAnalyse(yGraphDat, ErrIn);
        m_log.record(QStringLiteral("FnBSAnalyse"), ErrIn);
    }
    void zPlwModellEstimation() override { m_log.record(QStringLiteral("zPlwModellEstimation")); }
    void BIDatBerechnen(std::int16_t &ErrIn) override
    {
        m_log.record(QStringLiteral("BIDatBerechnen"), ErrIn);
    }
    void wm_PlwkSimulation(std::int16_t &ErrIn) override
    {
        m_log.record(QStringLiteral("wm_PlwkSimulation"), ErrIn);
    }
    void SubNTZBerechnen(std::int16_t &ErrIn) override
    {
        m_log.record(QStringLiteral("SubNTZBerechnen"), ErrIn);
    }
    void GraphikTitel() override { m_log.record(QStringLiteral("GraphikTitel")); }
    void GraphikAktualisieren(VbArray2<xyDat> &xGraphDat, VbArray2<ldbPlw> &, VbArray2<ldbNTZ> &) override
    {
        redrawnPoints = xGraphDat.isAllocated() ? xGraphDat.UBound(2) : -1;
        m_log.record(QStringLiteral("GraphikAktualisieren"));
    }

    int redrawnPoints = -1;

private:
    RunLog &m_log;
    QStringList m_real;
};

// The main window with its checks recorded.
class RunWindow : public MDIFormZEF
{
public:
    // Its checks are stand-ins that read no panel: the entries committed are those on screen.
    explicit RunWindow(RunLog &log)
        : m_log(log)
    {
        removeEntriesOnScreenReader(this);
    }

    void GenParameterCheck(std::int16_t &ErrIn) override
    {
        ErrIn = 0;
        m_log.record(QStringLiteral("GenParameterCheck"), ErrIn);
    }
    void GenParameterFolge() override { m_log.record(QStringLiteral("GenParameterFolge")); }
    void BSAParameterCheck(std::int16_t &ErrIn) override
    {
        ErrIn = 0;
        m_log.record(QStringLiteral("BSAParameterCheck"), ErrIn);
    }
    void PlwParameterCheck(std::int16_t &ErrIn) override
    {
        m_log.record(QStringLiteral("PlwParameterCheck"), ErrIn);
    }
    void PLWParameterFolge() override { m_log.record(QStringLiteral("PLWParameterFolge")); }
    void NTZParameterCheck(std::int16_t &ErrIn) override
    {
        m_log.record(QStringLiteral("NTZParameterCheck"), ErrIn);
    }
    void NTZParameterFolge() override { m_log.record(QStringLiteral("NTZParameterFolge")); }
    void PlwkZielvorgabeUpdate() override { m_log.record(QStringLiteral("PlwkZielvorgabeUpdate")); }

private:
    RunLog &m_log;
};

// The menu state routine, recorded at its first step and passed on to the window.
class RecordedMenus final : public MenuControls
{
public:
    RecordedMenus(RunLog &log, MenuControls &window)
        : m_log(log)
        , m_window(window)
    {
        setMenuControls(this);
    }
    ~RecordedMenus() override { setMenuControls(&m_window); }

    void setCommDarstellenVisible(bool visible) override
    {
        m_log.record(QStringLiteral("MenuControl"));
        m_window.setCommDarstellenVisible(visible);
    }
    bool isFrameTZVisible() const override { return m_window.isFrameTZVisible(); }
    void setFrameTZVisible(bool visible) override { m_window.setFrameTZVisible(visible); }
    void setMenuEnabled(Menu menu, bool enabled) override { m_window.setMenuEnabled(menu, enabled); }
    void setMnuDateiEnabled(int index, bool enabled) override { m_window.setMnuDateiEnabled(index, enabled); }
    void setToolbarButtonEnabled(int position, bool enabled) override
    {
        m_window.setToolbarButtonEnabled(position, enabled);
    }

private:
    RunLog &m_log;
    MenuControls &m_window;
};

// Message boxes in the same log, answered by the scripted service.
class RecordedDialogs final : public ForwardedDialogs
{
public:
    explicit RecordedDialogs(RunLog &log)
        : m_log(log)
    { }

    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        m_log.calls << QStringLiteral("MsgBox ") + prompt;
        return ForwardedDialogs::msgBox(prompt, buttons, title);
    }

private:
    RunLog &m_log;
};

// A window with its run recorded; the field 'Drei' (three species, three surveys) is open in the
// records, without a working database (an empty one in memory takes the unit of the run's results).
struct RecordedRun
{
    RunLog log;
    RunWindow window {log};
    RecordedComputations computations;
    RecordedMenus menus {log, window};
    RecordedDialogs messages {log};

    explicit RecordedRun(QStringList real = {})
        : computations(log, std::move(real))
    {
        DataEnv1.ConndbtZEF.openInMemory();
        gBestand.KeyFeld = QStringLiteral("Drei");
        gBestand.nBArt = 3;
        const char *species[] = {"Fi", "Ta", "Bu"};
        for (int i = 1; i <= 3; ++i)
            gBestand.KeyBArt(i) = QString::fromLatin1(species[i - 1]);
        gBestand.nAufn = 3;
        gBestand.AufnDatum(1) = DateSerial(1985, 6, 1);
        gBestand.AufnDatum(2) = DateSerial(1990, 7, 1);
        gBestand.AufnDatum(3) = DateSerial(2000, 6, 1);
        gStatusFlags.bFeldGeladen = vbTrue;
        window.xStatusFlags = gStatusFlags;
        // The class grid stays as it is: no working database is needed.
        window.xStatusFlags.bStufFest = vbTrue;
        window.xProgSet.KeyiModell = planningMode::StructureAnalysis;
        window.xProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
        window.xProgSet.AuswertModus = analysisMode::MainSpeciesSurveys;
    }
};

const QString noData = QStringLiteral("MsgBox Keine genügende Daten vorhanden");

Effect setsCounter(std::int16_t value)
{
    return [value](std::int16_t &ErrIn) { ErrIn = value; };
}

TEST(RunCommand, DispatchByModeSourceAndFlags)
{
    struct Case
    {
        const char *name;
        planningMode::Mode KeyiModell;
        surveyKind::Kind AufnahmeStatus;
        std::int16_t bPlwKurve;
        analysisMode::Mode AuswertModus;
        std::int16_t bBasDatOK;
        std::int16_t planComputed; // a plan of the entry this run commits
        Effects effects;
        QStringList calls; // after the general checks
    };
    const QStringList redraw = {"MenuControl", "GraphikTitel", "GraphikAktualisieren"};
    const QStringList structureChecks = {"BSAParameterCheck"};
    const QStringList curveChecks = {"BSAParameterCheck", "PlwParameterCheck", "PLWParameterFolge"};
    const QStringList harvestChecks
        = {"PlwParameterCheck", "PLWParameterFolge", "NTZParameterCheck", "NTZParameterFolge"};
    const Case cases[] = {
        {"structure analysis",
         planningMode::StructureAnalysis,
         surveyKind::PlotSurveys,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {},
         structureChecks + QStringList {"FnBSAnalyse"} + redraw},
        {"analysis error",
         planningMode::StructureAnalysis,
         surveyKind::PlotSurveys,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {{"FnBSAnalyse", setsCounter(1)}},
         structureChecks + QStringList {"FnBSAnalyse"}},
        {"curve",
         planningMode::StructureAnalysis,
         surveyKind::PlotSurveys,
         vbTrue,
         analysisMode::OneSurvey,
         0,
         0,
         {},
         curveChecks + QStringList {"zPlwModellEstimation"} + redraw},
        {"curve, too little data",
         planningMode::StructureAnalysis,
         surveyKind::PlotSurveys,
         vbTrue,
         analysisMode::TooFewData,
         0,
         0,
         {},
         curveChecks + QStringList {noData} + redraw},
        {"inventory",
         planningMode::StructureAnalysis,
         surveyKind::CompanyInventory,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {},
         structureChecks + QStringList {"BIDatBerechnen", "FnBSAnalyse"} + redraw},
        {"inventory, base data fail",
         planningMode::StructureAnalysis,
         surveyKind::CompanyInventory,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {{"BIDatBerechnen", setsCounter(1)}},
         structureChecks + QStringList {"BIDatBerechnen"}},
        {"inventory curve",
         planningMode::StructureAnalysis,
         surveyKind::CompanyInventory,
         vbTrue,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {},
         curveChecks + QStringList {"BIDatBerechnen", "wm_PlwkSimulation"} + redraw},
        {"inventory curve, base data there",
         planningMode::StructureAnalysis,
         surveyKind::CompanyInventory,
         vbTrue,
         analysisMode::MainSpeciesSurveys,
         vbTrue,
         0,
         {},
         curveChecks + QStringList {"wm_PlwkSimulation"} + redraw},
        {"inventory curve, too little data",
         planningMode::StructureAnalysis,
         surveyKind::CompanyInventory,
         vbTrue,
         analysisMode::TooFewData,
         vbTrue,
         0,
         {},
         curveChecks + QStringList {noData} + redraw},
        {"harvest plan",
         planningMode::HarvestPlanning,
         surveyKind::PlotSurveys,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {},
         harvestChecks + QStringList {"zPlwModellEstimation", "SubNTZBerechnen"} + redraw},
        {"harvest plan computed",
         planningMode::HarvestPlanning,
         surveyKind::PlotSurveys,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         vbTrue,
         {},
         harvestChecks + redraw},
        {"harvest plan stopped",
         planningMode::HarvestPlanning,
         surveyKind::PlotSurveys,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {{"SubNTZBerechnen", setsCounter(1)}},
         harvestChecks + QStringList {"zPlwModellEstimation", "SubNTZBerechnen"}},
        {"inventory harvest plan, simulation fails",
         planningMode::HarvestPlanning,
         surveyKind::CompanyInventory,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {{"wm_PlwkSimulation", setsCounter(1)}},
         harvestChecks + QStringList {"BIDatBerechnen", "wm_PlwkSimulation"}},
        {"inventory harvest plan, base data fail",
         planningMode::HarvestPlanning,
         surveyKind::CompanyInventory,
         0,
         analysisMode::MainSpeciesSurveys,
         0,
         0,
         {{"BIDatBerechnen", setsCounter(1)}},
         harvestChecks + QStringList {"BIDatBerechnen"}},
        {"inventory harvest plan on base data computed before",
         planningMode::HarvestPlanning,
         surveyKind::CompanyInventory,
         0,
         analysisMode::MainSpeciesSurveys,
         vbTrue,
         0,
         {},
         harvestChecks + QStringList {"wm_PlwkSimulation", "SubNTZBerechnen"} + redraw},
        {"harvest plan, too little data",
         planningMode::HarvestPlanning,
         surveyKind::PlotSurveys,
         0,
         analysisMode::TooFewData,
         0,
         0,
         {},
         harvestChecks + QStringList {noData} + redraw},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobalState();
        RecordedRun run;
        run.log.effects = c.effects;
        run.window.xProgSet.KeyiModell = c.KeyiModell;
        run.window.xProgSet.AufnahmeStatus = c.AufnahmeStatus;
        run.window.xProgSet.bPlwKurve = c.bPlwKurve;
        run.window.xProgSet.AuswertModus = c.AuswertModus;
        run.window.xStatusFlags.bBasDatOK = c.bBasDatOK;
        run.window.xPlanParameter.iAnsicht = resultView::View(c.KeyiModell);
        if (c.planComputed) {
            // A plan computed for the entry this run commits.
            run.window.cParamatertake();
            PlanResult plan;
            plan.entry = gOpenField.planEntry;
            gOpenField.planResult = plan;
        }
        giPrognAktuell = 3;
        run.window.FrameBArt->setEnabled(false);
        const bool completes = c.calls.endsWith(QStringLiteral("GraphikAktualisieren"));
        if (c.calls.contains(noData))
            scriptedDialogs().answerMsgBox();

        run.window.CommBerechnen_Click();

        QStringList expected {"GenParameterCheck", "GenParameterFolge"};
        if (c.KeyiModell == planningMode::HarvestPlanning)
            expected.prepend(QStringLiteral("PlwkZielvorgabeUpdate"));
        EXPECT_EQ(joined(run.log.calls), joined(expected + c.calls));
        if (c.calls.contains(noData)) {
            EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly | vbExclamation);
        }
        // Every way out leaves the pointer the run found; inside, the hourglass shows.
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
        for (MousePointerShape shape : run.log.pointers)
            EXPECT_EQ(shape, MousePointerShape::Hourglass);
        EXPECT_EQ(run.window.FrameBArt->isEnabled(), completes);
        EXPECT_EQ(giPrognAktuell, completes && c.KeyiModell == planningMode::HarvestPlanning ? 1 : 3);
    }
}

TEST(RunCommand, AnErrorOfAComputationGoesToTheErrorWindow)
{
    for (int choice : {Trap::Next, Trap::Leave}) {
        SCOPED_TRACE(choice);
        resetGlobalState();
        RecordedRun run;
        run.log.effects[QStringLiteral("FnBSAnalyse")] = [](std::int16_t &) { raiseError(11); };
        scriptedDialogs().answerError(choice);
        run.window.ZEFBerechnen();
        ASSERT_FALSE(scriptedDialogs().errors().empty());
        EXPECT_EQ(scriptedDialogs().errors().back().procedure, QStringLiteral("ZEFBerechnen"));
        // Going on runs the steps after the failing one; leaving ends the run there.
        EXPECT_EQ(run.log.calls.contains(QStringLiteral("GraphikAktualisieren")), choice == Trap::Next);
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    }
}

// A structure run that comes to its end leaves its result with the entry committed for it; one stopped on
// the way leaves the result before with that one's entry (shown for it, not for another); one that ends
// with its message leaves no result for its entry.
TEST(RunCommand, AStructureRunLeavesItsResultWithTheEntryItWasComputedFrom)
{
    const auto computes = [](double value) {
        return [value](std::int16_t &) {
            gBSAWerte.ReDim(0, 1, 0, 1);
            gBSAWerte(1, 1) = value;
        };
    };
    const auto stopsHalfWay = [](std::int16_t &) {
        gBSAWerte(1, 1) = 2.0;
        raiseError(11);
    };
    const struct
    {
        const char *name;
        bool otherEntry;
        Effect effect;
        bool stops; // at an error, the user leaving the run there
        ShownResultState state;
        double shown; // what the result holds
    } cases[] = {
        {"the same entry, computed again", false, computes(3.0), false, ShownResultState::Current, 3.0},
        {"the same entry, stopped on the way", false, stopsHalfWay, true, ShownResultState::Current, 1.0},
        {"another entry, stopped on the way", true, stopsHalfWay, true, ShownResultState::Stale, 1.0},
        {"another entry, ended with its message", true, setsCounter(1), false, ShownResultState::Missing,
         0.0},
        {"another entry, computed", true, computes(3.0), false, ShownResultState::Current, 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobalState();
        RecordedRun run;
        run.window.xProgSet.bxInHektar = vbTrue;
        run.log.effects[QStringLiteral("FnBSAnalyse")] = computes(1.0);
        run.window.ZEFBerechnen();
        ASSERT_EQ(structureResultState(gOpenField.structure, gOpenField.structureEntry),
                  ShownResultState::Current);

        if (c.otherEntry)
            run.window.xProgSet.bxInHektar = vbFalse;
        run.log.effects[QStringLiteral("FnBSAnalyse")] = c.effect;
        scriptedDialogs().setLenientMsgBoxes(true);
        if (c.stops)
            scriptedDialogs().answerError(Trap::Leave);
        run.window.ZEFBerechnen();
        EXPECT_EQ(structureResultState(gOpenField.structure, gOpenField.structureEntry), c.state);
        EXPECT_EQ(gBSAWerte.isAllocated() ? gBSAWerte(1, 1) : 0.0, c.shown);
        EXPECT_EQ(gOpenField.structureEntry.settings.bxInHektar, c.otherEntry ? vbFalse : vbTrue)
            << "committed";
    }
    scriptedDialogs().clearErrors();
}

TEST(RunCommand, EachRunMayTellOnceThatItHoldsTheClassCount)
{
    RecordedRun run;
    run.log.effects[QStringLiteral("FnBSAnalyse")] = [](std::int16_t &) {
        limitClassCount(41);
        limitClassCount(45);
    };
    scriptedDialogs().answerMsgBox();
    scriptedDialogs().answerMsgBox();
    run.window.ZEFBerechnen();
    run.window.ZEFBerechnen();
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList(2, QStringLiteral("Mehr als 40 BHD-Stufen - es wird bis Stufe 40 gerechnet !")));
}

TEST(RunCommand, DefaultComputationsRunTheEquilibriumCurve)
{
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    gBestand.nStuf = 31;
    gFniR.ReDim(0, 3);
    gBArtVolDat.ReDim(0, 3);
    gStatusFlags.bMassenOK = vbTrue; // basal-area reference: no volumes needed
    gPlanParameter.gwBezug = stockReference::BasalArea;
    scriptedDialogs().setLenientMsgBoxes(true);
    runComputations().zPlwModellEstimation();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(curveIsCurrent());
    resetDataEnvironment();
}

TEST(RunCommand, ACheckErrorStopsBeforeTheCommit)
{
    struct Case
    {
        const char *name;
        planningMode::Mode KeyiModell;
        std::int16_t bPlwKurve;
        QString failing;
        QStringList calls;
    };
    const Case cases[] = {
        {"general", planningMode::StructureAnalysis, 0, "GenParameterCheck", {"GenParameterCheck"}},
        {"structure",
         planningMode::StructureAnalysis,
         surveyKind::None,
         "BSAParameterCheck",
         {"GenParameterCheck", "GenParameterFolge", "BSAParameterCheck"}},
        // The curve targets are checked whatever the structure check found.
        {"structure with curve",
         planningMode::StructureAnalysis,
         vbTrue,
         "BSAParameterCheck",
         {"GenParameterCheck", "GenParameterFolge", "BSAParameterCheck", "PlwParameterCheck"}},
        // A refused target box is told once: the stored targets are not checked after it.
        {"curve targets",
         planningMode::HarvestPlanning,
         surveyKind::None,
         "PlwParameterCheck",
         {"PlwkZielvorgabeUpdate", "GenParameterCheck", "GenParameterFolge", "PlwParameterCheck"}},
        {"harvest targets",
         planningMode::HarvestPlanning,
         surveyKind::None,
         "NTZParameterCheck",
         {"PlwkZielvorgabeUpdate", "GenParameterCheck", "GenParameterFolge", "PlwParameterCheck",
          "PLWParameterFolge", "NTZParameterCheck"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobalState();
        RecordedRun run;
        run.log.effects[c.failing] = [](std::int16_t &ErrIn) {
            ErrIn = 1;
            gBestand.nSTK = 7; // a check writes this one directly
        };
        run.window.xProgSet.KeyiModell = c.KeyiModell;
        run.window.xProgSet.bPlwKurve = c.bPlwKurve;
        run.window.xAnalyseWahl.BSAIndex = structureView::Diameter;
        run.window.xPlanParameter.Zeitraum = 10;
        const GenProgamControlSet progSet = gProgSet;
        const StatusFlags flags = gStatusFlags;
        const BestandStruktur choices = gAnalyseWahl;
        const PlwNTZParameter plan = gPlanParameter;

        run.window.ZEFBerechnen();

        EXPECT_EQ(joined(run.log.calls), joined(c.calls));
        EXPECT_EQ(gProgSet, progSet);
        EXPECT_EQ(gStatusFlags, flags);
        EXPECT_EQ(gAnalyseWahl, choices);
        EXPECT_EQ(gPlanParameter, plan);
        EXPECT_EQ(gBestand.nSTK, 7);
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    }
}

// Typed as on the desktop (the test runs under a German, a US and the C locale): a comma and a point are
// the decimal separator, and a box in use whose text is no number stops the run before anything reads
// the panels, naming the text. A box not in use (disabled) is not read and stops nothing.
TEST(RunCommand, TypedNumbersAndATextThatIsNoNumber)
{
    QLocale::setDefault(programLocaleFor(QLocale::system()));
    RecordedRun run;
    MDIFormZEF &w = run.window;
    w.show();
    const QString refused
        = QStringLiteral("MsgBox „1.234,5“ ist keine Zahl. Bitte nur Ziffern und höchstens "
                         "ein Komma oder einen Punkt als Dezimaltrennzeichen eingeben, ohne "
                         "Tausendertrennzeichen.");
    for (TextBox *box : std::initializer_list<TextBox *> {w.TxtDMin, w.TxtbStuf, w.TxtoGrenz, w.TxtZielBHD,
                                                          w.TxtZielGV, w.TxtNTZZBHD, w.TxtNTZZV}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The box's panel shown and the box in use.
        for (QWidget *p = box; p && p != &w; p = p->parentWidget())
            p->setVisible(true);
        for (const bool inUse : {true, false}) {
            box->setEnabled(true);
            box->setText(QString());
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("1.234,5"));
            EXPECT_EQ(box->text(), QStringLiteral("1.234,5")) << "no separator is dropped";
            box->setEnabled(inUse);
            run.log.calls.clear();
            if (inUse)
                scriptedDialogs().answerMsgBox(vbOK);
            w.ZEFBerechnen();
            ASSERT_FALSE(run.log.calls.isEmpty());
            EXPECT_EQ(run.log.calls.front() == refused, inUse) << joined(run.log.calls);
            if (inUse) {
                EXPECT_EQ(run.log.calls.size(), 1) << joined(run.log.calls);
            }
        }
        // A box that takes whole centimetres shows the whole number the run takes, the nearest, a half to
        // the even one; the others keep what was typed.
        const bool wholeCentimetres = box == w.TxtbStuf || box == w.TxtNTZZBHD || box == w.TxtoGrenz;
        const std::pair<QString, QString> typings[]
            = {{"45,5", "46"}, {"45.5", "46"}, {"2,5", "2"}, {"7.25", "7"}, {"12", "12"}};
        for (const auto &[typed, whole] : typings) {
            box->setEnabled(true);
            box->setText(QString());
            QTest::keyClicks(box, typed);
            EXPECT_EQ(box->text(), typed);
            run.log.calls.clear();
            w.ZEFBerechnen();
            EXPECT_TRUE(run.log.calls.contains(QStringLiteral("GenParameterCheck"))) << joined(run.log.calls);
            EXPECT_EQ(box->text(), wholeCentimetres ? whole : typed) << typed.toStdString();
        }
        box->setText(QString());
        box->setEnabled(false);
    }
}

TEST(RunCommand, AfterARunTheCurrentSpeciesSurveyAndPlanParametersFollowTheCommittedRecords)
{
    struct Case
    {
        const char *name;
        std::int16_t bBArtGruppen;
        QString sBArt;
        std::int16_t bAufnAktuell;
        std::int16_t aufnAktuell;
        std::int16_t expectedSpecies;
        std::int16_t expectedSurvey;
    };
    const Case cases[] = {
        {"one species", vbFalse, "Ta", vbFalse, 0, 2, 3},
        {"a key not of the field", vbFalse, "Ki", vbFalse, 0, 9, 3},
        {"keys compare exactly", vbFalse, "ta", vbFalse, 2, 9, 2},
        {"species together", vbTrue, "Bu", vbTrue, 0, 9, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobalState();
        RecordedRun run;
        run.window.xProgSet.bBArtGruppen = c.bBArtGruppen;
        run.window.xProgSet.sBArt = c.sBArt;
        run.window.xProgSet.bAufnAktuell = c.bAufnAktuell;
        giBArtAktuell = 9;
        giAufnAktuell = c.aufnAktuell;
        run.window.ZEFBerechnen();
        EXPECT_EQ(giBArtAktuell, c.expectedSpecies);
        EXPECT_EQ(giAufnAktuell, c.expectedSurvey);
    }

    // Harvest planning with a computed plan: the working copy keeps what the user set, nothing the run
    // derived comes back into it.
    resetGlobalState();
    RecordedRun run;
    run.log.effects[QStringLiteral("SubNTZBerechnen")] = [](std::int16_t &) {
        gRunTargets.ZielGV(1) = 12.5f;
        gCurveDerived.PlwFaktor(1) = 0.9f;
        keepPlanResult();
    };
    run.window.xProgSet.KeyiModell = planningMode::HarvestPlanning;
    run.window.xPlanParameter.iAnsicht = resultView::HarvestPlan;
    run.window.xPlanParameter.Zeitraum = 10;
    const PlwNTZParameter entered = run.window.xPlanParameter;
    run.window.ZEFBerechnen();
    EXPECT_EQ(run.window.xPlanParameter, entered);
    EXPECT_EQ(gPlanParameter.ZielGV(1), 0.0f) << "the committed targets hold what was typed";
    EXPECT_TRUE(planIsCurrent());
}

TEST(RunCommand, CommitTakesTheWorkingCopies)
{
    MDIFormZEF w;
    gBestand.nBArt = 2;
    gBestand.nAufn = 3;
    gBestand.AufnDatum(1) = DateSerial(1985, 6, 1);
    gBestand.AufnDatum(2) = DateSerial(1990, 7, 1);
    gBestand.AufnDatum(3) = DateSerial(2000, 6, 1);

    // Values set outside the window pass into the working copy; a committed flag's True never does.
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    gProgSet.AuswertModus = analysisMode::OtherSpeciesSurveys;
    gProgSet.bHoehenDat = vbTrue;
    gStatusFlags.bFeldGeladen = vbTrue;
    w.xProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    w.xProgSet.KeyiModell = planningMode::StructureAnalysis;
    w.xProgSet.sBArt = QStringLiteral("Ta");
    w.xAnalyseWahl.BSAIndex = structureView::Diameter;
    w.xAnalyseWahl.AufnJahr = 1990;
    w.xPlanParameter.Zeitraum = 15;
    w.cParamatertake();
    EXPECT_EQ(w.xProgSet.AufnahmeStatus, surveyKind::CompanyInventory);
    EXPECT_EQ(w.xProgSet.AuswertModus, analysisMode::OtherSpeciesSurveys);
    EXPECT_EQ(w.xProgSet.bHoehenDat, vbFalse);
    EXPECT_EQ(gProgSet, w.xProgSet);
    EXPECT_EQ(gStatusFlags.bFeldGeladen, vbTrue);
    EXPECT_EQ(gAnalyseWahl, w.xAnalyseWahl);
    EXPECT_EQ(giAufnAktuell, 2);
    EXPECT_EQ(gPlanParameter.Zeitraum, 0); // no curve: the plan parameters stay

    for (std::int16_t year : {1995, 0}) {
        giAufnAktuell = 3;
        w.xAnalyseWahl.AufnJahr = year;
        w.cParamatertake();
        EXPECT_EQ(giAufnAktuell, year == 0 ? 3 : 0) << year;
    }
    w.xProgSet.bPlwKurve = vbTrue;
    w.cParamatertake();
    EXPECT_EQ(gPlanParameter, w.xPlanParameter);

    // A curve computed for the entry committed gives its functions: the working copy never held them.
    CurveResult curve;
    curve.entry = gOpenField.curveEntry;
    curve.PlwKoeff(2).np = 3;
    curve.PlwKoeff(2).coef(2) = -0.05;
    curve.PlwFaktor(2) = 0.8f;
    gOpenField.curveResult = curve;
    w.xPlanParameter.Zeitraum = 20; // no setting of the curve
    w.cParamatertake();
    EXPECT_EQ(gCurveDerived.PlwKoeff(2).np, 3);
    EXPECT_DOUBLE_EQ(gCurveDerived.PlwKoeff(2).coef(2), -0.05);
    EXPECT_FLOAT_EQ(gCurveDerived.PlwFaktor(2), 0.8f);
    EXPECT_EQ(gPlanParameter.Zeitraum, 20);
    EXPECT_TRUE(curveIsCurrent());

    // The height-curve choice clears the working copy's height-curve flag when it changed.
    w.xStatusFlags.bHkurveOK = vbTrue;
    w.BSAChange();
    EXPECT_EQ(w.xStatusFlags.bHkurveOK, vbTrue);
    w.xAnalyseWahl.HkWahl = 1;
    w.BSAChange();
    EXPECT_EQ(w.xStatusFlags.bHkurveOK, vbFalse);
}

// The commit of a harvest planning takes the working copy whole, and what the curve derived from its
// result while that was computed for the committed entry; a curve of other settings gives nothing, as after
// an opening, so that no earlier curve's stocks, functions or target diameters stand for this entry.
TEST(RunCommand, HarvestCommitTakesWhatTheCurrentCurveDerived)
{
    MDIFormZEF w;
    gBestand.nBArt = 2;
    gBestand.nAufn = 3;
    gBestand.AufnDatum(3) = DateSerial(2000, 6, 1);
    w.xProgSet.KeyiModell = planningMode::HarvestPlanning;
    w.xPlanParameter.Zeitraum = 10;
    w.xPlanParameter.ZielGV(2) = 15.0f;
    w.xPlanParameter.ZielBHD(1) = 60.0f;
    w.cParamatertake();
    EXPECT_FALSE(curveIsCurrent()) << "no curve computed yet";

    CurveResult curve;
    curve.entry = gOpenField.curveEntry;
    curve.PlwKoeff(1).imod = 2;
    curve.PlwKoeff(1).np = 3;
    curve.PlwFaktor(1) = 1.25f;
    curve.PlwZielVorrat(3, 2) = 94.9921f;
    curve.PlwZielSumme(3) = 209.131f;
    curve.ZielBHD(1) = 60.0f;
    curve.ZielBHD(2) = 74.0f;
    gOpenField.curveResult = curve;

    for (const bool curveStands : {true, false}) {
        SCOPED_TRACE(curveStands);
        // Another period changes no setting of the curve; another value target does.
        w.xPlanParameter.Zeitraum = 15;
        w.xPlanParameter.ZielGV(2) = curveStands ? 15.0f : 16.0f;
        w.cParamatertake();
        EXPECT_EQ(curveIsCurrent(), curveStands);
        EXPECT_EQ(gPlanParameter.Zeitraum, 15);
        EXPECT_EQ(gCurveDerived.PlwKoeff(1).np, curveStands ? 3 : 0);
        EXPECT_FLOAT_EQ(gCurveDerived.PlwFaktor(1), curveStands ? 1.25f : 0.0f);
        EXPECT_EQ(gCurveDerived.PlwZielVorrat(3, 2), curveStands ? 94.9921f : 0.0f);
        EXPECT_EQ(gCurveDerived.PlwZielSumme(3), curveStands ? 209.131f : 0.0f);
        // The run works to the typed diameter, and to the current curve's own where none is typed.
        EXPECT_EQ(gCurveDerived.ZielBHD(1), 60.0f);
        EXPECT_EQ(gCurveDerived.ZielBHD(2), curveStands ? 74.0f : 0.0f);
        // The entry and the committed plan parameters hold what was typed, never what the curve derived.
        EXPECT_EQ(gPlanParameter, w.xPlanParameter);
        EXPECT_EQ(gOpenField.curveEntry.parameters.ZielBHD(2), 0.0f);
        EXPECT_EQ(gOpenField.curveEntry.parameters.ZielGV(1), 0.0f);
        EXPECT_EQ(w.xPlanParameter.ZielBHD(2), 0.0f);
    }
}

// A plan computed from one survey is not the plan of another: once the survey the plan starts from is
// another (the field's last one), the run plans anew, and a run that plans nothing from it (a start survey
// without trees) leaves the plan before unshown, its views saying that the settings changed.
TEST(RunCommand, APlanOfAnotherStartSurveyIsNotShownAsItsPlan)
{
    const QString changed = QStringLiteral(
        " Diese Darstellung hat nichts zu zeigen: Die Einstellungen wurden seit der letzten Berechnung "
        "geändert. Bitte die Berechnung neu starten.");
    RecordedRun run;
    int plans = 0;
    bool withoutTrees = false;
    run.log.effects[QStringLiteral("SubNTZBerechnen")] = [&](std::int16_t &ErrIn) {
        if (withoutTrees) {
            ErrIn = 1;
            return;
        }
        ++plans;
        keepPlanResult();
    };
    run.window.xProgSet.KeyiModell = planningMode::HarvestPlanning;
    run.window.xPlanParameter.iAnsicht = resultView::HarvestPlan;
    // What the chart asked for says (the recorded run draws nothing to show).
    const auto chartAsked = [&] {
        const qsizetype before = scriptedDialogs().prompts().size();
        scriptedDialogs().answerMsgBox();
        run.window.mnuDarstellen_Click(resultForm::Chart);
        return scriptedDialogs().prompts().mid(before).join(u'|');
    };
    run.window.ZEFBerechnen();
    ASSERT_EQ(plans, 1);
    EXPECT_TRUE(planIsCurrent());

    // The field's last survey is another now, one without trees. The chart of the plan before closes.
    gBestand.AufnDatum(3) = DateSerial(2005, 6, 1);
    withoutTrees = true;
    QPointer<QWidget> chart = new QWidget;
    chart->setObjectName(QStringLiteral("frmOlectra"));
    run.window.ZEFBerechnen();
    EXPECT_TRUE(chart.isNull()) << "the chart of the plan before is closed";
    EXPECT_EQ(run.log.calls.count(QStringLiteral("SubNTZBerechnen")), 2) << "planned from the new survey";
    EXPECT_FALSE(planIsCurrent());
    EXPECT_EQ(chartAsked(), changed);

    // With trees there, the plan is that survey's.
    withoutTrees = false;
    run.window.ZEFBerechnen();
    EXPECT_EQ(plans, 2);
    EXPECT_TRUE(planIsCurrent());
    ASSERT_TRUE(gOpenField.planResult);
    EXPECT_EQ(gOpenField.planResult->startSurvey, DateSerial(2005, 6, 1));
}

TEST(RunCommand, StrengthClassesAndClassGroup)
{
    struct Case
    {
        const char *name;
        classGrouping::Grouping dStufArt; // working copy
        std::int16_t StufAnfang, StufEnd, AufnJahrAnf;
        std::int16_t nSTK;
        std::vector<std::int16_t> limits; // 1 to 4
    };
    // Committed: class groups from 10 to 30; gBestand: the three standard classes.
    const Case cases[] = {
        {"unchanged", classGrouping::ClassGroup, 10, 30, 0, 3, {0, 25, 50, 120}},
        {"strength classes", classGrouping::StrengthClasses, 10, 30, 0, 3, {0, 25, 50, 120}},
        {"another first class", classGrouping::ClassGroup, 14, 30, 0, 1, {14, 30, 0, 120}},
        {"another last class", classGrouping::ClassGroup, 10, 42, 0, 1, {10, 42, 0, 120}},
        {"another survey range", classGrouping::ClassGroup, 10, 30, 1990, 1, {10, 30, 0, 120}},
        {"own limits", classGrouping::OwnLimits, 10, 30, 1990, 3, {0, 25, 50, 120}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobalState();
        MDIFormZEF w;
        gBestand.nSTK = 3;
        const std::int16_t standard[] = {0, 25, 50, 120};
        for (int i = 1; i <= 4; ++i)
            gBestand.STKGrenze(i) = standard[i - 1];
        gAnalyseWahl.dStufArt = classGrouping::ClassGroup;
        gAnalyseWahl.StufAnfang = 10;
        gAnalyseWahl.StufEnd = 30;
        w.xAnalyseWahl = gAnalyseWahl;
        w.xAnalyseWahl.dStufArt = c.dStufArt;
        w.xAnalyseWahl.StufAnfang = c.StufAnfang;
        w.xAnalyseWahl.StufEnd = c.StufEnd;
        w.xAnalyseWahl.AufnJahrAnf = c.AufnJahrAnf;
        if (c.dStufArt == classGrouping::StrengthClasses) {
            // A committed group is replaced by the standard classes.
            gBestand.nSTK = 1;
            gBestand.STKGrenze(1) = 10;
            gBestand.STKGrenze(2) = 30;
        }

        w.STKChange();

        EXPECT_EQ(gBestand.nSTK, c.nSTK);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(gBestand.STKGrenze(i), c.limits[i - 1]) << i;
    }
}

// The class grid through the whole run, on the field 'Drei' whose largest recorded diameters are in
// FlaechenAuswertung.
class RunClassGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
        setLargestDiameters(121.0, 100.0, 50.0);
        gStatusFlags.bFeldGeladen = vbTrue;
        run.window.xStatusFlags = gStatusFlags;
        run.window.xProgSet = gProgSet;
        run.window.xProgSet.KeyiModell = planningMode::StructureAnalysis;
        run.window.xProgSet.AuswertModus = analysisMode::MainSpeciesSurveys;
    }
    void TearDown() override { resetDataEnvironment(); }

    static void setLargestDiameters(double fi, double ta, double bu)
    {
        Connection c;
        c.setDatabasePath(programFile(dbtZEFFileName));
        c.open();
        ASSERT_EQ(sqlite3_exec(c.handle(), "DELETE FROM FlaechenAuswertung", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const std::pair<const char *, double> rows[] = {{"Fi", fi}, {"Ta", ta}, {"Bu", bu}};
        for (const auto &[species, largest] : rows) {
            const QByteArray sql
                = QStringLiteral("INSERT INTO FlaechenAuswertung (KeyFeld, KeyBaumart, KeyAufnahme, "
                                 "DvDfMin, DvDfMax) VALUES ('Drei', '%1', '2000-06-01', 7.0, %2)")
                      .arg(QLatin1String(species))
                      .arg(largest)
                      .toUtf8();
            ASSERT_EQ(sqlite3_exec(c.handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }

    // Runs with the lowest diameter and the class width; true when the run reached the redraw.
    bool runWith(float dMin, std::int16_t width)
    {
        run.log.calls.clear();
        run.window.xProgSet.DMin = dMin;
        run.window.xProgSet.BHDk = width;
        run.window.ZEFBerechnen();
        return run.log.calls.endsWith(QStringLiteral("GraphikAktualisieren"));
    }

    void expectGrid(std::int16_t width, std::int16_t nStuf, double first, float lowerLimit)
    {
        EXPECT_EQ(gBestand.StufBreite, width);
        EXPECT_EQ(gBestand.nStuf, nStuf);
        for (int i = 1; i <= nStuf; ++i)
            EXPECT_DOUBLE_EQ(gBestand.mBHD(i), first + (i - 1) * width) << i;
        for (int i = 1; i <= 3; ++i)
            EXPECT_FLOAT_EQ(gBestand.BArtDMin(i), lowerLimit) << i;
    }

    void planHarvestWithTarget(float target)
    {
        run.window.xProgSet.KeyiModell = planningMode::HarvestPlanning;
        run.window.xPlanParameter.iAnsicht = resultView::HarvestPlan;
        run.window.xPlanParameter.bZielBHDFest = vbTrue;
        run.window.xPlanParameter.ZielBHD(1) = target;
    }

    TempProgramFolder folder;
    RecordedRun run;
};

TEST_F(RunClassGrid, DerivedFromTheLowestDiameterTheWidthAndTheRecordedDiameters)
{
    ASSERT_TRUE(runWith(6.0f, 4));
    expectGrid(4, 31, 6.0, 4.0f); // 6, 10, ..., 126
    EXPECT_DOUBLE_EQ(gBestand.mBHD(31), 126.0);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    // 3 cm classes would need 41: refused after the commit, the 31-class grid intact. The message names
    // what needs them.
    scriptedDialogs().answerMsgBox();
    EXPECT_FALSE(runWith(6.0f, 3));
    EXPECT_EQ(run.log.calls.filter(QStringLiteral("MsgBox")),
              QStringList({QStringLiteral("MsgBox BHD-Stufenbreite zu klein ! Bis zum größten gemessenen "
                                          "Durchmesser von 121 cm wären es 41 BHD-Stufen von 3 cm Breite; "
                                          "höchstens 40 sind möglich.")}));
    EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly);
    EXPECT_EQ(gProgSet.BHDk, 3);
    expectGrid(4, 31, 6.0, 4.0f);
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);

    // A recorded 131.2 cm raises that species' upper limit and the grid with it.
    setLargestDiameters(121.0, 131.2, 50.0);
    ASSERT_TRUE(runWith(6.0f, 4));
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(2), 131.2f);
    expectGrid(4, 34, 6.0, 4.0f);
    // A limit that a run raised for itself (a target diameter, the classes of a long plan's records) is no
    // limit of the field: the next grid is that of the recorded diameters, 131.2 cm in 5 cm classes.
    gBestand.BArtDMax(2) = 166.0f;
    ASSERT_TRUE(runWith(6.0f, 5));
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(2), 131.2f);
    expectGrid(5, 28, 6.0, 3.5f);
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(1), 121.0f);
}

TEST_F(RunClassGrid, DiametersReadInPartStopTheRunWithThePreviousGrid)
{
    ASSERT_TRUE(runWith(6.0f, 4));
    // Ta's 131.2 cm would widen the grid, but another program holds the working database locked when the
    // largest diameters are read, and the user breaks off at its message.
    setLargestDiameters(118.0, 131.2, 50.0);
    lockWorkingDatabaseForOneOpening();
    answerTheLock();
    EXPECT_FALSE(runWith(6.0f, 4));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(lockMessages().size(), 1);
    EXPECT_TRUE(run.log.calls.filter(QStringLiteral("FnBSAnalyse")).isEmpty()) << "nothing computed";
    expectGrid(4, 31, 6.0, 4.0f);
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(2), 100.0f);
}

TEST_F(RunClassGrid, FixedGridIsKeptButWidenedToTheTargetDiameters)
{
    ASSERT_TRUE(runWith(6.0f, 4));
    run.window.xStatusFlags.bStufFest = vbTrue;
    ASSERT_TRUE(runWith(6.0f, 5));
    expectGrid(4, 31, 6.0, 4.0f);

    // A target of 170 cm would need 44 classes: refused, naming the target, grid and upper limits kept,
    // the run stops.
    planHarvestWithTarget(170.0f);
    scriptedDialogs().answerMsgBox();
    EXPECT_FALSE(runWith(6.0f, 4));
    EXPECT_EQ(
        run.log.calls.filter(QStringLiteral("MsgBox")),
        QStringList({QStringLiteral("MsgBox BHD-Stufenbreite zu klein ! Bis zum Zieldurchmesser von 170 cm "
                                    "wären es 44 BHD-Stufen von 4 cm Breite; höchstens 40 sind möglich.")}));
    EXPECT_FALSE(run.log.calls.contains(QStringLiteral("SubNTZBerechnen")));
    expectGrid(4, 31, 6.0, 4.0f);
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(1), 121.0f);

    // 140 cm: 36 classes up to 146.
    planHarvestWithTarget(140.0f);
    ASSERT_TRUE(runWith(6.0f, 4));
    expectGrid(4, 36, 6.0, 4.0f);
    EXPECT_DOUBLE_EQ(gBestand.mBHD(36), 146.0);
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(1), 140.0f);
}

TEST_F(RunClassGrid, NoPositiveLowerLimitLeavesTheGridToTheTargetsAndTheRunGoesOn)
{
    planHarvestWithTarget(140.0f);
    scriptedDialogs().answerMsgBox();
    ASSERT_TRUE(runWith(2.0f, 4)); // lower limits 0
    EXPECT_EQ(run.log.calls.filter(QStringLiteral("MsgBox")),
              QStringList({QStringLiteral("MsgBox Dmax oder Dmin zu klein !")}));
    expectGrid(4, 32, 2.0, 0.0f); // the grid of the recorded diameters
    EXPECT_FLOAT_EQ(gBestand.BArtDMax(1), 121.0f);
    EXPECT_TRUE(run.log.calls.contains(QStringLiteral("SubNTZBerechnen")));
}

// The real structure analysis on the field's trees, with the redraw recorded.
class RealRun : public ::testing::Test
{
protected:
    void TearDown() override { resetDataEnvironment(); }

    void open(const QString &fixture, const QString &key, const QStringList &species,
              structureView::View view)
    {
        openFixtureField(fixture, key, species);
        ZEFModusSet();
        gStatusFlags.bFeldGeladen = vbTrue;
        // Stem numbers need no volumes, and this project database has no volume tables.
        gStatusFlags.bMassenOK = vbTrue;
        w.xStatusFlags = gStatusFlags;
        w.xProgSet = gProgSet;
        w.xProgSet.KeyiModell = planningMode::StructureAnalysis;
        w.xAnalyseWahl.BSAIndex = view;
        w.xAnalyseWahl.BPID = structureParameter::TreeCount;
        w.xAnalyseWahl.dStufArt = classGrouping::StrengthClasses;
        w.xAnalyseWahl.XYScale = axisScale::Variable;
        w.xAnalyseWahl.dStufScale = classScale::Absolute;
        w.xAnalyseWahl.HWert = heightSurveys::Selected;
        MenuControl(); // as after opening the field: no results yet
    }

    TempProgramFolder folder;
    RunLog log;
    MDIFormZEF w;
    RecordedComputations computations {log, {QStringLiteral("FnBSAnalyse")}};
};

TEST_F(RealRun, StructureAnalysisOverDiameterIsComputedAndShown)
{
    open(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"},
         structureView::Diameter);
    w.CommBerechnen->click();
    EXPECT_EQ(joined(log.calls), "FnBSAnalyse, GraphikTitel, GraphikAktualisieren");
    EXPECT_EQ(gStatusFlags.bBasDatOK, vbTrue);
    EXPECT_EQ(w.xStatusFlags, gStatusFlags);
    EXPECT_EQ(giAufnAktuell, 3);
    EXPECT_EQ(gBestand.nStuf, 15); // 4 cm classes from 6 cm up to the largest tree, 55 cm
    EXPECT_GT(computations.redrawnPoints, 0);
    EXPECT_TRUE(w.mnuErgebnis->menuAction()->isEnabled());
    EXPECT_TRUE(w.FrameBArt->isEnabled());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(RealRun, OneSurveyHasNoDevelopmentOverTheYears)
{
    open(QStringLiteral("one_survey"), QStringLiteral("Einzel"), {"Fi", "Ta"}, structureView::CalendarYear);
    scriptedDialogs().answerMsgBox();
    w.CommBerechnen->click();
    EXPECT_EQ(scriptedDialogs().prompts(),
              QStringList(
                  {QStringLiteral("Keine Bestandesentwicklung oder Wechselbeziehung - nur eine Aufnahme)")}));
    EXPECT_EQ(joined(log.calls), "FnBSAnalyse");
    EXPECT_FALSE(w.mnuErgebnis->menuAction()->isEnabled());
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
}

} // namespace
