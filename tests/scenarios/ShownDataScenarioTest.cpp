// What a result view draws is what its run computed: the differences to the equilibrium curve below the
// curve as above it, a company inventory's stand over the calendar years as its table lists it, and the
// Lorenz curve of the survey chosen, whatever the other surveys hold.
#include "ImportSupport.h"
#include "foundation/CurveChoices.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"

#include <QAreaSeries>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using CurveDifferenceScenario = Scenario;

// The chart's series of this name as drawn.
template<class T> T *drawnSeries(const frmOlectra &chart, const QString &name)
{
    for (QAbstractSeries *series : chart.renderedChart()->series())
        if (series->objectName() == name)
            return qobject_cast<T *>(series);
    return nullptr;
}

// "Diff. zu GK" draws observed minus curve for every class, where the stand lies below its curve too. The
// differences are checked against the distribution view of the same run: its bars (a class without a bar
// holds no tree) and its curve. The curve view of the mixed forest with all five species: the stand lies
// below the curve at 6 cm (102 stems against 172.5), and above it at 10 cm.
TEST_F(CurveDifferenceScenario, TheDifferenceViewDrawsTheStandBelowItsCurveToo)
{
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu", "BAh", "Es"}));
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
    for (const curveQuantity::Quantity quantity : curveQuantity::all) {
        SCOPED_TRACE(quantity);
        ASSERT_NO_FATAL_FAILURE(click(*w->OptMerkmal, quantity));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptdvShow, curveDisplay::Distribution));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NE(chartWindow(), nullptr);
        std::map<double, double> expected; // class: observed minus curve
        {
            const ChartData &bars = chartWindow()->Chart2D1.group(1).data;
            const ChartData &curve = chartWindow()->Chart2D1.group(2).data;
            ASSERT_EQ(curve.numPoints(1), bars.numPoints(1));
            for (int p = 1; p <= bars.numPoints(1); ++p)
                expected[*bars.x(1, p)] = bars.y(1, p).value_or(0.0) - curve.y(1, p).value();
        }
        if (quantity == curveQuantity::TreeCount) {
            EXPECT_LT(expected.at(6.0), -60.0);
            EXPECT_GT(expected.at(10.0), 60.0);
        }

        ASSERT_NO_FATAL_FAILURE(click(*w->OptdvShow, curveDisplay::Difference));
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NE(chartWindow(), nullptr);
        const ChartData &differences = chartWindow()->Chart2D1.group(1).data;
        ASSERT_EQ(differences.numPoints(1), int(expected.size()));
        double lowest = 0.0;
        for (int p = 1; p <= differences.numPoints(1); ++p) {
            const double x = *differences.x(1, p);
            ASSERT_TRUE(differences.y(1, p).has_value()) << x << " cm";
            EXPECT_NEAR(*differences.y(1, p), expected.at(x), 1e-9) << x << " cm";
            lowest = std::min(lowest, *differences.y(1, p));
        }
        EXPECT_LT(lowest, 0.0);
        // The bars go down to the lowest difference, inside the y axis.
        const auto *bars = drawnSeries<QAreaSeries>(*chartWindow(), QStringLiteral("bars 1.1"));
        ASSERT_NE(bars, nullptr);
        double drawnLowest = 0.0;
        for (const QPointF &point : bars->upperSeries()->points())
            drawnLowest = std::min(drawnLowest, point.y());
        EXPECT_DOUBLE_EQ(drawnLowest, lowest);
        const auto *y
            = qobject_cast<QValueAxis *>(chartWindow()->renderedChart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(y, nullptr);
        EXPECT_LE(y->min(), lowest);
    }
}

