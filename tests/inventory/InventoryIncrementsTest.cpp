// The increments of a pseudo-field from its tree pairs: class increments, periods, and the transition
// coefficients per species group.
#include "common/InventoryFixture.h"

#include "foundation/DataEnv1.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "inventory/InventoryIncrements.h"
#include "platform/Random.h"
#include "platform/VbDate.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One row for BI_Zuwachs: dates as ISO text, then the earlier and the later diameter. The
// diameters are SqlValue so that a test can pass nullptr for a missing one, and the status
// defaults to 1 so that a row can leave it out.
struct Pair
{
    const char *group;
    const char *earlier;
    const char *later;
    SqlValue dt;
    SqlValue dt1;
    int status = 1;
};

// Sets up one field with two surveys and eight diameter classes. Tests write tree pairs to the
// project database, run BIZuwachsBerechnen and read Period and Matrix from the working database.
class Increments : public InventoryDatabases
{
protected:
    void SetUp() override
    {
        InventoryDatabases::SetUp();
        gBestand.KeyFeld = QStringLiteral("Feld");
        gBestand.nAufn = 2;
        gBestand.AufnDatum(1) = DateSerial(2000, 3, 1);
        gBestand.AufnDatum(2) = DateSerial(2010, 11, 1);
        // With DMin 6, a width of 4 and 8 classes, the class mids run 6, 10, ... 34, and class 1
        // starts at 4 cm.
        gBestand.StufBreite = 4;
        gBestand.nStuf = 8;
        gProgSet.DMin = 6.0f;
        gProgSet.BHDk = 4;
        groups({"Fi"});
    }

    // Replaces the run's species groups and can be called again within a test. Groups count from 1
    // while the list counts from 0, and gFniR is sized last because it needs the new nBArt.
    void groups(const QStringList &keys)
    {
        gBestand.nBArt = static_cast<std::int16_t>(keys.size());
        for (int g = 1; g <= keys.size(); ++g) {
            gBestand.KeyBArt(g) = keys[g - 1];
            gBestand.BArtDMin(g) = 4.0f;
            gBestand.BArtDMax(g) = 120.0f;
        }
        gFniR.ReDim(0, gBestand.nBArt);
    }

    // Appends to the pairs already in the table, so a test that runs more than once has to empty
    // BI_Zuwachs in between.
    void pairs(const std::vector<Pair> &list)
    {
        for (const Pair &p : list)
            project.execute(QStringLiteral("INSERT INTO BI_Zuwachs (KeyFeld, KeyBaumart, AufnahmeDatumVor, "
                                           "Aufnahmedatum, Dt, Dt1, FK_Status) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {gBestand.KeyFeld, QString::fromUtf8(p.group), QString::fromUtf8(p.earlier),
                             QString::fromUtf8(p.later), p.dt, p.dt1, p.status});
    }

    // The stored periods of a group as "date|class mid|length|pairs|increment" for classes with pairs.
    QStringList periodRows(const QString &group)
    {
        // Rounding keeps float noise out of the compared text. The rows sort as text, so the class
        // with mid 30 comes before the one with mid 6.
        return sortedRows(
            working,
            QStringLiteral("SELECT AufnahmeJahr, mBHD, round(lPeriod, 4), BVTL, round(iR, 4) FROM Period "
                           "WHERE KeyBArt = ? AND BVTL > 0"),
            {group});
    }
};

} // namespace

