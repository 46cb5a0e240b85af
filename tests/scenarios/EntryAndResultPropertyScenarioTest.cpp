// Whatever a user does in a session, the window shows the result of the entry on screen, as a fresh start
// shows it. Random sequences of steps on the demo fields and a company inventory: settings changed in the
// panels (general, structure, curve and plan), runs ("Berechnen"), runs refused by a check or stopped by the
// answer to a question, and view choices (chart, table, a survey or forecast period stepped to). After each
// run and view choice, what the window shows (chart texts and series, table cells, the messages said, or
// nothing) equals what a fresh start shows: the same field opened anew in the same process, the controls set
// to the entry on screen, one run, the same view choice.
//
// Each sequence is drawn from a seed, 1 to 150 on each field; a failure prints the seed, every step up to
// it, the entry on screen and both sides. ZEF_ENTRY_SEED=7 (or =1-30) plays those seeds on each field
// instead, to replay a failure or to look for more.
//
// A view chosen while the entry on screen has not been run yet (settings changed since the last run) says so
// instead of showing the result of another entry, and shows nothing (settingsChangedView).
#include "ImportSupport.h"
#include "common/windows/ChartTexts.h"

#include "foundation/CurveChoices.h"
#include "foundation/RunChoices.h"
#include "foundation/StructureChoices.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QXYSeries>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <random>

namespace {

const QString noResult = QStringLiteral(
    " Diese Darstellung hat nichts zu zeigen: Die letzte Berechnung hat kein Ergebnis für sie ergeben.");
const QString settingsChanged = QStringLiteral(
    "Die Einstellungen wurden seit der letzten Berechnung geändert. Bitte die Berechnung neu starten.");

// Views of a result after it was run, each as a fresh start reaches it: the run itself, its chart, its
// table, and one survey or forecast period stepped away from what is loaded (the chart, the table, both or
// neither: the step redraws what is loaded).
enum class ViewChoice { Run, Chart, Table, StepFromChart, StepFromTable, StepFromBoth, StepFromNothing };

// The result windows loaded before a view choice: "Ergebnis → Graphik" brings a chart still open to the
// front as it is, and builds one anew otherwise.
struct Windows
{
    bool chart = false;
    bool table = false;

    auto operator<=>(const Windows &) const = default;
    QString text() const
    {
        return QStringLiteral("(Graphik %1, Tabelle %2)")
            .arg(chart ? QStringLiteral("offen") : QStringLiteral("zu"),
                 table ? QStringLiteral("offen") : QStringLiteral("zu"));
    }
};

const char *choiceName(ViewChoice c)
{
    switch (c) {
    case ViewChoice::Run:
        return "Berechnen";
    case ViewChoice::Chart:
        return "Ergebnis → Graphik";
    case ViewChoice::Table:
        return "Ergebnis → Tabelle";
    case ViewChoice::StepFromChart:
        return "Graphik, Aufnahme/Periode weiter";
    case ViewChoice::StepFromTable:
        return "Tabelle, Aufnahme/Periode weiter";
    case ViewChoice::StepFromBoth:
        return "Graphik und Tabelle, Aufnahme/Periode weiter";
    case ViewChoice::StepFromNothing:
        return "Aufnahme/Periode weiter";
    }
    return "";
}

// The analysis the panel is set up for: a structure view (structureView), or the harvest plan.
constexpr int planAnalysis = 6;

// Harvest targets in the plan panel's boxes: a target diameter and a value target on a reference, each
// ticked and typed or not.
struct Targets
{
    int reference = 0;
    bool diameterTicked = false;
    QString diameter;
    bool valueTicked = false;
    QString value;

    bool operator==(const Targets &) const = default;
    bool any() const { return diameterTicked || valueTicked; }
    QString text() const
    {
        if (!any())
            return {};
        return QStringLiteral("BHD %1'%2', Wert %3'%4' (Bezug %5)")
            .arg(diameterTicked ? QStringLiteral("ja ") : QStringLiteral("nein "), diameter,
                 valueTicked ? QStringLiteral("ja ") : QStringLiteral("nein "), value)
            .arg(reference);
    }
};

// What the user has set: the analysis, the controls the run reads for it (name and shown value each), and
// the harvest target boxes where they count (the curve and the plan take them).
struct Entry
{
    int analysis = 0;
    QStringList controls;
    Targets targets;

    bool operator==(const Entry &) const = default;
    QString text() const
    {
        return QStringLiteral("analysis %1; %2; targets [%3]")
            .arg(analysis)
            .arg(controls.join(u' '), targets.text());
    }
};

// What the window shows after a step: the messages said (all of them, or after a run only the last when
// nothing is shown: a run in a session says what it computes, which may have been computed before), the
// chart's texts and series, the table's title and cells.
struct Shown
{
    QStringList told;
    QString chart;
    QString table;