// The interrelation of the mixed forest, every species together, over the range of its surveys (the first
// to the last) or over one survey ("Einzeln"). A run over the range selects the survey of the box of one
// survey, which the tool bar's steps start from.
class InterrelationScenario : public Scenario
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scenario::SetUp());
        ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu", "BAh", "Es"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Interrelation));
        ASSERT_GE(gBestand.nAufn, 3);
    }
    static QString yearOf(int survey) { return QString::number(Year(gBestand.AufnDatum(survey))); }
    void overTheRange()
    {
        ASSERT_NO_FATAL_FAILURE(click(*w->OptAufanhme, surveyRangeOption::Range));
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahrAnf, yearOf(1)));
        // The last year's list, made by the choice of the first, writes its years with a blank before them.
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahrEnd, u' ' + yearOf(gBestand.nAufn)));
    }
    void ofOneSurvey(int survey)
    {
        ASSERT_NO_FATAL_FAILURE(click(*w->OptAufanhme, surveyRangeOption::Single));
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahr[2], yearOf(survey)));
    }
    // The chart window closed by its frame's close button.
    void closeChart()
    {
        ASSERT_NE(chartWindow(), nullptr);
        closeByFrame(chartWindow());
        ASSERT_EQ(chartWindow(), nullptr);
    }
    // The pairs the chart draws, per strength class (every series but the last, the fitted line), sorted.
    std::vector<std::vector<std::pair<double, double>>> pairsDrawn() const
    {
        std::vector<std::vector<std::pair<double, double>>> classes;
        const frmOlectra *chart = chartWindow();
        if (!chart)
            return classes;
        const ChartData &data = chart->Chart2D1.group(1).data;
        for (int s = 1; s < data.numSeries(); ++s) {
            std::vector<std::pair<double, double>> pairs;
            for (int p = 1; p <= data.numPoints(s); ++p)
                if (data.x(s, p).value_or(0.0) > 0.0 && data.y(s, p).value_or(0.0) > 0.0)
                    pairs.emplace_back(*data.x(s, p), *data.y(s, p));
            std::sort(pairs.begin(), pairs.end());
            classes.push_back(pairs);
        }
        return classes;
    }
    QString tableShown() const
    {
        const frmTabelle *table = tableWindow();
        return table ? table->TxtTitel->text() + u'\n' + shownTableText(*table) : QString();
    }
};

// A chart built anew after a run over the range ("Ergebnis -> Graphik" after its window was closed) draws
// what the run drew, under the run's title, each time it is built, whichever survey the box of one survey
// selects: it never shows one survey's pairs under the range's title. A step of the tool bar shows the
// survey stepped to alone, the pairs a run of that survey computes, and names its year in the chart's and
// the table's title.
TEST_F(InterrelationScenario, AChartBuiltAnewDrawsTheRunsPairsAndAStepNamesItsSurvey)
{
    std::vector<std::vector<std::vector<std::pair<double, double>>>> ofSurvey(size_t(gBestand.nAufn + 1));
    for (int a = 1; a <= gBestand.nAufn; ++a) {
        ASSERT_NO_FATAL_FAILURE(ofOneSurvey(a));
        ASSERT_NO_FATAL_FAILURE(run());
        ofSurvey[size_t(a)] = pairsDrawn();
        ASSERT_FALSE(ofSurvey[size_t(a)].empty());
    }
    for (int a = 1; a <= gBestand.nAufn; ++a) {
        SCOPED_TRACE(yearOf(a).toStdString());
        ASSERT_NO_FATAL_FAILURE(ofOneSurvey(a));
        ASSERT_NO_FATAL_FAILURE(overTheRange());
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_EQ(giAufnAktuell, a);
        const auto ofTheRun = pairsDrawn();
        const QString runTitle = gGraphikTitel;
        ASSERT_NE(ofTheRun, ofSurvey[size_t(a)]) << "the run draws the range";
        ASSERT_FALSE(runTitle.contains(QStringLiteral(" -- "))) << runTitle.toStdString();
        for (const char *time : {"built anew", "built again"}) {
            SCOPED_TRACE(time);
            ASSERT_NO_FATAL_FAILURE(closeChart());
            ASSERT_NO_FATAL_FAILURE(showChart());
            EXPECT_EQ(pairsDrawn(), ofTheRun);
            EXPECT_EQ(gGraphikTitel, runTitle);
        }
    }

    // "Einzeln" chosen on the panel and not run: a step says that the settings changed and shows nothing.
    // Run, it shows the last survey; stepped back from it, in the chart and then in the table.
    ASSERT_NO_FATAL_FAILURE(click(*w->OptAufanhme, surveyRangeOption::Single));
    ASSERT_TRUE(w->Toolbar1->buttonEnabled(toolbarPosition::ZR));
    const qsizetype before = scriptedDialogs().prompts().size();
    scriptedDialogs().answerMsgBox();
    w->Toolbar1->click(toolbarPosition::ZR);
    QCoreApplication::processEvents();
    EXPECT_EQ(scriptedDialogs().prompts().mid(before).join(u'|').toStdString(),
              " Diese Darstellung hat nichts zu zeigen: Die Einstellungen wurden seit der letzten Berechnung "
              "geändert. Bitte die Berechnung neu starten.");
    EXPECT_EQ(chartWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_EQ(giAufnAktuell, gBestand.nAufn);
    ASSERT_TRUE(w->Toolbar1->buttonEnabled(toolbarPosition::ZR));
    const int stepped = gBestand.nAufn - 1;
    const QString named = QStringLiteral(" -- ") + yearOf(stepped);
    w->Toolbar1->click(toolbarPosition::ZR);
    QCoreApplication::processEvents();
    ASSERT_EQ(giAufnAktuell, stepped);
    EXPECT_EQ(pairsDrawn(), ofSurvey[size_t(stepped)]);
    EXPECT_TRUE(gGraphikTitel.endsWith(named)) << gGraphikTitel.toStdString();
    ASSERT_NO_FATAL_FAILURE(showTable());
    w->Toolbar1->click(toolbarPosition::VW);
    QCoreApplication::processEvents();
    w->Toolbar1->click(toolbarPosition::ZR);
    QCoreApplication::processEvents();
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_TRUE(tableWindow()->TxtTitel->text().contains(named)) << tableShown().toStdString();
}

// The table of a run over the range lists the run's pairs, as right after the run, whatever chart was shown
// before it: the chart shown again, or built anew for the selected survey.
TEST_F(InterrelationScenario, TheTableListsTheRunsPairsWhateverChartWasShownBefore)
{
    ASSERT_NO_FATAL_FAILURE(ofOneSurvey(2));
    ASSERT_NO_FATAL_FAILURE(overTheRange());
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NO_FATAL_FAILURE(showTable());
    const QString ofTheRun = tableShown();
    ASSERT_FALSE(ofTheRun.isEmpty());

    const qsizetype before = scriptedDialogs().prompts().size();
    const std::pair<const char *, std::function<void()>> earlier[] = {
        {"the chart shown again", [this] { showChart(); }},
        {"the chart built anew",
         [this] {
             showChart();
             closeChart();
             showChart();
         }},
    };
    for (const auto &[name, shown] : earlier) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(shown());
        ASSERT_NE(chartWindow(), nullptr);
        ASSERT_NO_FATAL_FAILURE(showTable());
        EXPECT_EQ(tableShown().toStdString(), ofTheRun.toStdString());
    }
    EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList {});
}

