// Harvest targets as a user types them on the demo fields (the mixed forest with Bu, Fi and Ta unless
// said otherwise): a species' and the stand's volume target are taken and planned, under the C locale and
// with the German decimal comma; the same entry stores the same plan whatever the program computed before;
// a value belongs to the reference and the species it was typed for, ends with its field and is stored
// nowhere when refused; per stand the limits are the per-hectare ones times the area; and no run leaves a
// class grid or stand tables that the next one would take for the field's.
#include "ScenarioSupport.h"
#include "platform/VbTypes.h"

#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "mainwindow/TargetBoxes.h"
#include "platform/ProgramInfo.h"

#include <QChart>
#include <QChartView>
#include <QLocale>
#include <QXYSeries>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

// The stored plan, every row with all the digits of its numbers.
QString storedPlan()
{
    QStringList columns
        = {QStringLiteral("KeyBArt"), QStringLiteral("PrognoseJahr"), QStringLiteral("nStuf")};
    for (const char *real : {"mBHD", "nEinw", "vEinw", "nRBHD", "npBHD", "nPlwk", "nSNTZ", "nMort", "vRBHD",
                             "vpBHD", "vPlwk", "vSNTZ", "vMort"})
        columns << QStringLiteral("printf('%.17g', %1)").arg(QLatin1String(real));
    Connection c;
    c.setDatabasePath(programFile(dbtZEFFileName));
    c.open();
    return sortedRows(c, QStringLiteral("SELECT %1 FROM Nutzung").arg(columns.join(u','))).join(u'\n');
}

// A query's second column summed by its first, the species, on the working database.
std::map<QString, double> bySpecies(const QString &sql)
{
    Connection c;
    c.setDatabasePath(programFile(dbtZEFFileName));
    c.open();
    std::map<QString, double> sums;
    Recordset rs;
    rs.open(sql, c);
    for (; !rs.eof(); rs.moveNext())
        sums[rs[u"KeyBArt"].toText()] += rs[u"v"].toDouble();
    rs.close();
    return sums;
}

// Per species, the sum of a volume column of the stored plan in its first forecast year.
std::map<QString, double> planVolumes(const char *column)
{
    return bySpecies(QStringLiteral("SELECT KeyBArt, %1 AS v FROM Nutzung WHERE PrognoseJahr = "
                                    "(SELECT MIN(PrognoseJahr) FROM Nutzung)")
                         .arg(QLatin1String(column)));
}

// Per species, the volume of its stored equilibrium curve in the last survey.
std::map<QString, double> curveVolumes()
{
    return bySpecies(
        QStringLiteral("SELECT KeyBArt, vPlwk AS v FROM Gleichgewichtskurve WHERE AufnahmeJahr = "
                       "(SELECT MAX(AufnahmeJahr) FROM Gleichgewichtskurve)"));
}

class HarvestTargetsScenario : public Scenario
{
protected:
    // A new start of the program on the files it left, a field opened (the mixed forest with Bu, Fi and
    // Ta unless said otherwise) and harvest planning chosen.
    void startAndOpen(const QString &key = mixedForestKey,
                      const QStringList &mainSpecies = {"Fi", "Ta", "Bu"})
    {
        ASSERT_NO_FATAL_FAILURE(startAgainAndOpen(key, mainSpecies));
        ASSERT_EQ(gBestand.nBArt, mainSpecies.size());
        if (mainSpecies.size() == 3) {
            ASSERT_EQ(gBestand.KeyBArt(2), QStringLiteral("Fi"));
        }
        planning();
    }

    // A species picked from the species box's list, as choose does, without asking which species the box
    // shows afterwards: a refused value keeps the species before.
    void pick(const QString &key)
    {
        const int index = w->CombBArt->findText(key, Qt::MatchExactly);
        ASSERT_GE(index, 0) << key.toStdString();
        w->CombBArt->showPopup();
        QAbstractItemView *view = w->CombBArt->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(index, 0)).center());
        if (w->CombBArt->view()->isVisible())
            w->CombBArt->hidePopup();
        QCoreApplication::processEvents();
    }

    // The value targets of a record, "Bu 0|Fi 40|Ta 0|stand 0".
    static QString valueTargets(const PlwNTZParameter &p)
    {
        QStringList targets;
        for (int i = 1; i <= gBestand.nBArt; ++i)
            targets << gBestand.KeyBArt(i) + u' ' + QString::number(p.ZielGV(i));
        targets << QStringLiteral("stand ") + QString::number(p.ZielGVSumme);
        return targets.join(u'|');
    }


    void tickValueTarget()
    {
        if (w->CheckNTZGV->value() != CheckBox::Checked)
            QTest::mouseClick(w->CheckNTZGV, Qt::LeftButton);
        ASSERT_EQ(w->CheckNTZGV->value(), CheckBox::Checked);
    }

    // The species one at a time, the value target ticked, spruce chosen and its target typed.
    void typeSpruceTarget(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
        ASSERT_NO_FATAL_FAILURE(tickValueTarget());
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Fi")));
        w->TxtNTZZV->setText(text);
    }

    // The species together, the value target ticked and the stand's typed.
    void typeStandTarget(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 1));
        ASSERT_NO_FATAL_FAILURE(tickValueTarget());
        w->TxtNTZZV->setText(text);
    }

    // The messages a run shows.
    QStringList runShowing()
    {
        const qsizetype before = scriptedDialogs().prompts().size();
        run();
        return scriptedDialogs().prompts().mid(before);
    }

    FromResetRandomNumbers computations;
};