    bool operator==(const Shown &) const = default;
    QString text() const
    {
        return QStringLiteral("told: %1\nchart: %2\ntable: %3")
            .arg(told.join(u'|'), chart.isEmpty() ? QStringLiteral("-") : chart,
                 table.isEmpty() ? QStringLiteral("-") : table);
    }
};

// The fields of the sequences.
enum class FieldKind { Mixed, Selection, Inventory };

// What a view chosen after the entry on screen was changed since the last run shows: that message alone.
Shown settingsChangedView()
{
    return Shown {{QStringLiteral(" Diese Darstellung hat nichts zu zeigen: ") + settingsChanged}, {}, {}};
}

class EntryAndResultProperty : public ImportedInventoryScenario
{
protected:
    QString key(FieldKind field) const
    {
        switch (field) {
        case FieldKind::Mixed:
            return mixedForestKey;
        case FieldKind::Selection:
            return selectionForestKey;
        case FieldKind::Inventory:
            return inventoryKey;
        }
        return {};
    }

    void open(FieldKind field) { openWithEverySpecies(key(field)); }

    // ---- The entry on screen --------------------------------------------------------------------

    static QString option(const OptionArray &o) { return QString::number(o.selectedIndex()); }

    // The controls a run of the analysis reads, in the order a fresh start sets them.
    QStringList controlsOf(int analysis) const
    {
        QStringList c;
        const auto add
            = [&c](const char *name, const QString &value) { c << QString::fromLatin1(name) + u'=' + value; };
        // A survey box counts while it is offered (shown and enabled); it is set before the options that
        // take it away.
        const auto survey = [&add](const char *name, const ComboBox &box) {
            if (box.isEnabled() && box.isVisible())
                add(name, box.text());
        };
        switch (analysis) {
        case structureView::CalendarYear:
            add("OptBP", option(*w->OptBP));
            add("OptBSA1dStuf", option(*w->OptBSA1dStuf));
            // A class group's first and last class, as its boxes show them (filled from the class grid of
            // the time it was chosen).
            if (w->OptBSA1dStuf->value(classGrouping::ClassGroup)) {
                add("CombStufAnfang1", w->CombStufAnfang[1]->text());
                add("CombStufEnd1", w->CombStufEnd[1]->text());
            }
            break;
        case structureView::Diameter:
            survey("CombAufnJahr1", *w->CombAufnJahr[1]);
            add("OptBP", option(*w->OptBP));
            // The heights of one survey or all count while they are offered (the heights shown): a choice
            // left behind a stand parameter is one a fresh start cannot make.
            if (w->OptHWert->isEnabled(heightSurveys::Selected)
                && w->OptHWert->member(heightSurveys::Selected)->isVisible())
                add("OptHWert", option(*w->OptHWert));
            break;
        case structureView::Interrelation:
            survey("CombAufnJahr2", *w->CombAufnJahr[2]);
            survey("CombAufnJahrAnf", *w->CombAufnJahrAnf);
            survey("CombAufnJahrEnd", *w->CombAufnJahrEnd);
            add("OptAufanhme", option(*w->OptAufanhme));
            break;
        case structureView::Homogeneity:
            survey("CombAufnJahr3", *w->CombAufnJahr[3]);
            break;
        case structureView::Curve:
            // The survey the curve is computed for: the last one, or the one chosen last in another view.
            add("curveSurvey", w->curveSurvey->text());
            add("OptzInfo", option(*w->OptzInfo));
            break;
        case planAnalysis:
            add("OptGV", option(*w->OptGV));
            add("CombzRaum", w->CombzRaum->text());
            break;
        default:
            break;
        }
        add("OptnBHDvDf", option(*w->OptnBHDvDf));
        add("OptDMin", option(*w->OptDMin));
        add("TxtDMin", w->TxtDMin->text());
        add("OptBHDk", option(*w->OptBHDk));
        add("TxtbStuf", w->TxtbStuf->text());
        add("OptInHektar", option(*w->OptInHektar));
        add("OptBArtGruppen", option(*w->OptBArtGruppen));
        if (w->OptBArtGruppen->value(speciesOption::Single))
            add("CombBArt", w->CombBArt->text());
        return c;
    }

    Entry onScreen() const
    {
        Entry e;
        e.analysis = analysis;
        e.controls = controlsOf(analysis);
        // Targets reach the curve of the structure analysis and the plan.
        if (analysis == structureView::Curve || analysis == planAnalysis)
            e.targets = targetsShown();
        return e;
    }

    // ---- Setting the controls as a user does ----------------------------------------------------

    void chooseAnalysis(int a)
    {
        if (a == planAnalysis) {
            w->mnuNTZPlanung->trigger();
            QCoreApplication::processEvents();
        } else {
            ASSERT_NO_FATAL_FAILURE(menuBSA(a));
        }
        analysis = a;
    }