// The company inventory of tests/fixtures/inventory/repeated.sql: its pseudo-field has the surveys 1995,
// 2005 and 2015, whose stand tables are those of the last inventory only.
class CompanyInventoryViewScenario : public ImportingScenario
{
protected:
    void SetUp() override
    {
        placeCompanyInventory();
        ASSERT_NO_FATAL_FAILURE(ImportingScenario::SetUp());
        ASSERT_NO_FATAL_FAILURE(importCompanyInventory());
        ASSERT_NO_FATAL_FAILURE(openField(inventoryKey, {"Fi", "Ta", "Bu"}));
    }
};

// Over calendar years the chart draws what its table lists: a point per survey and strength class, the
// earlier surveys at 0 and those of 2015 at their values, all inside the axes.
TEST_F(CompanyInventoryViewScenario, OverCalendarYearsTheChartDrawsWhatTheTableLists)
{
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::CalendarYear));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_NE(chartWindow(), nullptr);
    // Each strength class's line as drawn: year, value.
    std::vector<QList<QPointF>> drawn;
    for (int s = 1; s <= 3; ++s) {
        const auto *line = drawnSeries<QLineSeries>(*chartWindow(), QStringLiteral("line 1.%1").arg(s));
        ASSERT_NE(line, nullptr) << s;
        drawn.push_back(line->points());
    }
    QChart *chart = chartWindow()->renderedChart();
    const auto *x = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    const auto *y = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x && y);

    ASSERT_NO_FATAL_FAILURE(showTable());
    ASSERT_NE(tableWindow(), nullptr);
    const frmTabelle &table = *tableWindow();
    const QLocale german(QLocale::German);
    int rows = 0;
    double largest = 0.0;
    for (int r = 1; r < table.MSFlexGrid1->rowCount(); ++r) {
        if (table.cellText(r, 0).trimmed().isEmpty())
            continue;
        const double year = german.toDouble(table.cellText(r, 1).trimmed());
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE(testing::Message() << year << ", class " << s);
            // The table leaves a value of 0 in its last column empty.
            const QString cell = table.cellText(r, 1 + s).trimmed();
            const double value = cell.isEmpty() ? 0.0 : german.toDouble(cell);
            largest = std::max(largest, value);
            ASSERT_LT(size_t(rows), size_t(drawn[size_t(s - 1)].size()));
            EXPECT_EQ(drawn[size_t(s - 1)][rows], QPointF(year, value));
            EXPECT_TRUE(x->min() <= year && year <= x->max()) << x->min() << " - " << x->max();
            EXPECT_TRUE(y->min() <= value && value <= y->max()) << y->min() << " - " << y->max();
        }
        ++rows;
    }
    EXPECT_EQ(rows, 3);
    EXPECT_GT(largest, 0.0) << "the trees of 2015";
}

