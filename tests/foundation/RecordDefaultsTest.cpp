// Start values of the shared records: the initialisers of the field, run, status and plan records,
// of the survey, period and tree records, and the reset of the previous field.
#include "FakeMainWindow.h"
#include "platform/VbTypes.h"

#include "common/GlobalState.h"
#include "foundation/FittedFunctions.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/StructureChoices.h"
#include "foundation/SurveyRecords.h"
#include "platform/RuntimeError.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A field record with every field set, so that a reset shows what it leaves alone.
Bestand filledBestand(std::int16_t nBArt, std::int16_t nBArt2, std::int16_t nAufn)
{
    // The counts come from the caller and may be smaller than the filled range or, as zero, leave
    // it wholly outside; the arrays are filled the same way in each case.
    Bestand b;
    b.KeyFeld = QStringLiteral("Vfl1/  2");
    b.PeriodMittel = 7;
    b.nBArt = nBArt;
    b.nBArt2 = nBArt2;
    b.nAufn = nAufn;
    // The loop runs to maxSpecies and not to nBArt or nBArt2, so entries beyond the counts hold
    // recognisable values as well. With nBArt = 6, KeyBArt(7) is "B7", and a reset that went too
    // far would wipe it.
    for (int i = 1; i <= maxSpecies; ++i) {
        b.KeyBArt(i) = QStringLiteral("B%1").arg(i);
        b.MSTArt(i) = QStringLiteral("M%1").arg(i);
        b.bMSTArt(i) = vbTrue;
        b.KeyBArt2(i) = QStringLiteral("N%1").arg(i);
        b.MSTArt2(i) = QStringLiteral("T%1").arg(i);
        b.bMSTArt2(i) = vbTrue;
        b.BArtDMin(i) = 7.5f;
        b.BArtDMax(i) = 99.0f;
    }
    // Width 5, one strength class and limits of 9 all differ from what BestandInit sets (4, three
    // classes, 0/25/50/120), so a skipped assignment cannot go unnoticed.
    b.StufBreite = 5;
    b.nStuf = 12;
    for (int k = 1; k <= maxClasses; ++k)
        b.mBHD(k) = 3.0 + k;
    b.nSTK = 1;
    b.STKGrenze.fill(9);
    // Each survey gets its own year, 1981 for the first and 1984 for the fourth, so a date that
    // was moved or cleared can be told from one that was kept.
    for (int j = 1; j <= maxSurveys; ++j) {
        b.AufnDatum(j) = Date::fromYmd(1980 + j, 5, 1);
        b.Feldgroesse(j) = 0.25f;
    }
    return b;
}

TEST(BestandInit, ResetsWithinTheRecordsOwnCounts)
{
    // The three counts differ so that a loop running over the wrong one shows up: clearing the
    // second species list up to 6 instead of 2 would empty KeyBArt2(3), which has to stay "N3".
    const Bestand before = filledBestand(6, 2, 3);
    Bestand b = before;
    BestandInit(b);

    // The expectation starts as a copy of the filled record and changes only what the reset may
    // touch. The comparison of whole records then also covers fields not named here, such as
    // PeriodMittel and mBHD.
    Bestand expected = before;
    expected.StufBreite = 4;
    expected.KeyFeld.clear();
    for (int i = 1; i <= 6; ++i) {
        expected.BArtDMin(i) = 4.0f;
        expected.BArtDMax(i) = 120.0f;
        expected.bMSTArt(i) = vbFalse;
        expected.KeyBArt(i).clear();
        expected.MSTArt(i).clear();
    }
    for (int i = 1; i <= 2; ++i) {
        expected.KeyBArt2(i).clear();
        expected.MSTArt2(i).clear();
        expected.bMSTArt2(i) = vbFalse;
    }
    for (int j = 1; j <= 3; ++j)
        expected.AufnDatum(j) = Date();
    expected.KeyKollektiv = QStringLiteral("A_Fuell");
    expected.nSTK = 3;
    // Three classes need four limits: 0 to 25, 25 to 50 and 50 to 120. The entries from the fifth
    // on keep their 9.
    expected.STKGrenze(1) = 0;
    expected.STKGrenze(2) = 25;
    expected.STKGrenze(3) = 50;
    expected.STKGrenze(4) = 120;
    EXPECT_EQ(b, expected);
    // Entries beyond the counts keep their values.
    EXPECT_EQ(b.BArtDMin(7), 7.5f);
    EXPECT_EQ(b.KeyBArt(7), QStringLiteral("B7"));
    EXPECT_EQ(b.AufnDatum(4), before.AufnDatum(4));
}