TEST_F(HarvestTargetsScenario, VolumeTargetsOfASpeciesAndOfTheStandAreTakenAndPlanned)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    struct Case
    {
        QLocale locale;
        QString spruce;
        QString stand;
    };
    for (const Case &c : {Case {QLocale::c(), QStringLiteral("45"), QStringLiteral("250")},
                          Case {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("45,0"),
                                QStringLiteral("250,0")}}) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        ASSERT_TRUE(w->OptGV->value(stockReference::Volume)) << "volume is the panel's reference";

        // Spruce's own target: the other species plan towards their curves' target stocks.
        ASSERT_NO_FATAL_FAILURE(typeSpruceTarget(c.spruce));
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        EXPECT_EQ(gPlanParameter.ZielGV(2), 45.0f);
        std::map<QString, double> curves = curveVolumes();
        std::map<QString, double> planCurves = planVolumes("vPlwk");
        // The plan's curves are scaled to the species' targets: spruce's typed one, the others' own curve
        // stocks of the last survey as the curve table holds them.
        EXPECT_NEAR(planCurves[QStringLiteral("Fi")], 45.0, 0.05);
        for (const char *other : {"Bu", "Ta"}) {
            const double own = curves[QString::fromLatin1(other)];
            EXPECT_GT(own, 0.0) << other;
            EXPECT_NEAR(planCurves[QString::fromLatin1(other)], own, 1e-3 * own) << other;
        }
        // Spruce stands at 95 m³/ha: the plan harvests it down to its target.
        EXPECT_NEAR(planVolumes("vpBHD")[QStringLiteral("Fi")], 45.0, 0.5);

        // The stand's target, split by the shares of the curves' target stocks: the plan's curves add up to
        // it.
        ASSERT_NO_FATAL_FAILURE(typeStandTarget(c.stand));
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        EXPECT_EQ(gPlanParameter.ZielGVSumme, 250.0f);
        planCurves = planVolumes("vPlwk");
        double total = 0.0;
        for (const auto &[species, volume] : planCurves)
            total += volume;
        EXPECT_NEAR(total, 250.0, 0.1);
    }
}

// Spruce's volume target typed key by key as on the desktop the test runs under (German, US or the C
// library's C locale, each as the program takes it): "45,5" and "45.5" are both 45.5 and plan the same;
// "1.234,5" is refused by name, and the plan stored before stays.
TEST_F(HarvestTargetsScenario, ATypedTargetIsReadAsTypedOnEveryDesktop)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    useProgramLocale();
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    QString plan;
    for (const QString &typed : {QStringLiteral("45,5"), QStringLiteral("45.5")}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(typeSpruceTarget(QString()));
        QTest::keyClicks(w->TxtNTZZV, typed);
        EXPECT_EQ(w->TxtNTZZV->text(), typed);
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        EXPECT_EQ(gPlanParameter.ZielGV(2), 45.5f);
        // The plan's spruce curve is scaled to the target.
        EXPECT_NEAR(planVolumes("vPlwk")[QStringLiteral("Fi")], 45.5, 0.05);
        if (plan.isEmpty())
            plan = storedPlan();
        EXPECT_EQ(storedPlan(), plan);
    }
    ASSERT_NO_FATAL_FAILURE(typeSpruceTarget(QString()));
    QTest::keyClicks(w->TxtNTZZV, QStringLiteral("1.234,5"));
    EXPECT_EQ(w->TxtNTZZV->text(), QStringLiteral("1.234,5"));
    EXPECT_EQ(runShowing(),
              QStringList({QStringLiteral("„1.234,5“ ist keine Zahl. Bitte nur Ziffern und höchstens "
                                          "ein Komma oder einen Punkt als Dezimaltrennzeichen "
                                          "eingeben, ohne Tausendertrennzeichen.")}));
    EXPECT_EQ(gPlanParameter.ZielGV(2), 45.5f);
    EXPECT_EQ(storedPlan(), plan);

    // A target diameter is taken in whole centimetres, and the box says so once the run has taken it.
    for (const QString &typed : {QStringLiteral("45,5"), QStringLiteral("45.5")}) {
        SCOPED_TRACE(typed.toStdString());
        // The stand's diameter, no value target.
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 1));
        if (w->CheckNTZGV->value() == CheckBox::Checked)
            QTest::mouseClick(w->CheckNTZGV, Qt::LeftButton);
        if (w->CheckNTZBHD->value() != CheckBox::Checked)
            QTest::mouseClick(w->CheckNTZBHD, Qt::LeftButton);
        w->TxtNTZZBHD->setText(QString());
        QTest::keyClicks(w->TxtNTZZBHD, typed);
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        EXPECT_EQ(w->TxtNTZZBHD->text(), QStringLiteral("46"));
        for (int i = 1; i <= gBestand.nBArt; ++i)
            EXPECT_EQ(gPlanParameter.ZielBHD(i), 46.0f) << i;
    }
}