// The Lorenz curve of the survey chosen, 2015, though the surveys of 1995 and 2005 hold no tree. Stepped
// to, an empty survey says why it has no curve, as the run says it of a chosen one, and as every view says
// it (the species together).
TEST_F(CompanyInventoryViewScenario, TheLorenzCurveOfTheChosenSurveyIsDrawn)
{
    ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Homogeneity));
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahr(3), QStringLiteral("2015")));
    const qsizetype before = scriptedDialogs().prompts().size();
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList());
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_TRUE(gGraphikTitel.endsWith(QStringLiteral(" -- 2015"))) << gGraphikTitel.toStdString();
    const ChartData &curve = chartWindow()->Chart2D1.group(1).data;
    ASSERT_GE(curve.numPoints(1), 2);
    EXPECT_EQ(curve.x(1, 1), 0.0);
    EXPECT_EQ(curve.x(1, curve.numPoints(1)), 100.0);
    EXPECT_EQ(curve.y(1, curve.numPoints(1)), 100.0);
    EXPECT_GT(curve.x(1, 2).value_or(0.0), 0.0) << "a curve, not the origin alone";

    const QString noTrees = QStringLiteral(
        " Diese Darstellung hat nichts zu zeigen: Die Aufnahme vom 01.06.2005 enthält keine Bäume.");
    scriptedDialogs().answerMsgBox(vbOK);
    w->Toolbar1->click(toolbarPosition::ZR);
    QCoreApplication::processEvents();
    EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList {noTrees});
    EXPECT_EQ(chartWindow(), nullptr);
    w->Toolbar1->click(toolbarPosition::VW);
    QCoreApplication::processEvents();
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_TRUE(gGraphikTitel.endsWith(QStringLiteral(" -- 2015"))) << gGraphikTitel.toStdString();

    // Chosen, an empty survey still stops the run and says why.
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahr(3), QStringLiteral("2005")));
    scriptedDialogs().answerMsgBox(vbOK);
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_EQ(scriptedDialogs().prompts().mid(before), (QStringList {noTrees, noTrees}));
}

// The plan starts from the survey its panel names, the last one, also after a view was stepped back to an
// earlier survey, which holds no tree: that plan is the plan of the same steps without the step. Stepped
// forward again and run, the plan is still that one. Each computation draws from a reset generator, so that
// the plans of two sessions compare.
TEST_F(CompanyInventoryViewScenario, ThePlanStartsFromTheSurveyItsPanelNames)
{
    const FromResetRandomNumbers draws;
    // The plan, as the table shows it and as it is stored.
    const auto planShown = [this] {
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->TxtAufnahmeJahr->text(), QStringLiteral("01.06.2015"));
        const qsizetype before = scriptedDialogs().prompts().size();
        run();
        EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList());
        showTable();
        if (!tableWindow())
            return QString();
        EXPECT_EQ(tableWindow()->TxtTitel->text(), inventoryKey + QStringLiteral(" - (2015 -> 2020)"));
        return shownTableText(*tableWindow()) + u'\n' + workingRows(QStringLiteral("Nutzung"));
    };
    // "Über Durchmesser" of the survey computed; a survey without trees says so.
    const auto diameterView = [this](const QString &year) {
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahr[1], year));
        if (year != QLatin1String("2015"))
            scriptedDialogs().answerMsgBox(vbOK);
        ASSERT_NO_FATAL_FAILURE(run());
    };
    const auto step = [this](int key) {
        if (key == toolbarPosition::ZR)
            scriptedDialogs().answerMsgBox(vbOK);
        w->Toolbar1->click(key);
        QCoreApplication::processEvents();
    };

    ASSERT_NO_FATAL_FAILURE(diameterView(QStringLiteral("2015")));
    const QString plan = planShown();
    // Every species has stems in more than one class, and some are harvested.
    EXPECT_EQ(workingQueryRows(QStringLiteral("SELECT KeyBArt FROM Nutzung GROUP BY KeyBArt HAVING "
                                              "count(*) > 1 AND sum(nRBHD) > 0 AND sum(nSNTZ) > 0"))
                  .toStdString(),
              "'Bu'\n'Fi'\n'Ta'");

    ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(inventoryKey, {"Fi", "Ta", "Bu"}));
    ASSERT_NO_FATAL_FAILURE(diameterView(QStringLiteral("2015")));
    step(toolbarPosition::ZR);
    ASSERT_EQ(giAufnAktuell, 2);
    EXPECT_EQ(firstDifference(planShown(), plan).toStdString(), "");

    // From 2005 forward to 2015, and the plan run again.
    ASSERT_NO_FATAL_FAILURE(diameterView(QStringLiteral("2005")));
    ASSERT_EQ(giAufnAktuell, 2);
    step(toolbarPosition::VW);
    ASSERT_EQ(giAufnAktuell, 3);
    EXPECT_EQ(firstDifference(planShown(), plan).toStdString(), "");
}

