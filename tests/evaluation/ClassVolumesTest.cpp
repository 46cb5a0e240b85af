// Volumes per diameter class on the field 'Hangwald' of tests/fixtures/volumes: Fi has no heights but a
// stored curve, Ta has nine distinct heights (an exponential curve), Ki has nothing.
#include "VolumeTestSupport.h"
#include "platform/VbTypes.h"

#include "evaluation/ClassVolumes.h"
#include "evaluation/HeightCurves.h"
#include "platform/DialogService.h"

#include <cmath>

namespace {

const double classDiameters[] = {5.5, 10.5, 11.5, 20.0, 30.0, 40.0, 45.0};

// The stored curve of Fi, h = 30 * e^(-12 / (d + 1)).
double fiHeight(double d)
{
    return 30.0 * std::exp(-12.0 / (d + 1.0));
}

class ClassVolumes : public VolumeDatabases
{
protected:
    void SetUp() override
    {
        VolumeDatabases::SetUp();
        gBestand.nStuf = std::size(classDiameters);
        for (int c = 1; c <= gBestand.nStuf; ++c)
            gBestand.mBHD(c) = classDiameters[c - 1];
    }

    void execute(const QString &sql)
    {
        Connection c;
        c.setDatabasePath(folder.file(dbtZEFFileName));
        c.open();
        c.execute(sql);
    }

    // The volumes of the species' classes 1..nStuf.
    static std::vector<double> volumes(int species)
    {
        std::vector<double> v;
        for (int c = 1; c <= gBestand.nStuf; ++c)
            v.push_back(gBArtVolDat(species).vStuf(c));
        return v;
    }
};

TEST_F(ClassVolumes, EachSpeciesGetsItsCurveAndItsTable)
{
    setSpecies({{"Fi", "Fichte A"}, {"Ta", "Tanne A"}});
    std::int16_t err = 5;
    FnMassenBerechnen(err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(gStatusFlags.bMassenOK, vbTrue);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    ASSERT_EQ(gBArtVolDat.UBound(), 2);

    // Fi: the smallest diameter and height of all its tables; the stored curve.
    const BArtVolDat &fi = gBArtVolDat(1);
    EXPECT_EQ(fi.DMin, 6.0);
    EXPECT_EQ(fi.HMin, 4.0);
    EXPECT_EQ(fi.vStuf(1), 0.0); // 5.5 cm lies below every table of the species
    EXPECT_EQ(fi.mBHD(2), 10);
    EXPECT_EQ(fi.mBHD(3), 12);
    EXPECT_NEAR(fi.vStuf(4), 20.0 * 20.0 * fiHeight(20.0) / 25000.0, 1e-12);
    EXPECT_NEAR(fi.vStuf(5), 30.0 * 30.0 * fiHeight(30.0) / 25000.0, 1e-12);
    // At and above the largest table diameter (40 cm) the volume grows on.
    EXPECT_GT(fi.vStuf(7), fi.vStuf(6));
    EXPECT_GT(fi.vStuf(6), fi.vStuf(5));

    // Ta: fitted as a * e^(b * d); the curve stays in gHkGes as the last species'.
    EXPECT_EQ(gHkGes.imod, heightCurveExponential);
    const double h20 = gHkGes.coef(1) * std::exp(gHkGes.coef(2) * 20.0);
    EXPECT_NEAR(gBArtVolDat(2).vStuf(4), 20.0 * 20.0 * h20 / 26000.0, 1e-12);
    for (double v : volumes(2))
        EXPECT_GT(v, 0.0);
}

TEST_F(ClassVolumes, ClassesAboveTheGridUpToFortyContinueItAndGetTheirVolumes)
{
    // A harvest plan grows the stems beyond the grid's 45 cm. Fi's table ends at 40 cm and grows on
    // linearly from its two largest diameters: at height h the volume is (1600 + (d - 40) * 79) * h / 25000.
    gBestand.StufBreite = 5;
    setSpecies({{"Fi", "Fichte A"}});
    std::int16_t err = 5;
    FnMassenBerechnen(err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    const BArtVolDat &fi = gBArtVolDat(1);
    for (const int c : {8, 9, 20, 40}) {
        const double d = 45.0 + 5.0 * (c - 7);
        EXPECT_EQ(fi.mBHD(c), d) << c;
        EXPECT_NEAR(fi.vStuf(c), (1600.0 + (d - 40.0) * 79.0) * fiHeight(d) / 25000.0, 1e-9) << c;
    }
}

TEST_F(ClassVolumes, ASpeciesWithoutAnyCurveIsNamedOnceAndTheNextIsStillFitted)
{
    setSpecies({{"Fi", "Fichte A"}, {"Ki", "Fichte A"}, {"Ta", "Tanne A"}});
    scriptedDialogs().answerMsgBox(vbOK);
    std::int16_t err = 0;
    FnMassenBerechnen(err);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {QStringLiteral(" keine Daten ! (Baumart Ki)")});
    EXPECT_EQ(err, 1);
    EXPECT_EQ(gStatusFlags.bMassenOK, 0);

    EXPECT_GT(gBArtVolDat(1).vStuf(4), 0.0);
    EXPECT_EQ(volumes(2), std::vector<double>(gBestand.nStuf, 0.0));
    EXPECT_EQ(gHkGes.imod, heightCurveExponential);
    EXPECT_GT(gBArtVolDat(3).vStuf(4), 0.0);
}

TEST_F(ClassVolumes, TheStoredCurveIsTheMeanOfTheSurveysThatHaveOne)
{
    gBestand.nAufn = 3;
    gBestand.AufnDatum(3) = Date::fromYmd(2020, 6, 1);
    execute(QStringLiteral(
        "INSERT INTO HoehenkurvePara (KeyFeld, KeyBaumart, KeyAufnahme, Param1, Param2, Param3) "
        "VALUES ('Hangwald', 'Fi', '2000-06-01', 34.0, -14.0, 3.0)"));
    setSpecies({{"Fi", "Fichte A"}});
    std::int16_t err = 0;
    FnMassenBerechnen(err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(gHkGes.imod, heightCurveHyperbolic);
    EXPECT_DOUBLE_EQ(gHkGes.coef(1), 32.0);
    EXPECT_DOUBLE_EQ(gHkGes.coef(2), -13.0);
    EXPECT_DOUBLE_EQ(gHkGes.coef(3), 2.0);
    const double h = 32.0 * std::exp(-13.0 / 22.0);
    EXPECT_NEAR(gBArtVolDat(1).vStuf(4), 20.0 * 20.0 * h / 25000.0, 1e-12);
}

TEST_F(ClassVolumes, MissingTableVolumesAreShownOncePerRun)
{
    setSpecies({{"Fi", "Gibt es nicht"}, {"Ta", "Gibt es nicht"}});
    scriptedDialogs().answerMsgBox(vbOK);
    std::int16_t err = 0;
    FnMassenBerechnen(err);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_TRUE(scriptedDialogs().msgBoxes()[0].prompt.startsWith(QStringLiteral(
        " Die Massentafel reicht nicht aus, die Extrapolationsgrenzen sind überschritten\r\n")));
    EXPECT_EQ(volumes(1), std::vector<double>(gBestand.nStuf, 0.0));
    EXPECT_EQ(volumes(2), std::vector<double>(gBestand.nStuf, 0.0));
    // The curves exist: the volumes are missing, not the heights.
    EXPECT_EQ(err, 0);
}

} // namespace
