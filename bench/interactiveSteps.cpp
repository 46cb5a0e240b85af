// The steps a user waits for on the large invented field (20 000 trees, 10 surveys, 3 species), through
// the main window and the field selection: choosing the field, OK with the transfer, deriving the base
// data, each of the four structure-analysis views, the equilibrium curve and the harvest plan, the table
// window, a chart redrawn, the report saved as text, and the whole road from OK through base data, views,
// curve and plan. Reference: the field's Klupp rows written by one prepared INSERT in one transaction.
// The project's figures (a step under 100 ms, the road under 0.5 s) are reported, not enforced.
//
// Two steps have goals against their floors, each timed in turns with it: the base data
// (FnBasDatBerechnen) at most twice one SQL GROUP BY of the same stand tables on the project database,
// and the first run after opening the field (base data, height curves, view 1) at most 1.5 times the
// prepared insert of the field's Klupp rows. The base data of a field with twice the surveys must grow
// no faster than its rows (at most 1.1 times the preset's time scaled by the rows).
//
// The 10-period plan ("langplan", also run by "plan") of each demo field and of the large field: the
// coefficient simulation, the optimisation and the plan stored (SubNTZBerechnen, each run as the first
// after the user's, with the generator reset, so that every run makes the same plan), against the same
// plan's projections alone (its trial harvests evaluated again: projected and their stock summed), in
// turns; the plan of Demo_Plenterwald at most `longPlanGoal` times its projections. Each plan is also
// timed against the same plan with the upper halves of the vector registers cleared before every call into
// the C library's mathematics (support/LibraryMathCalls.h): at most `penaltyFreeGoal` times that.
//
// "numerik" times each numeric step of the first run and of the 10-period plan on Demo_Plenterwald and the
// large field in the same way: the base data, the height curves of every species, the coefficient
// simulation with its curve fit and the optimiser's search of every period (each on the records it had in
// the plan), and the projections of the plan's trial harvests; a step that calls the library's mathematics
// at most `numericStepGoal` times the step without the penalty. Each plan and step has its calls counted
// once, with those that found the upper halves in use: the bench fails on any such call.
//
// "altschema": on a project database of the earlier schema (tests/fixtures/earlier_project_schema.sql: the
// volume tables without their three indexes), which the program's start gives them, the first run on each
// demo field at most 1.3 times the same run on a new database; the start that builds them is reported.
//
// "speicher" (only when named) opens the field, derives the base data, the curve and the plan 50 times
// and prints the resident memory after the first rounds and the last, and the peak of the rounds (what
// the set-up left with the allocator given back first); it fails when the memory grows after the first
// rounds, or when the peak is above its goal.
//
//     ./build/bench/bench_interactiveSteps
//         [auswahl|grunddaten|ersterlauf|ansichten|kurve|plan|langplan|numerik|ergebnis|weg|altschema|speicher]
#include "support/BenchSupport.h"
#include "support/LibraryMathCalls.h"

#include "charts/windows/FrmSpeichern.h"
#include "database/DemoData.h"
#include "evaluation/BaseData.h"
#include "evaluation/HeightCurves.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunFindings.h"
#include "foundation/SimulatedCoefficients.h"
#include "foundation/StandRecords.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "harvest/HarvestOptimiser.h"
#include "harvest/HarvestTargets.h"
#include "harvest/PlanRecords.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "mainwindow/MDIFormZEF.h"
#include "mainwindow/ProgramWindows.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"
#include "runs/PlanRun.h"
#include "simulation/TransitionSimulation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidgetItem>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double stepFigureMs = 100.0;
constexpr double roadFigureMs = 500.0;
constexpr double baseDataGoal = 2.0;
constexpr double firstRunGoal = 1.5;
// The first run on a demo field at most twice the same run deriving its base data alone.
constexpr double demoFirstRunGoal = 2.0;
// The base data of a field with twice the rows at most this much above twice the time (an exponent of
// about 1.15 at most).
constexpr double linearGoal = 1.1;
constexpr double longPlanGoal = 6.0;
// The first run on a project database of the earlier schema at most this much above a new one.
constexpr double earlierSchemaGoal = 1.3;
// A 10-period plan at most this much above the same plan with the upper halves of the vector registers
// cleared before every call into the C library's mathematics.
constexpr double penaltyFreeGoal = 1.15;
// A numeric step that calls the library's mathematics at most this much above the same step without the
// penalty: where its calls meet the penalty it takes 2.7 to 9 times as long (the base data of the large
// field 1.13 to 1.21 times, which the shared machine's noise reaches too); every such call fails the bench.
constexpr double numericStepGoal = 1.3;
constexpr int longPlanPeriods = 10;
constexpr int memoryRounds = 50;
// Rounds after which the resident memory has settled (the allocator's pools, Qt's caches).
constexpr int settlingRounds = 5;
// Growth after the settling rounds that still counts as none: the allocator's free lists drift.
constexpr long memoryToleranceKiB = 8 * 1024;
// The peak of the 50 rounds: 107 MB before the plans reached 40 classes (measured on such a build, see the
// README), and 10 % on it.
constexpr double memoryPeakGoalMb = 118.0;