// What a user chooses in the panel of the views over diameter and of the interrelation.
class ChosenViewScenario : public CompanyInventoryViewScenario
{
protected:
    // "Über Durchmesser": the parameter and the survey; heights and h/d of the survey alone ("Einzeln",
    // chosen anew: a height parameter locks the survey box whatever is chosen).
    void overDiameter(structureParameter::Parameter parameter, const QString &year)
    {
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBP, parameter));
        if (structureParameter::isHeight(parameter)) {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptHWert, heightSurveys::All));
            ASSERT_NO_FATAL_FAILURE(click(*w->OptHWert, heightSurveys::Selected));
        }
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahr[1], year));
    }
    // "Wechselbeziehung" of the two axes' quantities, in one survey ("Einzeln") or from one survey to
    // another ("Bereich").
    void interrelation(int x, int y, const QString &first, const QString &last = {})
    {
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Interrelation));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptXAchse, x));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptYAchse, y));
        if (last.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptAufanhme, surveyRangeOption::Single));
            ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahr[2], first));
        } else {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptAufanhme, surveyRangeOption::Range));
            ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahrAnf, first));
            // The last year's list, made by the choice of the first, writes its years with a blank
            // before them.
            ASSERT_NO_FATAL_FAILURE(choose(*w->CombAufnJahrEnd, u' ' + last));
        }
    }
    // The equilibrium curve, its distribution or its differences.
    void curve(int shown)
    {
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptdvShow, shown));
    }

    // What the user was told since, one message a line.
    std::string toldSince(qsizetype before) const
    {
        return scriptedDialogs().prompts().mid(before).join(u'\n').toStdString();
    }
    static std::string lines(const QStringList &messages) { return messages.join(u'\n').toStdString(); }

    // With the species together ("Gruppen", as the field opens).
    const QString nothing = QStringLiteral(" Diese Darstellung hat nichts zu zeigen: ");
    const QString noTrees1995 = nothing + "Die Aufnahme vom 01.06.1995 enthält keine Bäume.";
    const QString noTrees2005 = nothing + "Die Aufnahme vom 01.06.2005 enthält keine Bäume.";
};