TEST_F(HarvestTargetsScenario, TheSameEntryStoresTheSamePlanWhateverRanBefore)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    struct Entry
    {
        std::function<void()> type;
        QString plan; // as the first run on the field stores it
    };
    // Typed with the decimal separator of the locale: "45.0", or "45,0" under German settings.
    Entry spruceOnly {[this] { typeSpruceTarget(QLocale().toString(45.0, 'f', 1)); }, {}};
    Entry noTarget {[] {}, {}};
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case
    {
        const char *name;
        QLocale locale;
        std::function<void()> before;
        Entry &entry;
    };
    const Case cases[] = {
        // The plan's derived targets (Bu's curve stock 43.6237 shown as 43,6) must not become the user's;
        // the first plan of the entry is stored under the C locale, so the second case compares it with a
        // plan typed with the German decimal comma.
        {"spruce's target after a plan", QLocale::c(), [this] { run(); }, spruceOnly},
        {"spruce's target after a plan, German settings", german, [this] { run(); }, spruceOnly},
        {"spruce's target after a plan with the stand's target", german,
         [this] {
             typeStandTarget(QStringLiteral("250"));
             run();
         },
         spruceOnly},
        // The curve computed in the structure analysis on the plan's reference is not computed again; the
        // plan needs its targets all the same.
        {"no target after the curve on the plan's reference", german,
         [this] {
             menuBSA(5);
             w->OptGVBezug->setValue(stockReference::Volume, true);
             run();
             ASSERT_TRUE(curveIsCurrent());
             planning();
         },
         noTarget},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        if (c.entry.plan.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(startAndOpen());
            ASSERT_NO_FATAL_FAILURE(c.entry.type());
            EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
            c.entry.plan = storedPlan();
            ASSERT_FALSE(c.entry.plan.isEmpty());
        }
        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        ASSERT_NO_FATAL_FAILURE(c.before());
        ASSERT_NO_FATAL_FAILURE(c.entry.type());
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        const QString difference = firstDifference(storedPlan(), c.entry.plan);
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

// A value target is typed in the panel's reference and belongs to it: another reference shows none of it
// and plans with none of it, for a species as for the stand.
TEST_F(HarvestTargetsScenario, AValueBelongsToTheReferenceItWasTypedIn)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NO_FATAL_FAILURE(startAndOpen());

    // Spruce's 30 m²/ha of basal area, planned.
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, 1));
    ASSERT_NO_FATAL_FAILURE(tickValueTarget());
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Fi")));
    w->TxtNTZZV->setText(QStringLiteral("30"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(gPlanParameter.gwBezug, stockReference::BasalArea);
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 30|Ta 0|stand 0"));

    // Volume, the box still ticked: beech and then spruce shown again, spruce's box is empty.
    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, 2));
    ASSERT_EQ(w->CheckNTZGV->value(), CheckBox::Checked);
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Bu")));
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Fi")));
    EXPECT_EQ(w->TxtNTZZV->text(), QString());

    // Fir's 60 m³/ha, taken with "Übernehmen": spruce plans towards its curve's volume, not towards the 30
    // typed as basal area.
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Ta")));
    w->TxtNTZZV->setText(QStringLiteral("60"));
    QTest::mouseClick(w->CommNTZVG, Qt::LeftButton);
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 60|stand 0"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 60|stand 0"));
    std::map<QString, double> planCurves = planVolumes("vPlwk");
    const double spruceCurve = curveVolumes().at(QStringLiteral("Fi"));
    EXPECT_NEAR(planCurves[QStringLiteral("Ta")], 60.0, 0.05);
    EXPECT_NEAR(planCurves[QStringLiteral("Fi")], spruceCurve, 1e-3 * spruceCurve);
    EXPECT_GT(spruceCurve, 80.0);

    // The stand's 800 m³/ha, then basal area, the box still ticked: the stand's box shows no 800 as a basal
    // area, and "Übernehmen" keeps none.
    ASSERT_NO_FATAL_FAILURE(typeStandTarget(QStringLiteral("800")));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(gPlanParameter.ZielGVSumme, 800.0f);
    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, 1));
    ASSERT_EQ(w->CheckNTZGV->value(), CheckBox::Checked);
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 1));
    EXPECT_EQ(w->TxtNTZZV->text(), QString());
    QTest::mouseClick(w->CommNTZVG, Qt::LeftButton);
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 0|stand 0"));
    // Its 60 m²/ha, then volume: no 60 as a volume.
    w->TxtNTZZV->setText(QStringLiteral("60"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(gPlanParameter.ZielGVSumme, 60.0f);
    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, 2));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 1));
    EXPECT_EQ(w->TxtNTZZV->text(), QString());
    QTest::mouseClick(w->CommNTZVG, Qt::LeftButton);
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 0|stand 0"));
}