// The floor of the base data: the stand tables of every species and survey (trees per class before and
// after the intervention, harvested trees) as one GROUP BY on the project database, whose indexes are
// the plain ones of the project schema. The leaving window of a survey runs from the survey before it
// (excluded) to its own date, as in the derivation.
qint64 standTablesByGroupBy(Connection &project, const QString &key)
{
    const QString sql = QStringLiteral(
        "WITH s AS (SELECT KeyAufnahme, lag(KeyAufnahme) OVER (ORDER BY KeyAufnahme) AS vorher "
        "  FROM Aufnahme WHERE KeyFeld = ?1), "
        "t AS (SELECT b.Baumart AS Baumart, k.KeyAufnahme AS KeyAufnahme, (k.D1 + k.D2) / 20.0 AS d, "
        "  CASE WHEN b.AusscheideGrund IS NOT NULL AND b.AusscheideDatum <= k.KeyAufnahme "
        "  AND (s.vorher IS NULL OR b.AusscheideDatum > s.vorher) "
        "  THEN CAST(b.AusscheideGrund AS INTEGER) ELSE 0 END AS code "
        "  FROM Klupp k JOIN Baum b ON b.KeyFeld = k.KeyFeld AND b.KeyBNr = k.KeyBNr "
        "  JOIN s ON s.KeyAufnahme = k.KeyAufnahme "
        "  WHERE k.KeyFeld = ?1 AND k.D1 IS NOT NULL AND k.D2 IS NOT NULL) "
        "SELECT Baumart, KeyAufnahme, "
        "  CASE WHEN d < ?2 THEN 1 ELSE CAST((min(d, ?3) - ?2) / ?4 + 1 AS INTEGER) END AS Stufe, "
        "  count(*) AS nBHDvDf, sum(code = 0) AS nBHDnDf, sum(code = 1) AS nNTZ "
        "FROM t GROUP BY 1, 2, 3");
    const Connection::Rows rows = project.fetchAll(
        sql, {key, gBestand.BArtDMin(1), gBestand.BArtDMax(1), std::int64_t(gBestand.StufBreite)});
    return rows.count;
}

// The evaluations of a plan's search, kept to be made again alone: each trial harvest with the objective
// of its species and period, which projects it and sums its stock.
class RecordedEvaluations
{
public:
    RecordedEvaluations() = default;
    RecordedEvaluations(const RecordedEvaluations &) = delete;
    RecordedEvaluations &operator=(const RecordedEvaluations &) = delete;
    ~RecordedEvaluations() { setObjectiveRecorder({}); }

    void start()
    {
        setObjectiveRecorder(
            [this](const HarvestObjective &o, const VbArray<double> &trial) { add(o, trial); });
    }
    void stop() { setObjectiveRecorder({}); }
    std::size_t size() const { return m_evaluations.size(); }

    // Every recorded trial evaluated again, in the order of the plan.
    void replay()
    {
        for (const Evaluation &e : m_evaluations) {
            const HarvestObjective &objective = m_objectives[e.objective];
            const int n = objective.classCount();
            for (int k = 1; k <= n; ++k)
                m_trial(k) = m_values[e.values + std::size_t(k - 1)];
            m_sum += objective(m_trial);
        }
    }

private:
    struct Evaluation
    {
        std::size_t objective = 0;
        std::size_t values = 0; // the trial's classes in m_values
    };

    void add(const HarvestObjective &o, const VbArray<double> &trial)
    {
        if (m_objectives.empty() || !(m_objectives.back() == o))
            m_objectives.push_back(o);
        m_evaluations.push_back({m_objectives.size() - 1, m_values.size()});
        for (int k = 1; k <= o.classCount(); ++k)
            m_values.push_back(trial(k));
    }

    std::vector<HarvestObjective> m_objectives;
    std::vector<Evaluation> m_evaluations;
    std::vector<double> m_values;
    VbArray<double> m_trial {0, maxClasses};
    double m_sum = 0.0; // (kept, so that the evaluations are not left out)
};

// The demo fields with the main species of their long plans in the tests.
const std::pair<QString, QStringList> demoFields[] = {
    {selectionForestKey, {"Fi", "Ta", "Bu", "sLb"}},
    {mixedForestKey, {"Fi", "Ta", "Bu", "BAh", "Es"}},
};