// A view with nothing to show of the chosen surveys says why, and that alone (no fit that finds too few
// data), and opens no chart; "Darstellen" says the same of the table and the chart. The inventories of
// 1995 and 2005 hold no trees; that of 2015 holds no cumulative basal area and no ingrowth.
TEST_F(ChosenViewScenario, AViewWithNothingToShowOfItsSurveysSaysWhy)
{
    const QString noValue2015 = nothing
        + "Der gewählte Parameter hat in der Aufnahme vom 01.06.2015 in keiner BHD-Stufe einen Wert über 0.";
    const QString noPair2015 = nothing
        + "Die Größen der X- und der Y-Achse haben in der Aufnahme vom 01.06.2015 in keiner BHD-Stufe beide "
          "einen Wert über 0.";
    struct Case
    {
        std::string name;
        std::function<void()> choose;
        QString told;
    };
    std::vector<Case> cases;
    for (int p = structureParameter::TreeCount; p <= structureParameter::HarvestRate; ++p) {
        const auto parameter = structureParameter::Parameter(p);
        // Heights are those of one species, the first of the list unless another is chosen.
        cases.push_back({"over diameter 1995, parameter " + std::to_string(p),
                         [this, parameter] { overDiameter(parameter, QStringLiteral("1995")); },
                         structureParameter::isHeight(parameter)
                             ? nothing + "Die Aufnahme vom 01.06.1995 enthält keine Bäume der Baumart Bu."
                             : noTrees1995});
    }
    cases.insert(
        cases.end(),
        {
            {"over diameter 2015, cumulative basal area",
             [this] { overDiameter(structureParameter::CumulativeBasalArea, QStringLiteral("2015")); },
             noValue2015},
            {"over diameter 2015, ingrowth",
             [this] { overDiameter(structureParameter::IngrowthRate, QStringLiteral("2015")); }, noValue2015},
            {"interrelation 1995, diameter increment",
             [this] {
                 interrelation(interrelationX::Diameter, interrelationY::DiameterIncrement,
                               QStringLiteral("1995"));
             },
             noTrees1995},
            {"interrelation 1995, volume",
             [this] {
                 interrelation(interrelationX::BasalArea, interrelationY::Volume, QStringLiteral("1995"));
             },
             noTrees1995},
            {"interrelation 1995 to 2005",
             [this] {
                 interrelation(interrelationX::Diameter, interrelationY::BasalArea, QStringLiteral("1995"),
                               QStringLiteral("2005"));
             },
             nothing + "Die Aufnahmen vom 01.06.1995 bis 01.06.2005 enthalten keine Bäume."},
            {"interrelation 2015, ingrowth",
             [this] {
                 interrelation(interrelationX::Diameter, interrelationY::IngrowthRate,
                               QStringLiteral("2015"));
             },
             noPair2015},
            {"interrelation 2015, cumulative basal area",
             [this] {
                 interrelation(interrelationX::CumulativeBasalArea, interrelationY::BasalArea,
                               QStringLiteral("2015"));
             },
             noPair2015},
        });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.choose());
        qsizetype before = scriptedDialogs().prompts().size();
        scriptedDialogs().answerMsgBox(vbOK);
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_EQ(toldSince(before), lines({c.told}));
        EXPECT_EQ(chartWindow(), nullptr);
        for (const bool table : {true, false}) {
            before = scriptedDialogs().prompts().size();
            scriptedDialogs().answerMsgBox(vbOK);
            ASSERT_NO_FATAL_FAILURE(table ? showTable() : showChart());
            // The chart built anew says what the run said, of the range too (not of the survey selected).
            EXPECT_EQ(toldSince(before), lines({c.told})) << (table ? "table" : "chart");
            EXPECT_EQ(tableWindow(), nullptr);
            EXPECT_EQ(chartWindow(), nullptr);
        }
    }

    // Surveys of which one holds trees are drawn, as chart and as table.
    ASSERT_NO_FATAL_FAILURE(interrelation(interrelationX::Diameter, interrelationY::BasalArea,
                                          QStringLiteral("1995"), QStringLiteral("2015")));
    const qsizetype before = scriptedDialogs().prompts().size();
    ASSERT_NO_FATAL_FAILURE(run());
    EXPECT_NE(chartWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(showTable());
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_FALSE(tableWindow()->cellText(1, 1).trimmed().isEmpty());
    EXPECT_EQ(toldSince(before), "");
}