// With all counts at zero the loops over species and surveys have nothing to do, so even entry 1
// keeps its value, while the settings that depend on no count are still made.
TEST(BestandInit, EmptyCountsSetOnlyWidthKeyAndStrengthClasses)
{
    Bestand b = filledBestand(0, 0, 0);
    BestandInit(b);
    EXPECT_EQ(b.nBArt, 0);
    EXPECT_EQ(b.nAufn, 0);
    EXPECT_EQ(b.StufBreite, 4);
    EXPECT_TRUE(b.KeyFeld.isEmpty());
    EXPECT_EQ(b.KeyBArt(1), QStringLiteral("B1"));
    EXPECT_EQ(b.nSTK, 3);
    EXPECT_EQ(b.STKGrenze(4), 120);
    EXPECT_EQ(b.STKGrenze(5), 9);
}

TEST(BestandInit, CountsAboveTheLimitsAreErrorNine)
{
    // Setting a count is not checked; 11 species, one above the limit of 10, become an error only
    // when BestandInit works with them.
    Bestand b;
    b.nBArt = 11;
    try {
        BestandInit(b);
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), vbErr::SubscriptOutOfRange);
    }
    // A new record takes the 11 species away again, so the second error can come only from the 31
    // surveys, one above the limit of 30.
    b = Bestand();
    b.nAufn = 31;
    EXPECT_THROW(BestandInit(b), RuntimeError);
}

TEST(ProgSetDefault, SetsDefaultsKeepsDataSourceAndModeAndDisablesEntryControls)
{
    // The fake stands in for the main window and notes the calls made to it, so it has to exist
    // before ProgSetDefault runs.
    FakeMainWindow form;
    // The first three settings have to survive the call. The four after them are set away from
    // their defaults, so that the call has to change them visibly.
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    gProgSet.AuswertModus = analysisMode::OtherSpeciesSurveys;
    gProgSet.sBArt = QStringLiteral("Ta");
    gProgSet.bAufnAktuell = vbTrue;
    gProgSet.bPlwMittelAufn = vbTrue;
    gProgSet.DMin = 8.0f;
    gProgSet.BHDk = 2;

    ProgSetDefault();

    EXPECT_EQ(gProgSet.bBArtGruppen, vbTrue);
    EXPECT_EQ(gProgSet.bnBHDvDf, vbTrue);
    EXPECT_EQ(gProgSet.bxInHektar, vbTrue);
    EXPECT_EQ(gProgSet.DMin, 6.0f);
    EXPECT_EQ(gProgSet.BHDk, 4);
    EXPECT_EQ(gProgSet.DMax, 120.0f);
    EXPECT_EQ(gProgSet.KeyiModell, planningMode::StructureAnalysis);
    EXPECT_EQ(gProgSet.bAufnAktuell, vbFalse);
    EXPECT_EQ(gProgSet.bPlwMittelAufn, vbFalse);
    EXPECT_EQ(gProgSet.AufnahmeStatus, surveyKind::CompanyInventory);
    EXPECT_EQ(gProgSet.AuswertModus, analysisMode::OtherSpeciesSurveys);
    EXPECT_EQ(gProgSet.sBArt, QStringLiteral("Ta"));
    // The list is compared whole and in order: an additional call, a missing one or another
    // sequence fails the test.
    EXPECT_EQ(form.calls,
              QStringList({QStringLiteral("TxtDMin.Enabled=0"), QStringLiteral("TxtbStuf.Enabled=0"),
                           QStringLiteral("CombBArt.Enabled=0")}));
}