// With the species one at a time, a value goes to the species shown when it is typed: a ticked empty box
// keeps no other species as the one the next value goes to.
TEST_F(HarvestTargetsScenario, AValueGoesToTheSpeciesShownWhenItIsTyped)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    ASSERT_EQ(w->CombBArt->text(), QStringLiteral("Bu"));
    ASSERT_NO_FATAL_FAILURE(tickValueTarget());
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Fi")));
    w->TxtNTZZV->setText(QStringLiteral("40"));
    QTest::mouseClick(w->CommNTZVG, Qt::LeftButton);
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 40|Ta 0|stand 0"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 40|Ta 0|stand 0"));
    // Beech plans towards its curve's volume, not towards the 40 typed for spruce.
    const std::map<QString, double> planCurves = planVolumes("vPlwk");
    const double beechCurve = curveVolumes().at(QStringLiteral("Bu"));
    EXPECT_NEAR(planCurves.at(QStringLiteral("Fi")), 40.0, 0.05);
    EXPECT_NEAR(planCurves.at(QStringLiteral("Bu")), beechCurve, 1e-3 * beechCurve);
    EXPECT_GT(beechCurve, 42.0);
}

// "Übernehmen" lies beyond the right edge of its frame, where nothing of it shows: the keyboard reaches
// it, the Tab key from the box "Prognose bis", and the space bar presses it, taking the boxes for the
// species shown.
TEST_F(HarvestTargetsScenario, TheHiddenTakeButtonIsReachedFromTheKeyboard)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    ASSERT_NO_FATAL_FAILURE(tickValueTarget());
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Fi")));
    w->TxtNTZZV->setText(QStringLiteral("40"));
    EXPECT_TRUE(w->CommNTZVG->visibleRegion().isEmpty());
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->TxtPrognose->setFocus();
    QTest::keyClick(w->TxtPrognose, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->CommNTZVG);
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 0|stand 0"));
    QTest::keyClick(w->CommNTZVG, Qt::Key_Space);
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 40|Ta 0|stand 0"));
}