class Bench
{
public:
    Bench(MDIFormZEF &window, const QString &key)
        : w(window)
        , m_key(key)
    { }

    FrmFeldAusWahl &dialog()
    {
        if (!w.fieldSelectionDialog() || !w.fieldSelectionDialog()->isVisible())
            w.mnuDatei->member(1)->trigger();
        return *w.fieldSelectionDialog();
    }

    // The user picks the field in the list (the list closes on it).
    void pickField(const QString &key = {})
    {
        FrmFeldAusWahl &d = dialog();
        d.sdcVFL->setCurrentIndex(d.sdcVFL->findText(key.isEmpty() ? m_key : key, Qt::MatchExactly));
        d.sdcVFL_CloseUp();
    }

    // Every species of the field as a main species, or those named.
    void tickSpecies(const QStringList &species = {})
    {
        CheckedListBox &list = *dialog().lbxHauptArt;
        for (int i = 0; i < list.count(); ++i)
            if (species.isEmpty() || species.contains(list.item(i)->text()))
                list.item(i)->setCheckState(Qt::Checked);
    }

    void pressOK() { dialog().CommOK_Click(); }

    void openField(const QString &key = {}, const QStringList &species = {})
    {
        pickField(key);
        tickSpecies(species);
        pressOK();
    }

    // A structure-analysis view (1 to 4) or the equilibrium curve (5), run as the user runs it.
    void runView(std::int16_t view)
    {
        w.mnuBSA_Click(view);
        w.CommBerechnen_Click();
    }

    // The harvest plan, run as the user runs it: the plan menu, the run button (the panel as it starts).
    void runPlan()
    {
        w.mnuNTZPlanung_Click();
        w.CommBerechnen_Click();
    }

    // The harvest plan over the given years, as the user chooses them in the plan's panel.
    void runPlan(int years)
    {
        w.mnuNTZPlanung_Click();
        w.CombzRaum->setText(QString::number(years));
        w.CommBerechnen_Click();
    }

    // "Tabelle" and "Graphik" of the result menu.
    void showTable() { w.mnuDarstellen_Click(2); }
    // The chart window shown again and painted, as it appears on the screen.
    void showChart()
    {
        w.mnuDarstellen_Click(1);
        if (QWidget *chart = w.loadedWindow(QStringLiteral("frmOlectra")))
            chart->grab();
    }

    // The result of an earlier run made stale, in the records and in the window's working copy.
    void clear(std::int16_t StatusFlags::*flag)
    {
        gStatusFlags.*flag = vbFalse;
        w.xStatusFlags.*flag = vbFalse;
    }

    // The curve (plan) computed is forgotten, so that the next run computes it again: a run whose
    // settings are those of the curve (plan) it has takes it as it is.
    void forgetCurve() { gOpenField.curveResult.reset(); }
    void forgetPlan() { gOpenField.planResult.reset(); }

    MDIFormZEF &w;

private:
    QString m_key;
};

// The numeric steps of a plan, each to be timed alone on what it had in the plan: the plan's periods made
// again as the plan run makes them (SubNTZBerechnen), keeping the records as each period's coefficient
// simulation and search found them, the period's class sums of all species and its coefficients.
class PlanPeriods
{
public:
    // What a period's steps found.
    struct Inputs
    {
        VbArray<xyDat> sums;
        VbArray<mxParameter> coefficients;
        VbArray2<Nutzung> beforeSimulation;
        VbArray2<Nutzung> beforeSearch;
    };

    // The periods of the plan as the user's run left its settings (the plan made stale, the generator
    // reset); false when the plan's preparation fails.
    bool make()
    {
        const std::int16_t nBArt = gBestand.nBArt;
        m_periods = gPlanParameter.nPrognose;
        VbArray2<Aufnahme> xAufnahme;
        VbArray2<Period> xPeriod;
        VbArray2<ldbPlw> xPlwk;
        if (!FnNTZPlwPreProcess(xAufnahme, xPeriod, xPlwk))
            return false;
        gBestand.aktFeldgroesse = gBestand.Feldgroesse(giAufnAktuell);
        deriveCurveTargets();
        VbArray2<Nutzung> records(0, m_periods, 0, nBArt);
        for (std::int16_t i = 1; i <= nBArt; ++i)
            FnNTZDatIniGet(i, xAufnahme, xPeriod, xPlwk, records);
        clearSimulatedCoefficients();
        m_periodData.assign(std::size_t(m_periods) + 1, {});
        VbArray<mxParameter> coefficients;
        for (std::int16_t p = 1; p <= m_periods; ++p) {
            Inputs &period = m_periodData[std::size_t(p)];
            period.sums.ReDim(0, maxClasses);
            FnNTZSmBADatGet(p, xAufnahme, xPlwk, records, period.sums);
            FnNTZRecusivDatGet(p, xPlwk, records);
            period.beforeSimulation = records;
            wm_MXCoefSimulation(p, records, coefficients);
            period.coefficients = coefficients;
            period.beforeSearch = records;
            for (std::int16_t i = 1; i <= nBArt; ++i)
                FnNTZzOrientSet(p, i, period.sums, records, coefficients);
        }
        return true;
    }