// Stepped from 2015 to a survey without trees, each view says why and shows neither chart nor table;
// stepped back, it shows 2015 again, in the window it was asked for. Every view says it in the same words,
// which name the species when one is shown alone.
TEST_F(ChosenViewScenario, SteppedToASurveyWithoutTreesAViewSaysWhy)
{
    const struct
    {
        const char *name;
        std::function<void()> choose;
        QString species; // shown alone ("Einzeln"); none: the species together
    } views[] = {
        {"stems over diameter",
         [this] { overDiameter(structureParameter::TreeCount, QStringLiteral("2015")); },
         {}},
        {"stems over diameter, Fi alone",
         [this] { overDiameter(structureParameter::TreeCount, QStringLiteral("2015")); }, "Fi"},
        // Heights are those of one species.
        {"heights over diameter",
         [this] { overDiameter(structureParameter::Height, QStringLiteral("2015")); }, "Fi"},
        {"interrelation",
         [this] {
             interrelation(interrelationX::Diameter, interrelationY::DiameterIncrement,
                           QStringLiteral("2015"));
         },
         {}},
        {"curve", [this] { curve(curveDisplay::Distribution); }, {}},
        {"curve, Ta alone", [this] { curve(curveDisplay::Distribution); }, "Ta"},
        {"differences to the curve", [this] { curve(curveDisplay::Difference); }, {}},
    };
    const auto step = [this](int key) {
        // Back to 2005 the user is told why nothing is shown.
        if (key == toolbarPosition::ZR)
            scriptedDialogs().answerMsgBox(vbOK);
        w->Toolbar1->click(key);
        QCoreApplication::processEvents();
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.name);
        ASSERT_NO_FATAL_FAILURE(view.choose());
        if (view.species.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, speciesOption::Together));
        } else {
            ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, speciesOption::Single));
            ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, view.species));
        }
        const QString noTrees2005 = view.species.isEmpty()
            ? this->noTrees2005
            : nothing + "Die Aufnahme vom 01.06.2005 enthält keine Bäume der Baumart " + view.species + '.';
        const qsizetype before = scriptedDialogs().prompts().size();
        ASSERT_NO_FATAL_FAILURE(run());
        ASSERT_NE(chartWindow(), nullptr);
        ASSERT_EQ(giAufnAktuell, 3);

        step(toolbarPosition::ZR);
        EXPECT_EQ(toldSince(before), lines({noTrees2005}));
        EXPECT_EQ(chartWindow(), nullptr);
        scriptedDialogs().answerMsgBox(vbOK);
        ASSERT_NO_FATAL_FAILURE(showTable());
        EXPECT_EQ(toldSince(before), lines(QStringList(2, noTrees2005)));
        EXPECT_EQ(tableWindow(), nullptr);

        step(toolbarPosition::VW);
        EXPECT_NE(tableWindow(), nullptr) << "2015 as table";
        step(toolbarPosition::ZR);
        EXPECT_EQ(tableWindow(), nullptr);
        scriptedDialogs().answerMsgBox(vbOK);
        ASSERT_NO_FATAL_FAILURE(showChart());
        EXPECT_EQ(chartWindow(), nullptr);
        step(toolbarPosition::VW);
        EXPECT_NE(chartWindow(), nullptr) << "2015 as chart";
        EXPECT_EQ(toldSince(before), lines(QStringList(4, noTrees2005)));
    }
}

// The interrelation over 1995 to 2015 with 2005 selected (chosen as the one survey before the range): the
// run draws the pairs of 2015. A chart built anew is the run's again, though 2005 holds no trees: it is
// drawn without a message, and the table chosen afterwards lists the run's pairs, as it does without it.
TEST_F(ChosenViewScenario, ARangeBuiltAnewShowsTheRunsPairsThoughTheSelectedSurveyHoldsNoTrees)
{
    ASSERT_NO_FATAL_FAILURE(
        interrelation(interrelationX::Diameter, interrelationY::BasalArea, QStringLiteral("2005")));
    ASSERT_NO_FATAL_FAILURE(interrelation(interrelationX::Diameter, interrelationY::BasalArea,
                                          QStringLiteral("1995"), QStringLiteral("2015")));
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_EQ(giAufnAktuell, 2);
    ASSERT_NE(chartWindow(), nullptr);
    const ChartData drawn = chartWindow()->Chart2D1.group(1).data;
    const QString title = gGraphikTitel;
    ASSERT_NO_FATAL_FAILURE(showTable());
    ASSERT_NE(tableWindow(), nullptr);
    const QString ofTheRun = shownTableText(*tableWindow());

    closeByFrame(chartWindow());
    ASSERT_EQ(chartWindow(), nullptr);
    const qsizetype before = scriptedDialogs().prompts().size();
    ASSERT_NO_FATAL_FAILURE(showChart());
    EXPECT_EQ(toldSince(before), "");
    ASSERT_NE(chartWindow(), nullptr);
    EXPECT_TRUE(chartWindow()->Chart2D1.group(1).data == drawn);
    EXPECT_EQ(gGraphikTitel, title);
    ASSERT_NO_FATAL_FAILURE(showTable());
    EXPECT_EQ(toldSince(before), "");
    ASSERT_NE(tableWindow(), nullptr);
    EXPECT_EQ(shownTableText(*tableWindow()).toStdString(), ofTheRun.toStdString());
}

} // namespace