// The typed targets belong to the field they were typed on, and a refused value is stored nowhere: it
// neither blocks a later valid entry nor comes back.
TEST_F(HarvestTargetsScenario, TypedTargetsEndWithTheirFieldAndARefusedValueIsNeverStored)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(typeSpruceTarget(QStringLiteral("500")));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 500|Ta 0|stand 0"));

    // The field opened again: fir's 20 m²/ha is planned alone, spruce's 500 m³/ha is gone.
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    planning();
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 0|stand 0"));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, 1));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    ASSERT_NO_FATAL_FAILURE(tickValueTarget());
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Ta")));
    w->TxtNTZZV->setText(QStringLiteral("20"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 20|stand 0"));

    // Spruce's 51 m²/ha is refused by the run, once, and again when another species is chosen: spruce stays
    // shown, and the 51 is stored nowhere.
    const QString above50 = QStringLiteral("Zielvorgabe zu groß ! Erlaubt sind Werte von 5 bis 50 m²/ha.");
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Fi")));
    w->TxtNTZZV->setText(QStringLiteral("51"));
    scriptedDialogs().answerMsgBox();
    EXPECT_EQ(runShowing(), QStringList({above50}));
    scriptedDialogs().answerMsgBox();
    const qsizetype before = scriptedDialogs().prompts().size();
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("Ta")));
    EXPECT_EQ(scriptedDialogs().prompts().mid(before), QStringList({above50}));
    EXPECT_EQ(w->CombBArt->text(), QStringLiteral("Fi"));
    EXPECT_EQ(w->TxtNTZZV->text(), QStringLiteral("51"));
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 20|stand 0"));

    // Corrected, spruce's value is taken, and fir shows its own again.
    w->TxtNTZZV->setText(QStringLiteral("25"));
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Ta")));
    EXPECT_EQ(w->TxtNTZZV->text(), QStringLiteral("20,0"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 25|Ta 20|stand 0"));

    // Fir's 51 refused by the run: its 20 stays, in the record the next run starts from as in the committed.
    w->TxtNTZZV->setText(QStringLiteral("51"));
    scriptedDialogs().answerMsgBox();
    EXPECT_EQ(runShowing(), QStringList({above50}));
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 25|Ta 20|stand 0"));
    w->TxtNTZZV->setText(QStringLiteral("40"));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(valueTargets(gPlanParameter), QStringLiteral("Bu 0|Fi 25|Ta 40|stand 0"));

    // Opened again: nothing typed before is kept, target diameters neither.
    ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
    planning();
    EXPECT_EQ(valueTargets(w->xPlanParameter), QStringLiteral("Bu 0|Fi 0|Ta 0|stand 0"));
    for (int i = 1; i <= maxSpecies; ++i)
        EXPECT_EQ(w->xPlanParameter.ZielBHD(i), 0.0f) << i;
}

// The harvest panel's target boxes as the curve view meets them. That view shows no target box, and its curve
// takes only the targets stored for the species (each tested when it was taken), so a box ticked and left
// empty in the harvest panel blocks no curve. A ticked box ends with its field, as the values typed do: the
// field opened again starts with nothing ticked, before the harvest panel is shown too.
TEST_F(HarvestTargetsScenario, ATickedEmptyTargetBoxBlocksNoCurveAndEndsWithItsField)
{
    struct Case
    {
        const char *name;
        MDIFormZEF::PanelControl<CheckBox *> MDIFormZEF::*check;
        MDIFormZEF::PanelControl<TextBox *> MDIFormZEF::*box;
    };
    const Case cases[] = {{"Zielgrundfläche", &MDIFormZEF::CheckNTZGV, &MDIFormZEF::TxtNTZZV},
                          {"Zieldurchmesser", &MDIFormZEF::CheckNTZBHD, &MDIFormZEF::TxtNTZZBHD}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        // Beech's basal area, the box ticked and left empty; the curve on basal area too.
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, QStringLiteral("Bu")));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, stockReference::BasalArea));
        CheckBox *check = w.get()->*c.check;
        QTest::mouseClick(check, Qt::LeftButton);
        ASSERT_EQ(check->value(), CheckBox::Checked);
        ASSERT_EQ((w.get()->*c.box)->text(), QString());
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
        ASSERT_TRUE(w->OptGVBezug->value(stockReference::BasalArea));
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        EXPECT_TRUE(curveIsCurrent());
        ASSERT_NE(chartWindow(), nullptr);

        // The same field again, the curve view chosen first.
        ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Curve));
        for (CheckBox *check :
             std::initializer_list<CheckBox *> {w->CheckNTZBHD, w->CheckNTZGV, w->CheckBHD, w->CheckGV})
            EXPECT_EQ(check->value(), CheckBox::Unchecked) << check->objectName().toStdString();
        for (TextBox *box : std::initializer_list<TextBox *> {w->TxtNTZZBHD, w->TxtNTZZV}) {
            EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        }
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        EXPECT_TRUE(curveIsCurrent());
    }
}