    // The coefficients of every period equal those of the store (as the program's plan left it).
    bool sameCoefficientsAs(const SimulatedCoefficients &store) const
    {
        for (std::int16_t p = 1; p <= m_periods; ++p) {
            const VbArray<mxParameter> &made = m_periodData[std::size_t(p)].coefficients;
            const VbArray<mxParameter> &stored = store.xMXCoef(p);
            if (!stored.isAllocated() || !std::equal(made.begin(), made.end(), stored.begin(), stored.end()))
                return false;
        }
        return true;
    }

    // The coefficient simulation (with its curve fit) and the optimiser's search of every period, each on
    // the records as it found them, which `restore` puts back.
    void simulate()
    {
        VbArray<mxParameter> coefficients;
        for (std::int16_t p = 1; p <= m_periods; ++p)
            wm_MXCoefSimulation(p, m_records[std::size_t(p)], coefficients);
    }
    void search()
    {
        for (std::int16_t p = 1; p <= m_periods; ++p) {
            const Inputs &period = m_periodData[std::size_t(p)];
            for (std::int16_t i = 1; i <= gBestand.nBArt; ++i)
                FnNTZzOrientSet(p, i, period.sums, m_records[std::size_t(p)], period.coefficients);
        }
    }
    void restore(VbArray2<Nutzung> Inputs::*records)
    {
        m_records.resize(m_periodData.size());
        for (std::size_t p = 1; p < m_periodData.size(); ++p)
            m_records[p] = m_periodData[p].*records;
        resetRnd();
    }

private:
    std::int16_t m_periods = 0;
    std::vector<Inputs> m_periodData;
    std::vector<VbArray2<Nutzung>> m_records;
};