TEST(ProgSetToForm, SelectsTheOptionsThatMatchTheSettings)
{
    struct Case
    {
        float DMin;
        std::int16_t BHDk;
        std::int16_t flags; // bBArtGruppen, bxInHektar and bnBHDvDf
        QStringList calls;
    };
    // A setting equal to its default selects option 2 and writes no text; any other value selects
    // option 1 and fills the text field, with a decimal comma as in "6,5". The comparison is
    // exact: 6.0000005f is the next float above 6, so it counts as a value of its own although its
    // text reads "6". For the flags option 1 means true, and a flag of 1 must be taken as true
    // although it is not vbTrue.
    const Case cases[] = {
        {6.0f,
         4,
         vbTrue,
         {"OptDMin(2)", "OptBHDk(2)", "OptBArtGruppen(1)", "OptInHektar(1)", "OptnBHDvDf(1)"}},
        {6.5f,
         2,
         vbFalse,
         {"OptDMin(1)", "TxtDMin.Text=6,5", "OptBHDk(1)", "TxtbStuf.Text=2", "OptBArtGruppen(2)",
          "OptInHektar(2)", "OptnBHDvDf(2)"}},
        {4.0f,
         4,
         vbTrue,
         {"OptDMin(1)", "TxtDMin.Text=4", "OptBHDk(2)", "OptBArtGruppen(1)", "OptInHektar(1)",
          "OptnBHDvDf(1)"}},
        // A flag read from a database may hold any non-zero value for true.
        {6.0000005f,
         4,
         1,
         {"OptDMin(1)", "TxtDMin.Text=6", "OptBHDk(2)", "OptBArtGruppen(1)", "OptInHektar(1)",
          "OptnBHDvDf(1)"}},
    };
    for (const Case &c : cases) {
        // A new fake for each case starts with an empty call list, so the expected calls of one
        // case do not include those of the case before.
        FakeMainWindow form;
        gProgSet.DMin = c.DMin;
        gProgSet.BHDk = c.BHDk;
        gProgSet.bBArtGruppen = gProgSet.bxInHektar = gProgSet.bnBHDvDf = c.flags;
        ProgSetToForm();
        EXPECT_EQ(form.calls, c.calls) << c.DMin;
    }
}

TEST(ProgSetToForm, WithoutMainWindowNothingHappens)
{
    // No fake is created here, so both calls run without a window. ProgSetDefault, which otherwise
    // disables three controls, has to cope with that too and still set DMin to 6.
    ProgSetDefault();
    ProgSetToForm();
    EXPECT_EQ(gProgSet.DMin, 6.0f);
}

TEST(PlanParameterDefault, SetsTheThreeDefaultsOnly)
{
    gPlanParameter.bZielBHDFest = vbTrue;
    gPlanParameter.nPrognose = 3;
    gPlanParameter.ZielBHD(2) = 55.0f;
    // The copy is taken after the three values above were set and before the call, so it demands
    // that they stay while the three defaults below change.
    PlwNTZParameter expected = gPlanParameter;
    expected.bZielAnteil = vbTrue;
    expected.gwBezug = stockReference::BasalArea;
    expected.Zeitraum = 5;
    PlanParameterDefault();
    EXPECT_EQ(gPlanParameter, expected);
}

TEST(StatusFlagsReset, ClearsAllButTheUserPlanFlag)
{
    // Every flag is raised first, because a flag that is already down could not show whether the
    // reset clears it. A flag added to the record needs its vbTrue here too.
    gStatusFlags = {vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue};
    StatusFlagsReset();
    StatusFlags expected;
    expected.bBenutzerNTZOK = vbTrue;
    EXPECT_EQ(gStatusFlags, expected);
}