// A target-diameter plan widens the class grid to its targets for itself: a structure view chosen after it
// derives the grid of the field's trees, and the default plan that follows is the one a fresh start makes
// with the same entry. The entry is all the panel shows: "Nach Eingriff" of the general settings, chosen in
// the structure view, is part of it (it gives the equilibrium curve of the stands after the intervention).
TEST_F(HarvestTargetsScenario, ADefaultPlanAfterATargetDiameterPlanIsTheOneOfAFreshStart)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const QStringList species = {"BAh", "Bu", "Es", "Fi", "Ta"};
    struct Result
    {
        QString standTables;
        QString plan;
    };
    // The volume over the diameter after the intervention, then the default plan.
    const auto structureThenDefaultPlan = [&](Result &result) {
        ASSERT_NO_FATAL_FAILURE(menuBSA(structureView::Diameter));
        w->OptBP->setValue(structureParameter::Volume, true);
        ASSERT_NO_FATAL_FAILURE(click(*w->OptnBHDvDf, 2));
        ASSERT_NO_FATAL_FAILURE(run());
        result.standTables = workingRows(QStringLiteral("Bestand"));
        planning();
        if (w->CheckNTZBHD->value() == CheckBox::Checked)
            QTest::mouseClick(w->CheckNTZBHD, Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(run());
        result.plan = storedPlan();
    };
    Result fresh;
    ASSERT_NO_FATAL_FAILURE(startAndOpen(mixedForestKey, species));
    ASSERT_NO_FATAL_FAILURE(structureThenDefaultPlan(fresh));

    Result after;
    ASSERT_NO_FATAL_FAILURE(startAndOpen(mixedForestKey, species));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 2));
    QTest::mouseClick(w->CheckNTZBHD, Qt::LeftButton);
    const char *diameters[] = {"60", "60", "40", "80", "60"};
    for (int i = 0; i < species.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, species[i]));
        w->TxtNTZZBHD->setText(QString::fromLatin1(diameters[i]));
    }
    ASSERT_NO_FATAL_FAILURE(run());
    ASSERT_EQ(gPlanParameter.ZielBHD(4), 80.0f);
    ASSERT_NO_FATAL_FAILURE(structureThenDefaultPlan(after));

    for (const auto &[what, a, b] : {std::tuple {"stand tables", after.standTables, fresh.standTables},
                                     std::tuple {"plan", after.plan, fresh.plan}}) {
        const QString difference = firstDifference(a, b);
        EXPECT_TRUE(difference.isEmpty()) << what << ": " << difference.toStdString();
    }
}

// A setting of the curve or the plan changed back leaves nothing of the curve and plan computed with it:
// the plan without targets after one with a target (each setting of the entry in turn) stores the curve
// and plan of a fresh start without targets.
TEST_F(HarvestTargetsScenario, AChangedSettingLeavesNoEarlierCurveOrPlanStanding)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const auto untick = [this](CheckBox *box) {
        if (box->value() == CheckBox::Checked)
            QTest::mouseClick(box, Qt::LeftButton);
    };
    struct Case
    {
        const char *name;
        std::function<void()> set;
        std::function<void()> back;
    };
    const Case cases[] = {
        {"the stand's value target", [this] { typeStandTarget(QStringLiteral("250")); },
         [&] { untick(w->CheckNTZGV); }},
        {"spruce's value target", [this] { typeSpruceTarget(QStringLiteral("45")); },
         [&] { untick(w->CheckNTZGV); }},
        {"a target diameter for the species together",
         [this] {
             ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, 1));
             QTest::mouseClick(w->CheckNTZBHD, Qt::LeftButton);
             w->TxtNTZZBHD->setText(QStringLiteral("45"));
         },
         [&] { untick(w->CheckNTZBHD); }},
        {"ten years", [this] { w->CombzRaum->setText(QStringLiteral("10")); },
         [this] { w->CombzRaum->setText(QStringLiteral("5")); }},
    };
    const auto stored
        = [] { return workingRows(QStringLiteral("Gleichgewichtskurve")) + u'\n' + storedPlan(); };
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(run());
    const QString fresh = stored();
    ASSERT_FALSE(storedPlan().isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        ASSERT_NO_FATAL_FAILURE(c.set());
        ASSERT_NO_FATAL_FAILURE(run());
        EXPECT_NE(stored(), fresh) << "the setting gives another curve or plan";
        ASSERT_NO_FATAL_FAILURE(c.back());
        ASSERT_NO_FATAL_FAILURE(run());
        const QString difference = firstDifference(stored(), fresh);
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

// "Je Bestand": the value targets are per stand, and their limits the per-hectare ones times the field's
// area, named in the panel's unit (the mixed forest: 0.16761 ha, 100 to 800 m³/ha give 16.77 to 134.08 m³).
TEST_F(HarvestTargetsScenario, PerStandTargetsAreHeldToThePerHectareLimitsTimesTheArea)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, 2));
    // 38 m³ of the stand (227 m³/ha) is taken and split over the species' curves.
    ASSERT_NO_FATAL_FAILURE(typeStandTarget(QStringLiteral("38,0")));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    EXPECT_EQ(gPlanParameter.ZielGVSumme, 38.0f);
    double total = 0.0;
    for (const auto &[key, volume] : planVolumes("vPlwk"))
        total += volume;
    EXPECT_NEAR(total, 38.0, 0.01);
    // 150 m³ (895 m³/ha) is not.
    w->TxtNTZZV->setText(QStringLiteral("150"));
    EXPECT_EQ(
        runShowing(),
        QStringList({QStringLiteral("Zielvorgabe zu groß ! Erlaubt sind Werte von 16,77 bis 134,08 m³.")}));
    EXPECT_EQ(gPlanParameter.ZielGVSumme, 38.0f);
}