TEST_F(Increments, PairsGiveTheMeanAnnualIncrementOfTheEarlierDiametersClass)
{
    pairs({
        {"Fi", "2000-03-01", "2010-11-01", 30.0, 33.3},
        // The same two dates and diameters again: one pair.
        {"Fi", "2000-03-01", "2010-11-01", 30.0, 33.3},
        {"Fi", "2000-03-01", "2010-11-01", 31.0, 32.1},
        // Left out: no earlier diameter, no later one, harvested later, another group.
        {"Fi", "2000-03-01", "2010-11-01", 0.0, 33.0},
        {"Fi", "2000-03-01", "2010-11-01", 12.0, nullptr},
        {"Fi", "2000-03-01", "2010-11-01", 12.0, 14.0, 4},
        {"Ta", "2000-03-01", "2010-11-01", 12.0, 14.0},
        // Below the lower limit of class 1 (4 cm): class 1.
        {"Fi", "2005-05-01", "2010-08-01", 3.0, 4.12},
    });
    // Starts at -1 so that the expected 0 must have been written by the run.
    std::int16_t err = -1;
    BIZuwachsBerechnen(err);
    EXPECT_EQ(err, 0);
    // Class 7 (28 to 32 cm) has the mid diameter 30 on the run's grid; the period is the last pair's.
    EXPECT_EQ(periodRows(QStringLiteral("Fi")),
              (QStringList {"'2010-11-01'|30|5.6|2|0.2", "'2010-11-01'|6|5.6|1|0.2"}));
    // Each pair is divided by its own 11 years, not by the stored 5.6: 3.3 / 11 = 0.3 and 1.1 / 11
    // = 0.1, with a mean of 0.2. The duplicate would pull the mean up to about 0.23 if it counted.
    const double i30 = (0.3f + 0.1f) / 2.0;
    EXPECT_NEAR(scalar(working, QStringLiteral("SELECT iR FROM Period WHERE BVTL = 2")), i30, 1e-6);
    // Every class of the field is stored for the last survey only, with its class diameter from 6 cm.
    EXPECT_EQ(
        sortedRows(working, QStringLiteral("SELECT DISTINCT AufnahmeJahr, KeyFeld, KeyBArt FROM Period")),
        QStringList {"'2010-11-01'|'Feld'|'Fi'"});
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Period")), 8);
    EXPECT_EQ(scalar(working, QStringLiteral("SELECT max(mBHD) FROM Period")), 34.0);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Matrix")), 8);
    EXPECT_EQ(gProgSet.ZuwachsModus, incrementEstimate::IncrementFunction);
}

// The length is the difference in years plus the difference in clamped months divided by 5. May
// 1995 to August 2005 gives 10 + 3/5 = 10.6, and March 2000 to November 2010 gives 10 + (9 - 4)/5
// = 11. The day of the month plays no part.
TEST_F(Increments, TheLengthOfAPairsPeriod)
{
    struct Case
    {
        const char *earlier;
        const char *later;
        double years;
    };
    const std::vector<Case> cases = {
        {"2000-03-01", "2010-11-01", 11.0}, // the months clamp to April and September
        {"1995-05-20", "2005-08-02", 10.6},
        {"1999-06-12", "2004-07-01", 5.2},
    };
    for (const Case &c : cases) {
        project.execute(QStringLiteral("DELETE FROM BI_Zuwachs"));
        pairs({{"Fi", c.earlier, c.later, 30.0, 33.0}});
        std::int16_t err = 0;
        BIZuwachsBerechnen(err);
        EXPECT_NEAR(scalar(working, QStringLiteral("SELECT lPeriod FROM Period WHERE BVTL = 1")), c.years,
                    1e-5)
            << c.later;
        EXPECT_NEAR(scalar(working, QStringLiteral("SELECT iR FROM Period WHERE BVTL = 1")), 3.0 / c.years,
                    1e-5);
    }
}