    // An option clicked unless it is selected, or not offered (disabled or hidden): the entry read from the
    // controls afterwards says what it is.
    void select(OptionArray &options, int index)
    {
        if (!options.isEnabled(index) || !options.member(index)->isVisible())
            return;
        if (!options.value(index)) {
            ASSERT_NO_FATAL_FAILURE(click(options, index));
        }
    }

    void setControl(const QString &name, const QString &value)
    {
        if (name == QStringLiteral("curveSurvey"))
            return; // set up with the analysis
        const int number = value.toInt();
        const std::map<QString, OptionArray *> options = {{"OptBP", w->OptBP},
                                                          {"OptBSA1dStuf", w->OptBSA1dStuf},
                                                          {"OptHWert", w->OptHWert},
                                                          {"OptAufanhme", w->OptAufanhme},
                                                          {"OptzInfo", w->OptzInfo},
                                                          {"OptGV", w->OptGV},
                                                          {"OptnBHDvDf", w->OptnBHDvDf},
                                                          {"OptDMin", w->OptDMin},
                                                          {"OptBHDk", w->OptBHDk},
                                                          {"OptInHektar", w->OptInHektar},
                                                          {"OptBArtGruppen", w->OptBArtGruppen}};
        if (const auto found = options.find(name); found != options.end()) {
            ASSERT_NO_FATAL_FAILURE(select(*found->second, number));
            return;
        }
        const std::map<QString, ComboBox *> combos = {{"CombAufnJahr1", w->CombAufnJahr[1]},
                                                      {"CombAufnJahr2", w->CombAufnJahr[2]},
                                                      {"CombAufnJahrAnf", w->CombAufnJahrAnf},
                                                      {"CombAufnJahrEnd", w->CombAufnJahrEnd},
                                                      {"CombAufnJahr3", w->CombAufnJahr[3]},
                                                      {"CombzRaum", w->CombzRaum},
                                                      {"CombBArt", w->CombBArt}};
        if (const auto found = combos.find(name); found != combos.end()) {
            // The interrelation's survey box of a field of one survey is offered once "Einzeln" is clicked.
            if (found->second == w->CombAufnJahr[2] && !found->second->isEnabled()) {
                ASSERT_NO_FATAL_FAILURE(select(*w->OptAufanhme, surveyRangeOption::Range));
                ASSERT_NO_FATAL_FAILURE(select(*w->OptAufanhme, surveyRangeOption::Single));
            }
            if (found->second->text() != value) {
                ASSERT_NO_FATAL_FAILURE(choose(*found->second, value));
            }
            return;
        }
        // The class group's boxes as the user leaves them, typed where the grid of now lists no such class.
        if (name == QStringLiteral("CombStufAnfang1") || name == QStringLiteral("CombStufEnd1")) {
            ComboBox *box = name.startsWith(QStringLiteral("CombStufAnfang")) ? w->CombStufAnfang[1]
                                                                              : w->CombStufEnd[1];
            if (box->text() != value)
                box->setText(value);
            return;
        }
        TextBox *box = name == QStringLiteral("TxtDMin") ? w->TxtDMin : w->TxtbStuf;
        if (box->text() != value)
            box->setText(value);
    }

    // The harvest targets typed in the plan panel, the species together.
    void typeTargets(const Targets &t)
    {
        ASSERT_NO_FATAL_FAILURE(select(*w->OptBArtGruppen, speciesOption::Together));
        ASSERT_NO_FATAL_FAILURE(select(*w->OptGV, t.reference));
        for (const auto &[check, box, ticked, text] :
             {std::tuple<CheckBox *, TextBox *, bool, QString> {w->CheckNTZBHD, w->TxtNTZZBHD,
                                                                t.diameterTicked, t.diameter},
              std::tuple<CheckBox *, TextBox *, bool, QString> {w->CheckNTZGV, w->TxtNTZZV, t.valueTicked,
                                                                t.value}}) {
            if ((check->value() == CheckBox::Checked) != ticked)
                QTest::mouseClick(check, Qt::LeftButton);
            if (ticked && box->text() != text)
                box->setText(text);
        }
        QCoreApplication::processEvents();
    }

    // The harvest target boxes as they stand: each box's number when it is ticked.
    Targets targetsShown() const
    {
        Targets t;
        t.reference = w->OptGV->selectedIndex();
        t.diameterTicked = w->CheckNTZBHD->value() == CheckBox::Checked;
        if (t.diameterTicked)
            t.diameter = w->TxtNTZZBHD->text();
        t.valueTicked = w->CheckNTZGV->value() == CheckBox::Checked;
        if (t.valueTicked)
            t.value = w->TxtNTZZV->text();
        if (!t.any())
            t.reference = 0;
        return t;
    }