// A plan of ten periods raises the species' upper diameter limits to the top of its 40 classes for its
// records; the next run on the field derives its class grid from the trees again and is not refused.
TEST_F(HarvestTargetsScenario, ALongPlanLeavesNoLimitThatRefusesTheNextRun)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const std::pair<QString, const char *> cases[] = {{mixedForestKey, "2"}, {selectionForestKey, "4"}};
    for (const auto &[key, width] : cases) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_NO_FATAL_FAILURE(startAndOpen(key));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptBHDk, 1));
        w->TxtbStuf->setText(QString::fromLatin1(width));
        w->CombzRaum->setText(QStringLiteral("50"));
        for (const int reference : {1, 2}) {
            SCOPED_TRACE(reference);
            if (!w->OptGV->value(reference)) {
                ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, reference));
            }
            const QStringList shown = runShowing();
            EXPECT_TRUE(shown.filter(QStringLiteral("BHD-Stufenbreite")).isEmpty())
                << shown.join(u'|').toStdString();
            EXPECT_TRUE(planIsCurrent());
            EXPECT_EQ(gPlanParameter.gwBezug, reference);
            EXPECT_EQ(gPlanParameter.nPrognose, 10);
        }
    }
}

// A refused target is told in one box that names its range, and the chart and table of the last run
// close: they show another entry than the one refused.
TEST_F(HarvestTargetsScenario, ARefusedTargetIsToldOnceAndTheLastResultCloses)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    ASSERT_NE(chartWindow(), nullptr);
    ASSERT_NO_FATAL_FAILURE(showTable());
    ASSERT_NE(tableWindow(), nullptr);

    ASSERT_NO_FATAL_FAILURE(typeSpruceTarget(QStringLiteral("5")));
    scriptedDialogs().answerMsgBox();
    EXPECT_EQ(
        runShowing(),
        QStringList({QStringLiteral("Zielvorgabe zu klein ! Erlaubt sind Werte von 10 bis 500 m³/ha.")}));
    QTRY_VERIFY(chartWindow() == nullptr && tableWindow() == nullptr);

    // The target diameter names its range too.
    w->TxtNTZZV->setText(QStringLiteral("45"));
    QTest::mouseClick(w->CheckNTZBHD, Qt::LeftButton);
    w->TxtNTZZBHD->setText(QStringLiteral("125"));
    scriptedDialogs().answerMsgBox();
    EXPECT_EQ(
        runShowing(),
        QStringList({QStringLiteral("Zieldurchmesser zu groß ! Erlaubt sind Werte von 30 bis 120 cm.")}));
}

