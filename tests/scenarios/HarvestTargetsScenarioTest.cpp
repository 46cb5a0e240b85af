// Harvest targets as a user types them on the demo mixed forest (species Bu, Fi, Ta): a species' and the
// stand's volume target are taken and planned, under the C locale and with the German decimal comma; and
// the same entry stores the same plan whatever the program computed before.
#include "ScenarioSupport.h"

#include "common/GlobalState.h"
#include "foundation/ModGlobaldefinition.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"
#include "runs/RunComputations.h"

#include <QLocale>
#include <functional>
#include <map>

namespace {

// The program's computations, the plan from a reset random generator: its trial limits draw from it,
// so that plans computed at different points of a session can be compared.
class PlanFromResetRandomNumbers final : public RunComputations
{
public:
    PlanFromResetRandomNumbers() { setRunComputations(this); }
    ~PlanFromResetRandomNumbers() override { setRunComputations(nullptr); }
    PlanFromResetRandomNumbers(const PlanFromResetRandomNumbers &) = delete;
    PlanFromResetRandomNumbers &operator=(const PlanFromResetRandomNumbers &) = delete;

    void SubNTZBerechnen(std::int16_t &ErrIn) override
    {
        resetRnd();
        RunComputations::SubNTZBerechnen(ErrIn);
    }
};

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
    // A new start of the program on the files it left, the mixed forest opened and harvest planning
    // chosen.
    void startAndOpen()
    {
        w.reset();
        resetDataEnvironment();
        resetGlobalState();
        resetRnd();
        ASSERT_TRUE(FnInitDB());
        w = std::make_unique<MDIFormZEF>();
        w->MDIForm_Load();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(openField(mixedForestKey, {"Fi", "Ta", "Bu"}));
        ASSERT_EQ(gBestand.KeyBArt(2), QStringLiteral("Fi"));
        planning();
    }

    void planning()
    {
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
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

    PlanFromResetRandomNumbers computations;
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
        ASSERT_TRUE(w->OptGV->value(2)) << "volume is the panel's reference";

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
             w->OptGVBezug->setValue(2, true);
             run();
             ASSERT_TRUE(gStatusFlags.bPlwOK);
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

} // namespace