    // The entry set in a fresh start: the targets, the analysis, the controls (every one checked).
    bool setUp(const Entry &e)
    {
        SCOPED_TRACE("a fresh start of " + e.text().toStdString());
        if (e.targets.any()) {
            chooseAnalysis(planAnalysis);
            typeTargets(e.targets);
        }
        // The plan's panel chosen anew would empty the boxes of a field without a plan.
        if (!e.targets.any() || e.analysis != planAnalysis)
            chooseAnalysis(e.analysis);
        // The curve is computed for the survey chosen last in another view: no fresh start has one.
        if (e.analysis == structureView::Curve
            && !e.controls.contains(QStringLiteral("curveSurvey=") + w->curveSurvey->text()))
            return false;
        for (const QString &control : e.controls) {
            const qsizetype at = control.indexOf(u'=');
            if (!HasFatalFailure())
                setControl(control.left(at), control.mid(at + 1));
        }
        if (HasFatalFailure())
            return false;
        EXPECT_EQ(onScreen().text().toStdString(), e.text().toStdString())
            << "the entry cannot be set up anew";
        return onScreen() == e;
    }

    // ---- What the window shows ----------------------------------------------------------------

    QString chartShown() const
    {
        frmOlectra *window = chartWindow();
        if (!window)
            return {};
        QChart *chart = window->chartView()->chart();
        QStringList lines = shownTexts(*chart);
        for (QAbstractSeries *series : chart->series()) {
            QStringList points;
            if (auto *xy = qobject_cast<QXYSeries *>(series))
                for (const QPointF &p : xy->points())
                    points << QString::number(p.x(), 'g', 6) + u':' + QString::number(p.y(), 'g', 6);
            lines << series->name() + QStringLiteral(" [") + points.join(u' ') + u']';
        }
        return lines.join(u'\n');
    }

    QString tableShown() const
    {
        const frmTabelle *table = tableWindow();
        if (!table)
            return {};
        return table->TxtTitel->text() + u'\n' + shownTableText(*table);
    }

    Shown shownAfter(qsizetype prompts, bool run) const
    {
        Shown s {scriptedDialogs().prompts().mid(prompts), chartShown(), tableShown()};
        if (run) {
            // A run in a session says what it computes anew; what it shows is what counts. When it shows
            // nothing, its last message says why.
            s.told = s.chart.isEmpty() && s.table.isEmpty() && !s.told.isEmpty() ? QStringList {s.told.last()}
                                                                                 : QStringList {};
        }
        return s;
    }

    Shown doRun()
    {
        const qsizetype before = scriptedDialogs().prompts().size();
        QTest::mouseClick(w->CommBerechnen, Qt::LeftButton);
        QCoreApplication::processEvents();
        return shownAfter(before, true);
    }

    // A view choice, or "not offered" when its menu entry or key is disabled.
    Shown view(ViewChoice choice)
    {
        const qsizetype before = scriptedDialogs().prompts().size();
        const auto form = [&](int f) {
            if (!w->mnuErgebnis->menuAction()->isEnabled() || !w->mnuDarstellen->member(f)->isEnabled())
                return false;
            w->mnuDarstellen->member(f)->trigger();
            QCoreApplication::processEvents();
            return true;
        };
        switch (choice) {
        case ViewChoice::Run:
            return doRun();
        case ViewChoice::Chart:
        case ViewChoice::Table:
            if (!form(choice == ViewChoice::Chart ? resultForm::Chart : resultForm::Table))
                return Shown {{QStringLiteral("<not offered>")}, {}, {}};
            return shownAfter(before, false);
        case ViewChoice::StepFromChart:
        case ViewChoice::StepFromTable:
        case ViewChoice::StepFromBoth:
        case ViewChoice::StepFromNothing: {
            // Back one survey or period, where there is one before, else forward; then the step undone. A
            // key pressed at the first or last survey or period greys out and steps nowhere.
            for (const bool back : {true, false}) {
                const int away = back ? toolbarPosition::ZR : toolbarPosition::VW;
                const int home = back ? toolbarPosition::VW : toolbarPosition::ZR;
                if (!w->Toolbar1->buttonEnabled(away))
                    continue;
                w->Toolbar1->click(away);
                QCoreApplication::processEvents();
                if (!w->Toolbar1->buttonEnabled(away))
                    continue;
                Shown s = shownAfter(before, false);
                s.told.prepend(back ? QStringLiteral("<back>") : QStringLiteral("<forward>"));
                w->Toolbar1->click(home);
                QCoreApplication::processEvents();
                return s;
            }
            return Shown {{QStringLiteral("<no step>")}, chartShown(), tableShown()};
        }
        }
        return {};
    }

    // The step of a view choice from what the window shows now.
    ViewChoice stepFromHere() const
    {
        if (chartWindow())
            return tableWindow() ? ViewChoice::StepFromBoth : ViewChoice::StepFromChart;
        return tableWindow() ? ViewChoice::StepFromTable : ViewChoice::StepFromNothing;
    }