// A run keeps the targets as the user typed them: the curve's own target diameters and the plan's own
// species targets of the species without one stay with the run. The committed targets equal the working
// copy's after each run, and a second run with another period or another target for spruce stores the plan
// a fresh start with those settings stores.
TEST_F(HarvestTargetsScenario, TheCommittedTargetsStayAsTypedAndANextRunPlansAsAFreshStart)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const auto targetsOf = [](const PlwNTZParameter &p) {
        QStringList diameters;
        for (int i = 1; i <= gBestand.nBArt; ++i)
            diameters << QString::number(p.ZielBHD(i));
        return (valueTargets(p) + QStringLiteral(" / ") + diameters.join(u'|')).toStdString();
    };
    const auto runWith = [this](const char *spruce, const char *period) {
        ASSERT_NO_FATAL_FAILURE(typeSpruceTarget(QString::fromLatin1(spruce)));
        w->CombzRaum->setText(QString::fromLatin1(period));
        EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
        ASSERT_TRUE(planIsCurrent());
    };
    struct Case
    {
        const char *name;
        const char *spruce;
        const char *period;
    };
    for (const Case &c :
         {Case {"another period", "45", "10"}, Case {"another target for spruce", "40", "5"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        ASSERT_NO_FATAL_FAILURE(runWith(c.spruce, c.period));
        const QString fresh = storedPlan();

        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        ASSERT_NO_FATAL_FAILURE(runWith("45", "5"));
        EXPECT_EQ(targetsOf(gPlanParameter), "Bu 0|Fi 45|Ta 0|stand 0 / 0|0|0");
        EXPECT_EQ(targetsOf(gPlanParameter), targetsOf(w->xPlanParameter));

        ASSERT_NO_FATAL_FAILURE(runWith(c.spruce, c.period));
        EXPECT_EQ(targetsOf(gPlanParameter), targetsOf(w->xPlanParameter));
        const QString difference = firstDifference(storedPlan(), fresh);
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

// The curve view shows no target box of its own: its curve takes the targets the harvest panel shows,
// ticked and typed, as the plan's run takes them, whether a plan ran before with other targets or none. The
// curve's basal area, summed over its classes (N · π/4 · d², per hectare), is the stand's typed target;
// without a target the curve is the one a fresh start computes without targets.
TEST_F(HarvestTargetsScenario, TheCurveViewTakesTheTargetsTheHarvestPanelShows)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    const auto perHectareOnBasalArea = [this] {
        ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, areaOption::PerHectare));
        ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, stockReference::BasalArea));
    };
    // The curve view's run: the points of its equilibrium curve.
    const auto curve = [this] {
        QList<QPointF> points;
        menuBSA(structureView::Curve);
        run();
        const frmOlectra *chart = chartWindow();
        EXPECT_NE(chart, nullptr) << scriptedDialogs().prompts().join(u'|').toStdString();
        if (chart)
            for (QAbstractSeries *series : chart->chartView()->chart()->series())
                if (auto *xy = qobject_cast<QXYSeries *>(series);
                    xy && series->name() == QStringLiteral("Gleichgewichtskurve"))
                    points = xy->points();
        EXPECT_FALSE(points.isEmpty());
        return points;
    };
    const auto basalArea = [](const QList<QPointF> &points) {
        double sum = 0.0;
        for (const QPointF &p : points)
            sum += p.y() * M_PI / 4.0 * (p.x() / 100.0) * (p.x() / 100.0);
        return sum;
    };
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(perHectareOnBasalArea());
    const QList<QPointF> withoutTarget = curve();
    ASSERT_GT(basalArea(withoutTarget), 10.0);

    struct Case
    {
        const char *name;
        const char *planned; // the stand's target of a plan run before, none when empty
        const char *typed; // the stand's target then in the box, unticked when empty
    };
    for (const Case &c : {Case {"getippt, ohne Planung", "", "25"}, Case {"nach einer Planung mit 25", "25", "30"},
                          Case {"nach einer Planung mit 25, abgehakt", "25", ""}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAndOpen());
        ASSERT_NO_FATAL_FAILURE(perHectareOnBasalArea());
        if (*c.planned) {
            ASSERT_NO_FATAL_FAILURE(typeStandTarget(QString::fromLatin1(c.planned)));
            EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
            ASSERT_TRUE(planIsCurrent());
        }
        if (*c.typed) {
            ASSERT_NO_FATAL_FAILURE(typeStandTarget(QString::fromLatin1(c.typed)));
        } else {
            QTest::mouseClick(w->CheckNTZGV, Qt::LeftButton);
            ASSERT_EQ(w->CheckNTZGV->value(), CheckBox::Unchecked);
        }
        const QList<QPointF> points = curve();
        if (*c.typed)
            EXPECT_NEAR(basalArea(points), QByteArray(c.typed).toDouble(), 0.001);
        else
            EXPECT_EQ(points, withoutTarget);
    }
}

// The harvest panel chosen again shows a value target only in the unit it was entered in: 25 m² per
// hectare is no target of 25 m² for the stand.
TEST_F(HarvestTargetsScenario, AValueTargetIsShownOnlyInTheUnitItWasEnteredIn)
{
    scriptedDialogs().setLenientMsgBoxes(true);
    ASSERT_NO_FATAL_FAILURE(startAndOpen());
    ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, areaOption::PerHectare));
    ASSERT_NO_FATAL_FAILURE(click(*w->OptGV, stockReference::BasalArea));
    ASSERT_NO_FATAL_FAILURE(typeStandTarget(QStringLiteral("25")));
    EXPECT_EQ(runShowing().join(u'|').toStdString(), "");
    ASSERT_TRUE(planIsCurrent());

    ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, areaOption::PerStand));
    planning();
    EXPECT_EQ(w->TxtNTZZV->text(), QString());

    ASSERT_NO_FATAL_FAILURE(click(*w->OptInHektar, areaOption::PerHectare));
    planning();
    EXPECT_EQ(boxTarget(w->TxtNTZZV), std::optional<float>(25.0f)) << w->TxtNTZZV->text().toStdString();
}

} // namespace