TEST(AufnahmeInit, ResetsDateCountersLimitsAndClassesOfOneSpecies)
{
    // AufnahmeInit gets only the species number and the array; the number of surveys and classes
    // and the class middles come from gBestand, which therefore has to be set first.
    gBestand.nAufn = 2;
    gBestand.nBArt = 2;
    gBestand.nStuf = 3;
    gBestand.StufBreite = 1;
    // Middles ending in a half show how the names are formed. Rounded one by one to the even
    // number, 10.5, 11.5 and 12.5 would give 10, 12 and 12, two classes with the same name;
    // counting on from 10 in steps of the width gives 10, 11 and 12.
    gBestand.mBHD(1) = 10.5;
    gBestand.mBHD(2) = 11.5;
    gBestand.mBHD(3) = 12.5;
    // The first index is the survey, the second the species. Both run from 0 to 2, and the test
    // uses them from 1.
    VbArray2<Aufnahme> a(0, 2, 0, 2);
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) {
            Aufnahme &r = a(j, i);
            r.KeyFeld = QStringLiteral("F");
            r.Aufnahmejahr = Date::fromYmd(2000, 1, 1);
            r.nBaumGelesen = 5;
            r.nStuf = 4;
            r.DMin = 7.0f;
            r.DMax = 50.0f;
            // One class more than nStuf is filled, so that class 4 shows whether the reset stops
            // at class 3.
            for (int k = 1; k <= 4; ++k) {
                r.nBHDvDf(k) = r.nBHDnDf(k) = r.nNTZ(k) = 3;
                r.mBHD(k) = 99;
            }
        }
    // This is a copy and not a reference; a reference would change along with the array and the
    // comparison at the end would prove nothing.
    const Aufnahme untouched = a(1, 1);

    AufnahmeInit(2, a);

    for (int j = 1; j <= 2; ++j) {
        const Aufnahme &r = a(j, 2);
        EXPECT_EQ(r.Aufnahmejahr, Date());
        EXPECT_EQ(r.nBaumGelesen, 0);
        // The minimum starts high and the maximum low, so a reset record has DMin above DMax until
        // diameters are entered.
        EXPECT_EQ(r.DMin, 999.0f);
        EXPECT_EQ(r.DMax, 0.0f);
        // The classes' names: the first class's half to the even centimetre, then a class width each (11,5
        // is 11 here, not 12, which names the class of 12,5).
        EXPECT_EQ(r.mBHD(1), 10);
        EXPECT_EQ(r.mBHD(2), 11);
        EXPECT_EQ(r.mBHD(3), 12);
        EXPECT_EQ(r.nBHDvDf(3), 0);
        EXPECT_EQ(r.nBHDnDf(3), 0);
        // Beyond the field's classes and outside the reset fields nothing changes.
        EXPECT_EQ(r.mBHD(4), 99);
        EXPECT_EQ(r.nBHDvDf(4), 3);
        EXPECT_EQ(r.nNTZ(1), 3);
        EXPECT_EQ(r.nStuf, 4);
        EXPECT_EQ(r.KeyFeld, QStringLiteral("F"));
    }
    EXPECT_EQ(a(1, 1), untouched);
}

TEST(AufnahmeInit, ArraysSmallerThanTheFieldAreErrorNine)
{
    gBestand.nAufn = 3;
    // The array ends at survey 2 while the field has 3, so the third survey lies outside it.
    VbArray2<Aufnahme> small(0, 2, 0, 1);
    EXPECT_THROW(AufnahmeInit(1, small), RuntimeError);
    // Here the first dimension is large enough, but species 2 lies above the upper bound of 1.
    VbArray2<Period> periods(0, 3, 0, 1);
    EXPECT_THROW(PeriodInit(2, periods), RuntimeError);
    VbArray2<Aufnahme> undimensioned;
    EXPECT_THROW(AufnahmeInit(1, undimensioned), RuntimeError);
    // The array below fits the field's 3 surveys, so this error comes from the classes: 41 is one
    // more than the 40 that the fixed class arrays hold.
    gBestand.nStuf = 41;
    VbArray2<Aufnahme> fits(0, 3, 0, 1);
    EXPECT_THROW(AufnahmeInit(1, fits), RuntimeError);
}