    Windows windowsLoaded() const { return {chartWindow() != nullptr, tableWindow() != nullptr}; }

    // The windows of a session reached as a user does after the fresh start's run: the table chosen, a
    // window closed. A chart the run did not show stays missing: the choice then compares as it is.
    void reach(const Windows &wanted)
    {
        if (wanted.table && !tableWindow())
            view(ViewChoice::Table);
        if (!wanted.table && tableWindow())
            closeByFrame(tableWindow());
        if (!wanted.chart && chartWindow())
            closeByFrame(chartWindow());
    }

    // ---- Fresh starts ---------------------------------------------------------------------------

    // What a fresh start shows of the entry after one run and the view choice, the chart from the windows
    // the session had loaded before it; nothing when the fresh start does not reach the windows a step
    // starts from (the chart, the table or both loaded). Cached per field, entry, choice and windows; the
    // run's own view comes with every fresh start.
    std::optional<Shown> fresh(FieldKind field, const Entry &e, ViewChoice choice, const Windows &before)
    {
        const Windows windows = choice == ViewChoice::Chart ? before : Windows {};
        const auto cacheKey = std::tuple {int(field), e.text(), choice, windows};
        if (const auto found = freshCache.find(cacheKey); found != freshCache.end())
            return found->second;
        startAgain();
        open(field);
        analysis = 0;
        if (!setUp(e))
            return freshCache.emplace(cacheKey, std::nullopt).first->second;
        const Shown run = doRun();
        freshCache.emplace(std::tuple {int(field), e.text(), ViewChoice::Run, Windows {}}, run);
        std::optional<Shown> shown;
        switch (choice) {
        case ViewChoice::Run:
            shown = run;
            break;
        case ViewChoice::Chart:
            reach(windows);
            shown = view(choice);
            break;
        case ViewChoice::Table:
            shown = view(choice);
            break;
        case ViewChoice::StepFromTable:
        case ViewChoice::StepFromBoth:
            view(ViewChoice::Table);
            [[fallthrough]];
        case ViewChoice::StepFromChart:
        case ViewChoice::StepFromNothing:
            if (stepFromHere() == choice)
                shown = view(choice);
            break;
        }
        freshCache.emplace(cacheKey, shown);
        return shown;
    }

    // What counts of a view choice: of the chart or the table the window chosen (the other may stay loaded
    // behind it), of a run or a step every window loaded.
    static Shown counted(Shown shown, ViewChoice choice)
    {
        // Nothing to show: a result form not offered, or offered and saying there is no result.
        if (shown.chart.isEmpty() && shown.table.isEmpty()
            && (shown.told == QStringList {QStringLiteral("<not offered>")}
                || shown.told == QStringList {noResult}))
            shown.told = QStringList {QStringLiteral("<nothing shown>")};
        if (choice == ViewChoice::Chart)
            shown.table.clear();
        if (choice == ViewChoice::Table)
            shown.chart.clear();
        return shown;
    }

    // Nothing of a result: no form offered, no result, or no step to take, and no window loaded.
    static bool showsNothing(const Shown &shown)
    {
        return shown.chart.isEmpty() && shown.table.isEmpty()
            && (shown.told == QStringList {QStringLiteral("<nothing shown>")}
                || shown.told == QStringList {QStringLiteral("<no step>")});
    }

    // ---- The sequences --------------------------------------------------------------------------

    static int pick(std::mt19937 &random, int n)
    {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    }

    // A survey year of the box's list, chosen.
    QString chooseSurvey(std::mt19937 &random, ComboBox &combo, int number)
    {
        if (!combo.isEnabled() || !combo.isVisible() || combo.count() == 0)
            return QStringLiteral("(CombAufnJahr(%1) not offered)").arg(number);
        const QString year = combo.itemText(pick(random, combo.count()));
        if (combo.text() != year)
            choose(combo, year);
        return QStringLiteral("CombAufnJahr(%1) %2").arg(number).arg(year);
    }