// The bench itself; its status is that of main.
int measure(int argc, char **argv)
{
    // A word on the command line runs only the groups of steps whose name contains it; "speicher" runs the
    // memory rounds alone. Words that name no step are refused before anything is set up.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const QString only = words.value(0);
    const QStringList steps
        = {QStringLiteral("auswahl"),   QStringLiteral("grunddaten"), QStringLiteral("ersterlauf"),
           QStringLiteral("ansichten"), QStringLiteral("kurve"),      QStringLiteral("plan"),
           QStringLiteral("langplan"),  QStringLiteral("numerik"),    QStringLiteral("ergebnis"),
           QStringLiteral("weg"),       QStringLiteral("altschema"),  QStringLiteral("speicher")};
    // The memory rounds run only for their whole word; any other word may be part of a step's name.
    const QLatin1String memoryWord("speicher");
    const bool namesAStep = only.isEmpty() || only == memoryWord
        || std::any_of(steps.begin(), steps.end(),
                       [&](const QString &s) { return s != memoryWord && s.contains(only); });
    if (words.size() > 1)
        bench::cannotMeasure(QStringLiteral("Ein Schritt auf einmal, nicht „%1“; einer von: %2.")
                                 .arg(words.join(u' '), steps.join(QStringLiteral(", "))));
    if (!namesAStep)
        bench::cannotMeasure(QStringLiteral("„%1“ nennt keinen Schritt; einer von: %2.")
                                 .arg(only, steps.join(QStringLiteral(", "))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramWindows();
    bench::ConsoleDialogs dialogs;
    dialogs.quiet = qEnvironmentVariableIsEmpty("ZEF_BENCH_MESSAGES");
    setDialogService(&dialogs);
    bench::LargeFieldFolder folder(true);
    MDIFormZEF window;
    // As the program starts: databases, chart colours, menus (and its one second of splash).
    window.MDIForm_Load();
    window.show();
    Bench b(window, folder.key());
    bench::Report report(
        QStringLiteral("Wartezeiten auf dem großen erfundenen Feld (%1), durch das Hauptfenster")
            .arg(folder.key()));

    // What a group of steps needs is prepared untimed.
    const bool memoryOnly = only == memoryWord;
    const auto wanted = [&](const char *group) {
        return !memoryOnly && (only.isEmpty() || QLatin1String(group).contains(only));
    };

    b.openField();
    // (The memory rounds keep no reference rows, which would count in their memory.)
    std::optional<bench::ReferenceInsert> reference;
    double referenceMs = 0.0;
    if (!memoryOnly) {
        reference.emplace(folder.path());
        reference->addRows(DataEnv1.ConndbtZEF, QStringLiteral("Klupp"));
        referenceMs = reference->medianMs();
        report.note(QStringLiteral("Referenz: %1 Klupp-Zeilen, vorbereitetes INSERT in einer Transaktion")
                        .arg(reference->rowCount()));
    }

    const auto figure = [&](const QString &step, double ms, double figureMs = stepFigureMs) {
        report.addFigure(step, ms, figureMs, referenceMs);
    };
    // The calls into the library's mathematics that found the upper halves of the vector registers in use.
    std::uint64_t penalisedCalls = 0;
    // What this processor does with the upper halves, once, before the comparisons with the steps without
    // the penalty: where it pays nothing, they can show no gain.
    if (wanted("langplan") || wanted("numerik"))
        bench::notePenalty(report, bench::probePenalty());

    if (wanted("auswahl")) {
        figure(QStringLiteral("Feld wählen"), bench::medianMs([&] { b.pickField(); }));
        figure(QStringLiteral("OK mit Übernahme"),
               bench::medianMs([&] { b.pressOK(); },
                               [&] {
                                   b.pickField();
                                   b.tickSpecies();
                               }));
    }
    if (wanted("grunddaten")) {
        // The base data of the field as the field selection left it, against the GROUP BY of the same
        // stand tables on a connection of its own to the project database.
        b.openField();
        VbArray2<Aufnahme> stand;
        VbArray2<Period> period;
        Connection project(QStringLiteral("floor"));
        project.setDatabasePath(DataEnv1.ConndbZEF.databasePath());
        project.open();
        qint64 groups = 0;
        const bench::StepAndFloorMs baseData
            = bench::inTurnsMs({[&] { FnBasDatBerechnen(stand, period); }},
                               {[&] { groups = standTablesByGroupBy(project, folder.key()); }});
        project.close();
        report.note(QStringLiteral("Boden der Grunddaten: ein GROUP BY der Bestandestabellen auf der "
                                   "Projektdatenbank (%1 Gruppen)")
                        .arg(groups));
        report.add(QStringLiteral("Grunddaten (FnBasDatBerechnen)"), baseData.step, baseData.floor,
                   baseDataGoal);
        // Above the preset the time grows with the rows: twice the surveys against the preset, in turns,
        // compared with the preset's time scaled by the rows.
        InventedFieldOptions longer = InventedFieldOptions::large();
        longer.surveys = 2 * longer.surveys;
        const QString longerKey = inventedFieldKey(longer);
        addInventedField(folder.file(dbZEFFileName), longer);
        const auto caliperings = [&](const QString &key) {
            Connection project(QStringLiteral("rows"));
            project.setDatabasePath(DataEnv1.ConndbZEF.databasePath());
            project.open();
            return double(
                project.fetchAll(QStringLiteral("SELECT count(*) FROM Klupp WHERE KeyFeld = ?"), {key})
                    .cells.front()
                    .integer());
        };
        const double rowRatio = caliperings(longerKey) / caliperings(folder.key());
        const bench::StepAndFloorMs growth
            = bench::inTurnsMs({[&] { FnBasDatBerechnen(stand, period); }, [&] { b.openField(longerKey); }},
                               {[&] { FnBasDatBerechnen(stand, period); }, [&] { b.openField(); }});
        report.note(QStringLiteral("Grunddaten bei %1 statt %2 Aufnahmen (%3-fache Zeilen): Exponent %4")
                        .arg(longer.surveys)
                        .arg(InventedFieldOptions::large().surveys)
                        .arg(rowRatio, 0, 'f', 2)
                        .arg(std::log(growth.step / growth.floor) / std::log(rowRatio), 0, 'f', 2));
        report.add(QStringLiteral("Grunddaten, doppelte Aufnahmen, gegen linear hochgerechnet"), growth.step,
                   growth.floor * rowRatio, linearGoal);
        // The first run after OK: base data, height curves and volumes, view 1.
        const bench::StepAndFloorMs firstRun
            = bench::inTurnsMs({[&] { b.runView(1); }, [&] { b.openField(); }}, reference->asFloor());
        report.add(QStringLiteral("Erster Lauf nach dem Öffnen (Grunddaten, Höhen, Ansicht 1)"),
                   firstRun.step, firstRun.floor, firstRunGoal);
    }
    if (wanted("ersterlauf")) {
        // The first run on each demo field (a few hundred stand rows, so that the volume tables weigh):
        // base data, heights and volumes of the diameter view (which one survey allows), each after the
        // field was opened, against the same run deriving its base data alone (the field's heights and
        // volumes left from a run before, the result windows closed as the opening closes them).
        for (const auto &demo : demoFields) {
            // (Named members, not a structured binding: clang 14 cannot capture those in a lambda.)
            const QString &key = demo.first;
            const QStringList &species = demo.second;
            const bench::StepAndFloorMs demoRun
                = bench::inTurnsMs({[&] { b.runView(2); }, [&] { b.openField(key, species); }},
                                   {[&] { b.runView(2); },
                                    [&] {
                                        b.openField(key, species);
                                        b.runView(2);
                                        b.w.GraphikTablAusblenden();
                                        b.clear(&StatusFlags::bBasDatOK);
                                    }});
            report.add(QStringLiteral("Erster Lauf auf %1 (Ansicht 2)").arg(key), demoRun.step, demoRun.floor,
                       demoFirstRunGoal);
        }
    }
    if (wanted("ansichten"))
        for (std::int16_t view = 1; view <= 4; ++view)
            figure(QStringLiteral("Strukturanalyse Ansicht %1").arg(view),
                   bench::medianMs([&] { b.runView(view); }));
    if (wanted("kurve"))
        figure(QStringLiteral("Gleichgewichtskurve"),
               bench::medianMs([&] { b.runView(5); }, [&] { b.forgetCurve(); }));
    if (wanted("plan"))
        figure(QStringLiteral("Nutzungsplanung"),
               bench::medianMs([&] { b.runPlan(); },
                               [&] {
                                   b.runView(5);
                                   b.forgetPlan();
                               }));
    if (wanted("langplan")) {
        const std::pair<QString, QStringList> fields[] = {demoFields[0], demoFields[1], {folder.key(), {}}};
        for (const auto &[key, species] : fields) {
            // The field opened and its curve and 10-period plan run as the user runs them, which leaves
            // the records and settings of the plan; then the plan alone, the same each time.
            b.openField(key, species);
            b.runView(5);
            b.runPlan(5 * longPlanPeriods);
            if (gPlanParameter.nPrognose != longPlanPeriods) {
                std::fprintf(stderr, "Der Plan von %s hat %d Perioden.\n", qPrintable(key),
                             gPlanParameter.nPrognose);
                return bench::notMeasured;
            }
            // Each run as the first after the user's: a plan already made would be taken as it is, and a
            // plan raises the species' upper diameters of the field, which would give the next run more
            // room (another plan).
            const Bestand field = gBestand;
            const auto prepare = [&] {
                gBestand = field;
                b.forgetPlan();
                resetRnd();
            };
            const auto plan = [&] {
                std::int16_t ErrIn = 0;
                SubNTZBerechnen(ErrIn);
                dialogs.errors += ErrIn;
            };
            RecordedEvaluations evaluations;
            prepare();
            evaluations.start();
            plan();
            evaluations.stop();
            const bench::StepAndFloorMs longPlan
                = bench::inTurnsMs({plan, prepare}, {[&] { evaluations.replay(); }});
            report.note(
                QStringLiteral("Boden: die %1 Bewertungen (Projektion und Vorrat) der Versuchsnutzungen "
                               "desselben Plans allein")
                    .arg(evaluations.size()));
            const QString step = QStringLiteral("Nutzungsplan über 10 Perioden (%1)").arg(key.left(18));
            if (key == selectionForestKey)
                report.add(step, longPlan.step, longPlan.floor, longPlanGoal);
            else
                report.addFigure(step, longPlan.step, stepFigureMs, longPlan.floor);
            // The same plan with the upper halves of the vector registers cleared before every call into
            // the C library's mathematics.
            const bench::PenaltyFreeTiming penaltyFree
                = bench::timeAgainstPenaltyFree(report, {plan, prepare});
            report.add(QStringLiteral("  gegen denselben Plan ohne AVX-Strafe"), penaltyFree.ms.step,
                       penaltyFree.ms.floor, penaltyFreeGoal);
            penalisedCalls += penaltyFree.calls.withUpperHalvesInUse;
        }
    }
    if (wanted("numerik")) {
        // Each numeric step of the first run and of the 10-period plan in this process, against the same
        // step with the upper halves of the vector registers cleared before every call into the C library's
        // mathematics: the base data, the height curves of every species, and of the plan the coefficient
        // simulation with its curve fit, the optimiser's search and the projections of its trial harvests.
        const std::pair<QString, QStringList> fields[] = {demoFields[0], {folder.key(), {}}};
        for (const auto &field : fields) {
            const QString &key = field.first;
            b.openField(key, field.second);
            b.runView(5);
            b.runPlan(5 * longPlanPeriods);
            const Bestand opened = gBestand;
            const auto step = [&](const QString &name, const bench::Timed &timed) {
                const bench::PenaltyFreeTiming t = bench::timeAgainstPenaltyFree(report, timed);
                const QString row = QStringLiteral("%1 (%2)").arg(name, key.left(18));
                // A step without such calls cannot meet the penalty: its time is a figure.
                if (t.calls.calls > 0)
                    report.add(row, t.ms.step, t.ms.floor, numericStepGoal);
                else
                    report.addFigure(row, t.ms.step, stepFigureMs, t.ms.floor);
                penalisedCalls += t.calls.withUpperHalvesInUse;
            };
            VbArray2<Aufnahme> stand;
            VbArray2<Period> period;
            step(QStringLiteral("Grunddaten"), {[&] { FnBasDatBerechnen(stand, period); }});
            step(QStringLiteral("Höhenkurven"), {[&] {
                     // As the volumes fit them: the heights of every species read at once.
                     HeightDataBatch heights;
                     for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
                         Regression curve;
                         curve.imod = heightCurveHyperbolic;
                         std::int16_t errindex = 0;
                         FnGeshkurvenBerechnen(i, curve, errindex);
                     }
                 }});

            // The plan once as the program makes it, its trial harvests recorded, then its periods again.
            const auto stalePlan = [&] {
                gBestand = opened;
                b.forgetPlan();
                resetRnd();
            };
            RecordedEvaluations evaluations;
            stalePlan();
            evaluations.start();
            std::int16_t ErrIn = 0;
            SubNTZBerechnen(ErrIn);
            evaluations.stop();
            const SimulatedCoefficients programs = simulatedCoefficients;
            PlanPeriods periods;
            stalePlan();
            if (ErrIn != 0 || !periods.make() || !periods.sameCoefficientsAs(programs)) {
                std::fprintf(stderr, "Die Perioden des Plans von %s weichen vom Plan des Programms ab.\n",
                             qPrintable(key));
                return bench::notMeasured;
            }
            step(QStringLiteral("Koeffizientensimulation"),
                 {[&] { periods.simulate(); },
                  [&] { periods.restore(&PlanPeriods::Inputs::beforeSimulation); }});
            step(QStringLiteral("Suche des Optimierers"),
                 {[&] { periods.search(); }, [&] { periods.restore(&PlanPeriods::Inputs::beforeSearch); }});
            step(QStringLiteral("Projektionen"), {[&] { evaluations.replay(); }});
            gBestand = opened;
        }
    }
    if (wanted("ergebnis")) {
        if (!wanted("plan")) {
            b.runView(5);
            b.runPlan();
        }
        // The table window and the chart redrawn on the plan, then on the structure view 2.
        figure(QStringLiteral("Tabellenfenster (Plan)"), bench::medianMs([&] { b.showTable(); }));
        figure(QStringLiteral("Diagramm neu gezeichnet (Plan)"),
               bench::medianMs([&] { b.showChart(); }, [&] { b.showTable(); }));
        // "Daten speichern...": the plan written as a text report (the file of the run before replaced).
        std::unique_ptr<FrmSpeichern> save;
        figure(QStringLiteral("Bericht speichern (Plan)"),
               bench::medianMs([&] { save->CommSave_Click(); },
                               [&] {
                                   save = std::make_unique<FrmSpeichern>(&window);
                                   save->FramAufnahme->setTitle(QStringLiteral("Nutzungsplannung"));
                                   save->Dir1->setPath(folder.path());
                                   save->TxtFilename->setText(QStringLiteral("plan"));
                               }));
        save.reset();
        b.runView(2);
        figure(QStringLiteral("Tabellenfenster (Ansicht 2)"), bench::medianMs([&] { b.showTable(); }));
        figure(QStringLiteral("Diagramm neu gezeichnet (Ansicht 2)"),
               bench::medianMs([&] { b.showChart(); }, [&] { b.showTable(); }));
    }
    if (wanted("weg"))
        figure(QStringLiteral("Ganzer Weg: OK, Grunddaten, 4 Ansichten, Kurve, Plan"),
               bench::medianMs(
                   [&] {
                       b.pressOK();
                       for (std::int16_t view = 1; view <= 5; ++view)
                           b.runView(view);
                       b.runPlan();
                   },
                   [&] {
                       b.pickField();
                       b.tickSpecies();
                   }),
               roadFigureMs);
    if (wanted("altschema")) {
        // A project database of the earlier schema (its volume tables with one index over species and
        // name): a copy of this one, with the demo fields. The program's start gives it the indexes of a
        // new one (timed against a start on a new one, a fresh copy each time); then the first run on each
        // demo field there against the same run on the new database, each after a start on its folder.
        QTemporaryDir earlierDir;
        const QString earlier = QDir(earlierDir.path()).filePath(dbZEFFileName);
        QFile schemaChange(QStringLiteral(ZEF_EARLIER_SCHEMA));
        schemaChange.open(QIODevice::ReadOnly);
        const QString earlierSchema = QString::fromUtf8(schemaChange.readAll());
        const auto writeEarlier = [&] {
            resetDataEnvironment();
            QFile::remove(earlier);
            QFile::copy(folder.file(dbZEFFileName), earlier);
            bench::runSqliteProgram(earlier, earlierSchema);
            createMissingDatabases(earlierDir.path());
        };
        const auto startOn = [&](const QString &path) {
            resetDataEnvironment();
            setProgramFolderOverride(path);
            dialogs.errors += !FnInitDB();
        };
        const bench::StepAndFloorMs start
            = bench::inTurnsMs({[&] { startOn(earlierDir.path()); }, writeEarlier},
                               {[&] { startOn(folder.path()); }, [&] { resetDataEnvironment(); }});
        report.note(
            QStringLiteral("Start auf dem früheren Schema, das die Indizes erhält: %1 ms, auf einer neuen "
                           "Datenbank %2 ms")
                .arg(start.step, 0, 'f', 1)
                .arg(start.floor, 0, 'f', 1));
        for (const auto &demo : demoFields) {
            const QString &key = demo.first;
            const QStringList &species = demo.second;
            const bench::StepAndFloorMs run = bench::inTurnsMs({[&] { b.runView(2); },
                                                                [&] {
                                                                    startOn(earlierDir.path());
                                                                    b.openField(key, species);
                                                                }},
                                                               {[&] { b.runView(2); },
                                                                [&] {
                                                                    startOn(folder.path());
                                                                    b.openField(key, species);
                                                                }});
            report.add(QStringLiteral("Erster Lauf auf %1, früheres Schema").arg(key), run.step, run.floor,
                       earlierSchemaGoal);
            // Where the start could not build them (another program held the file), the run reads without.
            const bench::StepAndFloorMs without
                = bench::inTurnsMs({[&] { b.runView(2); },
                                    [&] {
                                        startOn(earlierDir.path());
                                        bench::runSqliteProgram(earlier, earlierSchema);
                                        b.openField(key, species);
                                    }},
                                   {[&] { b.runView(2); },
                                    [&] {
                                        startOn(folder.path());
                                        b.openField(key, species);
                                    }});
            report.note(
                QStringLiteral("ohne die Indizes (Start konnte sie nicht anlegen): %1 ms gegen %2 ms, %3x")
                    .arg(without.step, 0, 'f', 1)
                    .arg(without.floor, 0, 'f', 1)
                    .arg(without.step / without.floor, 0, 'f', 2));
        }
        startOn(folder.path());
    }
    if (memoryOnly) {
        // Open, base data and curve, plan, again and again: what one round leaves behind must be
        // released by the next.
        long settled = 0;
        long last = 0;
        // What the set-up of the large field left with the allocator is given back first: the peak is
        // that of the rounds.
        malloc_trim(0);
        const bool peakFromHere = bench::resetPeakResident();
        for (int round = 1; round <= memoryRounds; ++round) {
            b.openField();
            b.runView(5);
            b.runPlan();
            last = bench::residentKiB();
            if (round == 1 || round == settlingRounds || round % 10 == 0)
                report.note(
                    QStringLiteral("Runde %1: %2 MB resident").arg(round).arg(last / 1024.0, 0, 'f', 1));
            if (round == settlingRounds)
                settled = last;
        }
        const double peakMb = bench::peakResidentKiB() / 1024.0;
        if (peakFromHere)
            report.addPeak(QStringLiteral("Spitze über %1 Runden").arg(memoryRounds), peakMb,
                           memoryPeakGoalMb);
        else
            report.note(QStringLiteral("Spitze seit dem Start (Runden allein nicht messbar): %1 MB")
                            .arg(peakMb, 0, 'f', 1));
        const long growth = last - settled;
        report.note(QStringLiteral("Wachstum von Runde %1 bis %2: %3 MB (zulässig %4 MB)")
                        .arg(settlingRounds)
                        .arg(memoryRounds)
                        .arg(growth / 1024.0, 0, 'f', 1)
                        .arg(memoryToleranceKiB / 1024));
        if (growth > memoryToleranceKiB) {
            std::fprintf(stderr, "Der Speicher wächst nach den ersten Runden.\n");
            return 1;
        }
    }
    if (dialogs.errors > 0) {
        std::fprintf(stderr, "%d Fehlerfenster während der Messung.\n", dialogs.errors);
        return bench::notMeasured;
    }
    if (penalisedCalls > 0) {
        std::fprintf(stderr, "%llu Aufrufe der Mathematik fanden die oberen Registerhälften belegt.\n",
                     static_cast<unsigned long long>(penalisedCalls));
        return 1;
    }
    return report.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runMeasurement([&] { return measure(argc, argv); });
}