// A pair counts only if its period is positive. February to March 2004 clamps to April twice and
// gives 0, October to November clamps to September twice and gives 0, and May 2006 to September
// 2004 gives -2 + 4/5 = -1.2.
TEST_F(Increments, PairsWithoutAGrowingSeasonAreLeftOutWithOneWarning)
{
    pairs({
        {"Fi", "2004-02-01", "2004-03-15", 30.0, 30.5}, // both months before April: no season
        {"Fi", "2006-05-01", "2004-09-01", 30.0, 29.0}, // the later survey first
        {"Fi", "2000-03-01", "2010-11-01", 20.0, 23.3},
        {"Ta", "2004-10-01", "2004-11-01", 30.0, 30.5},
    });
    groups({"Fi", "Ta"});
    // One answer for each of the two message boxes: Ta loses its sole pair and so has no data, and
    // the left-out pairs of both groups are then reported together as 3.
    scriptedDialogs().answerMsgBox();
    scriptedDialogs().answerMsgBox();
    std::int16_t err = -1;
    BIZuwachsBerechnen(err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(
        scriptedDialogs().prompts(),
        (QStringList {
            " keine genügende Zuwachsdaten vorhanden ",
            " 3 Baumpaare ohne Vegetationsperiode zwischen ihren Aufnahmen wurden nicht berücksichtigt."}));
    // A diameter of exactly 20 belongs to the class from 20 to 24 cm with mid 22, so lower class
    // limits are inclusive.
    EXPECT_EQ(periodRows(QStringLiteral("Fi")), QStringList {"'2010-11-01'|22|11|1|0.3"});
}

TEST_F(Increments, AGroupWithoutPairsKeepsItsTreesAndDoesNotStopTheOthers)
{
    // The number of random draws: only groups with pairs simulate trees.
    int draws = 0;
    // The constant draw makes the simulation repeatable, while the counter shows how many groups
    // were simulated.
    const auto countDraws = [&draws] {
        setRndSource([&draws] {
            ++draws;
            return 0.875f;
        });
    };
    const auto matrix = [this](const QString &group) {
        return sortedRows(working,
                          QStringLiteral("SELECT mBHD, eW0, eW1, eW2, eW3 FROM Matrix WHERE KeyBArt = ?"),
                          {group});
    };
    // The expected matrix of a group without pairs: each class has 1 in eW0 and 0 in the rest. It
    // is sorted as text to match the order of sortedRows.
    QStringList identity;
    for (int k = 1; k <= 8; ++k)
        identity.append(QStringLiteral("%1|1|0|0|0").arg(6 + 4 * (k - 1)));
    identity.sort();

    struct Case
    {
        QStringList groups;
        QString without;
    };
    int warnings = 0;
    // The group without pairs comes first in one round and last in the other, so it is shown to
    // disturb neither later nor earlier groups. In the second round the Bu pairs are in the table,
    // but Bu is not among the run's groups.
    for (const Case &c : {Case {{"Ta", "Fi", "Bu"}, "Ta"}, Case {{"Fi", "Ta"}, "Ta"}}) {
        project.execute(QStringLiteral("DELETE FROM BI_Zuwachs"));
        pairs({{"Fi", "2000-03-01", "2010-11-01", 20.0, 23.3},
               {"Fi", "2000-03-01", "2010-11-01", 24.0, 27.0},
               {"Fi", "2000-03-01", "2010-11-01", 28.0, 31.5},
               {"Bu", "2000-03-01", "2010-11-01", 20.0, 22.0}});
        groups(c.groups);
        draws = 0;
        countDraws();
        scriptedDialogs().answerMsgBox();
        std::int16_t err = -1;
        BIZuwachsBerechnen(err);
        setRndSource({});
        EXPECT_EQ(err, 0);
        // The prompts pile up over the rounds, so the expected count grows by one with each.
        EXPECT_EQ(
            scriptedDialogs().prompts().count(QStringLiteral(" keine genügende Zuwachsdaten vorhanden ")),
            ++warnings);
        // Each group with pairs takes 400 draws for each of its 8 classes, 3200 in all: 6400 in
        // the first round and 3200 in the second.
        EXPECT_EQ(draws, (c.groups.size() - 1) * 400 * 8);
        EXPECT_EQ(matrix(c.without), identity);
        EXPECT_NE(matrix(QStringLiteral("Fi")), identity);
        EXPECT_EQ(gFniR(c.groups.indexOf(c.without) + 1), ([] {
                      Regression none;
                      none.imod = 1;
                      return none;
                  }()));
        EXPECT_EQ(periodRows(c.without), QStringList {});
        // Still 8 after the second round, so a run replaces the rows of the one before instead of
        // adding to them.
        EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Period WHERE KeyBArt = 'Fi'")), 8);
    }

    // No group with pairs: nothing is stored, and the base data are missing.
    working.execute(QStringLiteral("DELETE FROM Period"));
    // The Fi and Bu pairs of the last round are still in BI_Zuwachs, but a run for Ta alone does
    // not use them. Period was emptied first so that its zero count speaks for this run.
    groups({"Ta"});
    scriptedDialogs().answerMsgBox();
    std::int16_t err = 0;
    BIZuwachsBerechnen(err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(intScalar(working, QStringLiteral("SELECT count(*) FROM Period")), 0);
}