    // One random setting: the analysis, a control of the general panel or of the analysis's panel, or the
    // typed targets. Returns its description.
    QString settingStep(std::mt19937 &random)
    {
        const int kind = analysis == 0 ? 0 : pick(random, 7);
        switch (kind) {
        case 0: {
            const int a = 1 + pick(random, 6);
            chooseAnalysis(a);
            return QStringLiteral("analysis %1").arg(a);
        }
        case 1: {
            const int i = 1 + pick(random, 2);
            select(*w->OptnBHDvDf, i);
            return QStringLiteral("OptnBHDvDf %1").arg(i);
        }
        case 2: {
            const int i = 1 + pick(random, 2);
            select(*w->OptInHektar, i);
            return QStringLiteral("OptInHektar %1").arg(i);
        }
        case 3: {
            // Targets are typed for the species together, and kept so: a species' own targets hide in the
            // working copy where the boxes show another species.
            const bool typed
                = (analysis == structureView::Curve || analysis == planAnalysis) && targetsShown().any();
            if (pick(random, 2) == 0 || typed || w->CombBArt->count() == 0
                || !w->OptBArtGruppen->isEnabled(speciesOption::Single)) {
                select(*w->OptBArtGruppen, speciesOption::Together);
                return QStringLiteral("OptBArtGruppen 1");
            }
            select(*w->OptBArtGruppen, speciesOption::Single);
            const QString species = w->CombBArt->itemText(pick(random, w->CombBArt->count()));
            if (w->CombBArt->text() != species)
                choose(*w->CombBArt, species);
            return QStringLiteral("OptBArtGruppen 2, CombBArt %1").arg(species);
        }
        case 4:
            // The class width: 4 cm, or typed 2 or 5 cm; the lowest diameter: 6 cm, or typed 10 cm.
            switch (pick(random, 4)) {
            case 0:
                select(*w->OptBHDk, classWidthOption::Fixed);
                return QStringLiteral("OptBHDk 4 cm");
            case 1: {
                const QString width = pick(random, 2) ? QStringLiteral("5") : QStringLiteral("2");
                select(*w->OptBHDk, classWidthOption::Typed);
                w->TxtbStuf->setText(width);
                return QStringLiteral("TxtbStuf %1").arg(width);
            }
            case 2:
                select(*w->OptDMin, lowestDiameterOption::Fixed);
                return QStringLiteral("OptDMin 6 cm");
            default:
                select(*w->OptDMin, lowestDiameterOption::Typed);
                w->TxtDMin->setText(QStringLiteral("10"));
                return QStringLiteral("TxtDMin 10");
            }
        default:
            break;
        }
        // The analysis's own panel.
        switch (analysis) {
        case structureView::CalendarYear:
            if (pick(random, 2)) {
                const int p = std::array {structureParameter::TreeCount, structureParameter::BasalArea,
                                          structureParameter::Volume}[pick(random, 3)];
                select(*w->OptBP, p);
                return QStringLiteral("OptBP %1").arg(p);
            } else {
                const int g = 1 + pick(random, 2);
                select(*w->OptBSA1dStuf, g);
                return QStringLiteral("OptBSA1dStuf %1").arg(g);
            }
        case structureView::Diameter:
            switch (pick(random, 3)) {
            case 0: {
                const int p = std::array {structureParameter::TreeCount, structureParameter::BasalArea,
                                          structureParameter::Height}[pick(random, 3)];
                select(*w->OptBP, p);
                return QStringLiteral("OptBP %1").arg(p);
            }
            case 1: {
                const int h = 1 + pick(random, 2);
                select(*w->OptHWert, h);
                return QStringLiteral("OptHWert %1").arg(h);
            }
            default:
                return chooseSurvey(random, *w->CombAufnJahr[1], 1);
            }
        case structureView::Interrelation:
            if (pick(random, 2)) {
                const int r = 1 + pick(random, 2);
                select(*w->OptAufanhme, r);
                return QStringLiteral("OptAufanhme %1").arg(r);
            }
            return chooseSurvey(random, *w->CombAufnJahr[2], 2);
        case structureView::Homogeneity:
            return chooseSurvey(random, *w->CombAufnJahr[3], 3);
        case structureView::Curve: {
            const int series = 1 + pick(random, 2);
            select(*w->OptzInfo, series);
            return QStringLiteral("OptzInfo %1").arg(series);
        }
        default:
            break;
        }
        if (pick(random, 2)) {
            const QString period = pick(random, 2) ? QStringLiteral("10") : QStringLiteral("5");
            if (w->CombzRaum->text() != period)
                choose(*w->CombzRaum, period);
            return QStringLiteral("CombzRaum %1").arg(period);
        }
        // Targets are typed per hectare: per stand their limits depend on the field's area.
        select(*w->OptInHektar, areaOption::PerHectare);
        Targets t;
        t.reference = 1 + pick(random, 2);
        t.diameter = std::array {QString(), QStringLiteral("50"), QStringLiteral("70")}[pick(random, 3)];
        t.diameterTicked = !t.diameter.isEmpty();
        if (pick(random, 2))
            t.value = t.reference == stockReference::BasalArea ? QStringLiteral("25") : QStringLiteral("300");
        t.valueTicked = !t.value.isEmpty();
        typeTargets(t);
        return QStringLiteral("OptInHektar 1, targets [%1]").arg(t.text());
    }

    // What the session showed at one of its steps, to compare with a fresh start afterwards.
    struct Check
    {
        qsizetype steps; // the steps up to and with this one
        Entry entry; // the entry on screen
        std::optional<Entry> lastRun; // the entry of the last run that was not refused, when any
        // That run showed nothing (its checks refused the entry, or it had no result): a result of other
        // settings still held then says that the settings changed since it.
        bool lastRunShowedNothing = false;
        ViewChoice choice;
        Windows before; // the result windows loaded before the choice
        Shown shown;
    };