TEST(PeriodInit, ResetsLengthCountsAndRatesButKeepsIncrementsAndAnnualValues)
{
    gBestand.nAufn = 1;
    gBestand.nStuf = 2;
    gBestand.mBHD(1) = 6.0;
    gBestand.mBHD(2) = 10.0;
    VbArray2<Period> p(0, 1, 0, 1);
    Period &r = p(1, 1);
    r.lPeriod = 5.0;
    r.AufnahmeJahr = Date::fromYmd(1999, 1, 1);
    // Class 3 lies one beyond nStuf = 2 and shows whether the reset stops in time. The values are
    // all non-zero, so cleared and kept ones can be told apart.
    for (int k = 1; k <= 3; ++k) {
        r.nIR(k) = r.BVTL(k) = r.nAus(k) = r.nNutz(k) = r.nMort(k) = r.nVerbl(k) = 2;
        r.nEinw0(k) = r.nEinw1(k) = r.nEinwh(k) = 2;
        r.rEW(k) = r.rAus(k) = r.rEinw1(k) = r.rEinwh(k) = r.rMort(k) = r.rNTZ(k) = 0.5;
        r.iR(k) = r.iNTZ(k) = r.iMort(k) = r.iEinw(k) = 1.5f;
        r.rEinw(k) = 0.25;
    }
    PeriodInit(1, p);
    EXPECT_EQ(r.lPeriod, 0.0);
    EXPECT_EQ(r.mBHD(2), 10.0f);
    for (int k = 1; k <= 2; ++k) {
        // The arrays are visited through pointers, which needs one common element type per list;
        // that is why counts and rates have separate loops.
        for (const auto *counts :
             {&r.nIR, &r.BVTL, &r.nAus, &r.nNutz, &r.nMort, &r.nVerbl, &r.nEinw0, &r.nEinw1, &r.nEinwh})
            EXPECT_EQ((*counts)(k), 0);
        // rEinw is not in this list although its name resembles the others: it belongs to the
        // values that are kept and is checked below with its 0.25.
        for (const auto *rates : {&r.rEW, &r.rAus, &r.rEinw1, &r.rEinwh, &r.rMort, &r.rNTZ})
            EXPECT_EQ((*rates)(k), 0.0);
        EXPECT_EQ(r.iR(k), 1.5f);
        EXPECT_EQ(r.iNTZ(k), 1.5f);
        EXPECT_EQ(r.iMort(k), 1.5f);
        EXPECT_EQ(r.iEinw(k), 1.5f);
        EXPECT_EQ(r.rEinw(k), 0.25);
    }
    EXPECT_EQ(r.nAus(3), 2);
    EXPECT_EQ(r.AufnahmeJahr, Date::fromYmd(1999, 1, 1));
}

TEST(BaumInit, MarksTreesAsNotReadAndKeepsSpeciesAndWorkingValues)
{
    VbArray<baum> trees(1, 3);
    // Each tree is filled alike, so any difference afterwards stems from BaumInit.
    for (baum &t : trees) {
        t.KeyBNr = 12;
        t.BHD = 33.0f;
        t.AusscheideGrund = 1;
        t.Baumart = QStringLiteral("Fi");
        t.EbGroesse1 = 2.0f;
    }
    // The call with 2 resets tree 2 and leaves tree 3 as it was, with its reason still at 1.
    BaumInit(2, trees);
    EXPECT_EQ(trees(2).KeyBNr, 0);
    EXPECT_EQ(trees(2).BHD, 0.0f);
    // The mark for a tree not read is 999 and not zero, unlike the number and the diameter, which
    // are cleared to 0.
    EXPECT_EQ(trees(2).AusscheideGrund, 999);
    EXPECT_EQ(trees(2).Baumart, QStringLiteral("Fi"));
    EXPECT_EQ(trees(2).EbGroesse1, 2.0f);
    EXPECT_EQ(trees(3).AusscheideGrund, 1);

    // A 0 raises no error although the array starts at 1, whereas 4 lies above its upper bound of
    // 3 and does.
    BaumInit(0, trees);
    EXPECT_EQ(trees(1).AusscheideGrund, 999);
    EXPECT_THROW(BaumInit(4, trees), RuntimeError);
}