    // A refused or stopped run: what it says, and that it shows nothing.
    struct Refusal
    {
        qsizetype steps;
        Shown shown;
        Shown expected;
    };

    // The session of one seed on the field: its steps and what it showed.
    struct Session
    {
        unsigned seed = 0;
        QStringList steps;
        std::vector<Check> checks;
        std::vector<Refusal> refusals;
        std::vector<std::pair<qsizetype, QString>> errors; // error windows, after how many steps
    };

    Session playSession(FieldKind field, unsigned seed, int length)
    {
        Session s;
        s.seed = seed;
        std::mt19937 random(seed);
        startAgain();
        open(field);
        analysis = 0;
        std::optional<Entry> lastRun;
        bool lastRunShowedNothing = false;
        std::size_t errorsSeen = scriptedDialogs().errors().size();
        const auto noteErrors = [&] {
            for (; errorsSeen < scriptedDialogs().errors().size(); ++errorsSeen) {
                const ErrorReport &e = scriptedDialogs().errors()[errorsSeen];
                s.errors.emplace_back(s.steps.size(),
                                      QStringLiteral("error window %1 (%2) in %3.%4")
                                          .arg(e.number)
                                          .arg(e.description, e.module, e.procedure));
            }
        };
        for (int step = 0; step < length && !HasFatalFailure(); ++step) {
            noteErrors();
            // Half the steps change a setting, a fifth run, a tenth is refused or stopped, a fifth views.
            const int kind = analysis == 0 ? 0 : pick(random, 10);
            if (kind <= 4) {
                s.steps << settingStep(random);
                continue;
            }
            if (kind <= 6) {
                s.steps << QStringLiteral("Berechnen");
                const Entry entry = onScreen();
                s.checks.push_back({s.steps.size(), entry, lastRun, lastRunShowedNothing, ViewChoice::Run,
                                    windowsLoaded(), view(ViewChoice::Run)});
                lastRun = entry;
                lastRunShowedNothing = s.checks.back().shown.chart.isEmpty() && s.checks.back().shown.table.isEmpty();
                continue;
            }
            if (kind == 7) {
                // A run refused by a check, or stopped by the answer to a question; the box set back.
                const bool question = pick(random, 2);
                const int optionBefore = w->OptDMin->selectedIndex();
                const QString textBefore = w->TxtDMin->text();
                select(*w->OptDMin, lowestDiameterOption::Typed);
                w->TxtDMin->setText(question ? QStringLiteral("32") : QStringLiteral("1"));
                if (question)
                    scriptedDialogs().answerMsgBox(vbNo);
                s.steps << (question ? QStringLiteral("TxtDMin 32, Berechnen, Nein")
                                     : QStringLiteral("TxtDMin 1, Berechnen"));
                const qsizetype before = scriptedDialogs().prompts().size();
                QTest::mouseClick(w->CommBerechnen, Qt::LeftButton);
                QCoreApplication::processEvents();
                const Shown expected {{question ? QStringLiteral("Anfangstufen zu groß ?")
                                                : QStringLiteral(" Anfangstufen zu klein !")},
                                      {},
                                      {}};
                s.refusals.push_back({s.steps.size(), shownAfter(before, false), expected});
                select(*w->OptDMin, optionBefore);
                if (w->TxtDMin->text() != textBefore)
                    w->TxtDMin->setText(textBefore);
                s.steps << (optionBefore == lowestDiameterOption::Typed
                                ? QStringLiteral("TxtDMin %1").arg(textBefore)
                                : QStringLiteral("OptDMin %1").arg(optionBefore));
                continue;
            }
            // A view choice: only of an entry that was run, or one run before it was changed.
            if (!lastRun)
                continue;
            const Entry entry = onScreen();
            const ViewChoice choice
                = std::array {ViewChoice::Chart, ViewChoice::Table, stepFromHere()}[pick(random, 3)];
            const Windows before = windowsLoaded();
            s.steps << QString::fromUtf8(choiceName(choice))
                    + (choice == ViewChoice::Chart ? u' ' + before.text() : QString());
            s.checks.push_back({s.steps.size(), entry, lastRun, lastRunShowedNothing, choice, before, view(choice)});
        }
        noteErrors();
        return s;
    }

    // The message of a failure: the seed, the steps up to it, and both sides.
    static std::string report(const Session &s, qsizetype steps, const Shown &shown, const Shown &expected,
                              const QString &entry = {})
    {
        return QStringLiteral("seed %1, steps:\n  %2\nentry on screen: %3\nshown:\n%4\nexpected:\n%5\nfirst "
                              "difference: %6")
            .arg(s.seed)
            .arg(s.steps.first(steps).join(QStringLiteral("\n  ")), entry, shown.text(), expected.text(),
                 firstDifference(shown.text(), expected.text()))
            .toStdString();
    }