TEST(Records, FreshRecordsAreZeroAndFixedArraysAreCheckedAgainstTheirLimits)
{
    // Without braces in the declaration the zeros have to come from the record's own initialisers;
    // a plain member without one would have no defined value.
    const Regression r;
    EXPECT_EQ(r.imod, 0);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.coef(20), 0.0);

    struct Overrun
    {
        const char *what;
        std::function<void()> action;
    };
    // The actions below capture these records by reference, so they have to be declared before the
    // table and live as long as it does.
    Bestand b;
    BAGSatz group;
    BIDat inventory;
    PlwNTZParameter plan;
    ProdanDifferenz tally;
    // Each action uses an index just outside its array, mostly one above the upper limit; the last
    // goes below the lower limit of 1. The access itself has to raise the error, before anything
    // is written.
    const Overrun overruns[] = {
        {"11 species", [&] { b.KeyBArt(11) = QStringLiteral("x"); }},
        {"31 surveys", [&] { b.AufnDatum(31) = Date(); }},
        {"41 classes", [&] { b.mBHD(41) = 0.0; }},
        {"21 forecast periods", [&] { plan.PrognoseJahr(21) = 0; }},
        {"36 group members", [&] { group.BAEinzel(36) = QStringLiteral("x"); }},
        {"31 groups", [&] { inventory.BAGName(31) = QStringLiteral("x"); }},
        {"101 strata", [&] { inventory.BHTAuswahl(101) = 1; }},
        {"shift 21", [&] { tally.nShift(1, 21) = 1; }},
        {"species index 0", [&] { b.KeyBArt(0) = QStringLiteral("x"); }},
    };
    for (const Overrun &o : overruns) {
        try {
            o.action();
            // ADD_FAILURE records the failure and goes on, so one array without a check does not
            // hide the results of the remaining entries.
            ADD_FAILURE() << o.what << ": no error";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), vbErr::SubscriptOutOfRange) << o.what;
        }
    }
    // The few arrays that start at 0.
    inventory.BHTAuswahl(0) = 5;
    b.GflBArt(0) = 1.0f;
    // Only the second index of nShift starts at 0; it ends at 20, as the entry for shift 21 above
    // shows.
    tally.nShift(40, 0) = 2;
    EXPECT_EQ(inventory.BHTAuswahl(0), 5);
}

// A field open with something in every kind of its state: records, selections, tables shown, chart
// series, what its runs found and the messages they showed.
void fillOpenField()
{
    // gBestand is another name for gOpenField.bestand, so writing through it fills the object that
    // the tests later compare as a whole.
    gBestand = filledBestand(3, 1, 4);
    gBIDat.KeyFeld = QStringLiteral("BTM3/  1");
    gBIDat.nBAG = 4;
    gBIDat.BIStufBreite = 4.0f;
    gProgSet.AufnahmeStatus = surveyKind::CompanyInventory;
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gProgSet.sBArt = QStringLiteral("Bu");
    gProgSet.Darstellung = resultForm::Table;
    gStatusFlags = {vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue, vbTrue};
    gPlanParameter.ZielBHD(1) = 60.0f;
    gPlanParameter.nPrognose = 4;
    gAnalyseWahl.BSAIndex = structureView::Interrelation;
    gOpenField.structure.HomogenIndex(2) = 0.4;
    // Dimensioned arrays matter here because those of a new OpenField have no bounds yet; setting
    // their elements to zero would not make the two equal.
    gBAGDat.ReDim(0, 30);
    gBAGNZB.nBAEinzel = 2;
    gNTZTabDat.ReDim(0, 2, 0, 1);
    giAufnAktuell = 2;
    giBArtAktuell = 4;
    gOpenField.chart.GraphDat.ReDim(0, 1, 0, 5);
    gOpenField.structure.surveyFindings.resize(3);
    gOpenField.shownRunMessages.insert(QStringLiteral(" keine Daten ! (Baumart Bu)"));
    gOpenField.simulated.KeyFeld = QStringLiteral("BTM3/  1");
}

// What lasts from field to field: the settings file's paths, the report folder, the harvest hand-off and
// the inventory import windows' choices.
void fillLastingState()
{
    // None of these values belongs to gOpenField, so replacing that object must not affect them.
    gDBUrdaPfad = QStringLiteral("/daten/jqVFL.mdb");
    gLastReportFolder = QStringLiteral("/berichte");
    gHarvestHandOff.BestNr = 4711;
    gsForstbetrieb = QStringLiteral("Nord");
    gChosenGroupRow = 3;
}

// The values repeat those of fillLastingState, so a value added or changed there needs the same
// here. A failed check is reported but does not end the calling test.
void expectLastingStateKept()
{
    EXPECT_EQ(gDBUrdaPfad, QStringLiteral("/daten/jqVFL.mdb"));
    EXPECT_EQ(gLastReportFolder, QStringLiteral("/berichte"));
    EXPECT_EQ(gHarvestHandOff.BestNr, 4711);
    EXPECT_EQ(gsForstbetrieb, QStringLiteral("Nord"));
    EXPECT_EQ(gChosenGroupRow, 3);
}