    // Plays each seed's session on the field, then compares every step with a fresh start. Returns the seeds
    // that failed.
    std::vector<unsigned> check(FieldKind field, const std::vector<unsigned> &seeds, int length)
    {
        std::vector<unsigned> failed;
        std::vector<unsigned> chosen = seeds;
        // ZEF_ENTRY_SEED=7 or =1-30: those seeds in place of the list.
        if (const QString only = qEnvironmentVariable("ZEF_ENTRY_SEED"); !only.isEmpty()) {
            chosen.clear();
            for (unsigned seed = only.section(u'-', 0, 0).toUInt(); seed <= only.section(u'-', -1).toUInt();
                 ++seed)
                chosen.push_back(seed);
        }
        for (const unsigned seed : chosen) {
            SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
            const Session s = playSession(field, seed, length);
            if (HasFatalFailure())
                return failed;
            bool same = true;
            // No step ends in the error window.
            for (const auto &[steps, error] : s.errors) {
                ADD_FAILURE() << report(s, steps, Shown {{error}, {}, {}}, Shown {});
                same = false;
            }
            scriptedDialogs().clearErrors(); // each told once, with its steps
            for (const Refusal &r : s.refusals) {
                EXPECT_EQ(r.shown, r.expected) << report(s, r.steps, r.shown, r.expected);
                same = same && r.shown == r.expected;
            }
            for (const Check &c : s.checks) {
                Shown expected;
                if (c.choice != ViewChoice::Run && c.lastRun && !(c.entry == *c.lastRun)) {
                    expected = settingsChangedView();
                    // A step taken says so first; a result form that is not offered shows nothing either; a
                    // step that is not offered is no choice (the windows stay as they are).
                    const QStringList &told = c.shown.told;
                    const auto first = [&told](const char *text) {
                        return !told.isEmpty() && told.first() == QLatin1String(text);
                    };
                    if (first("<back>") || first("<forward>"))
                        expected.told.prepend(told.first());
                    else if (told == QStringList {QStringLiteral("<not offered>")})
                        expected.told = told;
                    else if (first("<no step>"))
                        continue;
                    expected = counted(expected, c.choice);
                } else {
                    const std::optional<Shown> freshShown = fresh(field, c.entry, c.choice, c.before);
                    if (HasFatalFailure())
                        return failed;
                    // A step from windows that a fresh start does not load at once has nothing to compare.
                    if (!freshShown)
                        continue;
                    expected = counted(*freshShown, c.choice);
                }
                Shown shown = counted(c.shown, c.choice);
                // A run of the entry that showed nothing leaves nothing to show of it: a view offers nothing,
                // or, where a result of other settings is still held (and its keys step), says that the
                // settings changed since that result.
                if (c.choice != ViewChoice::Run && c.lastRunShowedNothing && showsNothing(expected)) {
                    Shown said = shown;
                    if (!said.told.isEmpty()
                        && (said.told.first() == QStringLiteral("<back>")
                            || said.told.first() == QStringLiteral("<forward>")))
                        said.told.removeFirst();
                    if (said == settingsChangedView())
                        shown = expected;
                }
                if (!(shown == expected)) {
                    ADD_FAILURE() << report(s, c.steps, shown, expected, c.entry.text());
                    same = false;
                    break; // the first difference; what follows builds on it
                }
            }
            if (!same)
                failed.push_back(seed);
        }
        return failed;
    }

    FromResetRandomNumbers computations;
    int analysis = 0; // the analysis chosen, 0 none yet
    std::map<std::tuple<int, QString, ViewChoice, Windows>, std::optional<Shown>> freshCache;
};

} // namespace

// The seeds 1 to 150 of each field, none left out, 40 steps each: as many as the sanitizers' run of CI
// plays within its time.
static std::vector<unsigned> firstSeeds()
{
    std::vector<unsigned> seeds(150);
    std::iota(seeds.begin(), seeds.end(), 1u);
    return seeds;
}

TEST_F(EntryAndResultProperty, TheMixedForestShowsTheResultOfTheEntryOnScreen)
{
    EXPECT_EQ(check(FieldKind::Mixed, firstSeeds(), 40), std::vector<unsigned> {});
}

TEST_F(EntryAndResultProperty, TheSelectionForestShowsTheResultOfTheEntryOnScreen)
{
    EXPECT_EQ(check(FieldKind::Selection, firstSeeds(), 40), std::vector<unsigned> {});
}

TEST_F(EntryAndResultProperty, TheCompanyInventoryShowsTheResultOfTheEntryOnScreen)
{
    EXPECT_EQ(check(FieldKind::Inventory, firstSeeds(), 40), std::vector<unsigned> {});
}