TEST(GlobDatLoeschen, MakesTheOpenFieldAndTheWindowsStateOfItAnewAndKeepsWhatLasts)
{
    FakeMainWindow form;
    form.fieldView = 7;
    fillOpenField();
    fillLastingState();

    GlobDatLoeschen();

    // Comparing with a newly made OpenField checks the fields that fillOpenField left alone as
    // well as those it filled.
    EXPECT_TRUE(gOpenField == OpenField());
    EXPECT_EQ(form.fieldView, 0);
    expectLastingStateKept();
    // The names the code reads are the open field's members.
    EXPECT_EQ(&gBestand, &gOpenField.bestand);
    // QString() is a null string, which Qt treats as equal to an empty one, so either passes.
    EXPECT_EQ(gBAGZuordnungKeyFeld, QString());
}

TEST(GlobDatLoeschen, ARefusedOpeningPutsBothObjectsBackWhole)
{
    FakeMainWindow form;
    form.fieldView = 7;
    fillOpenField();
    const OpenField before = gOpenField;
    // The saved state has to be taken before GlobDatLoeschen, which discards the field. The copy
    // in the line above is the test's own yardstick and plays no part in the restoring.
    const SavedOpenField saved;

    GlobDatLoeschen();
    // After the clearing, both objects get a third state, neither the old nor the empty one, as if
    // an opening had stopped halfway. Restoring has to overwrite this too, bringing the view from
    // 9 back to 7.
    gBestand.KeyFeld = QStringLiteral("Neu");
    form.fieldView = 9;
    saved.restore();

    EXPECT_TRUE(gOpenField == before);
    EXPECT_EQ(form.fieldView, 7);
}

TEST(GlobDatLoeschen, NoFieldOpenLeavesBothEmpty)
{
    FakeMainWindow form;
    form.fieldView = 7;
    fillOpenField();
    fillLastingState();

    // noFieldOpen has to reach the same end state as GlobDatLoeschen: an open field like a new
    // one, the view at 0 and the lasting values untouched.
    noFieldOpen();

    EXPECT_TRUE(gOpenField == OpenField());
    EXPECT_EQ(form.fieldView, 0);
    expectLastingStateKept();
}

TEST(GlobalState, ResetReturnsEveryGlobalToItsStartState)
{
    // Created with new, the fake is not destroyed at the end of a scope and is still installed
    // when the reset runs.
    FakeMainWindow *leaked = new FakeMainWindow; // a test that forgets to uninstall its fake
    gBestand = filledBestand(2, 2, 2);
    gProgSet.DMin = 6.0f;
    // StatusFlagsReset keeps this flag, but the reset of all globals has to clear it as well.
    gStatusFlags.bBenutzerNTZOK = vbTrue;
    gCurveDerived.PlwKoeff(3).coef(1) = 2.0;
    gAnalyseWahl.aktBArt = QStringLiteral("Fi");
    gBIDat.nBAG = 3;
    gFniR.ReDim(0, 2);
    gWETAuswahl.ReDim(0, 4);
    gDBUrdaPfad = QStringLiteral("x.mdb");
    giPrognAktuell = 3;
    gnImportFelder = 5;

    resetGlobalState();

    EXPECT_EQ(gBestand, Bestand());
    // The yardstick is a newly made record and not the outcome of ProgSetDefault; the start state
    // comes before any defaults are applied.
    EXPECT_EQ(gProgSet, GenProgamControlSet());
    EXPECT_EQ(gStatusFlags, StatusFlags());
    EXPECT_EQ(gPlanParameter, PlwNTZParameter());
    EXPECT_EQ(gAnalyseWahl, BestandStruktur());
    EXPECT_EQ(gBIDat, BIDat());
    // The arrays must have no bounds at all again; an array with bounds and empty elements would
    // not be the start state.
    EXPECT_FALSE(gFniR.isAllocated());
    EXPECT_FALSE(gWETAuswahl.isAllocated());
    EXPECT_TRUE(gDBUrdaPfad.isEmpty());
    EXPECT_EQ(giPrognAktuell, 0);
    EXPECT_EQ(gnImportFelder, 0);
    // The cast yields the address of the fake's MainWindowControls part, the type that
    // mainWindowControls returns. The fake has not been deleted yet, so no other object can happen
    // to lie at its address.
    EXPECT_NE(&mainWindowControls(), static_cast<MainWindowControls *>(leaked));
    // The fake's destructor would uninstall it; the reset already did.
    delete leaked;
}

} // namespace
