// The checks of the general and structure-analysis panels before a run, and the follow-up that
// clears the flags of results a changed setting makes stale.
#include "mainwindow/MDIFormZEF.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"
#include "runs/RunComputations.h"

#include "common/GlobalState.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "platform/Connection.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"
#include "platform/windows/Controls.h"

#include "PanelTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Chooses "Beliebig" (1) with a text, or the fixed value (2), of a general-panel option and its box.
void choose(OptionArray *options, TextBox *box, int index, const QString &text)
{
    // The option goes first and the text last, so the text stands whatever choosing the option did
    // to the box.
    options->setValue(index, true);
    box->setText(text);
}

TEST(GenParameterCheck, LowestDiameterAndClassWidth)
{
    struct Case
    {
        int dMinOption;
        const char *dMin;
        int widthOption;
        const char *width;
        std::vector<int> answers; // to the question; a message gets OK
        QStringList prompts;
        std::int16_t errIn;
        float expectedDMin; // the working copy afterwards
        std::int16_t expectedWidth;
    };
    // The two questions end in a question mark, the plain messages do not. The check of the
    // buttons below relies on this.
    const QString big = QStringLiteral("Anfangstufen zu groß ?");
    const QString wide = QStringLiteral("Stufenbreite zu groß ?");
    // The lowest diameter is tested rounded, with halves going to the even number, but stored as
    // typed: 1.5 counts as 2 and passes, 1.4 counts as 1 and is too small, 30.5 counts as 30 and
    // passes, 31 raises the question. The width is stored rounded: 4.5 gives 4, 5.5 gives 6. After
    // a fault in the diameter the width stays 0, as it is not reached; a width of 11 that the user
    // declines is nevertheless left in the working copy.
    const Case cases[] = {
        {1, "1.5", 2, "", {}, {}, 0, 1.5f, 4}, // tested as 2
        {1, "1.4", 2, "", {}, {" Anfangstufen zu klein !"}, 1, 1.4f, 0},
        {1, "30.5", 2, "", {}, {}, 0, 30.5f, 4}, // tested as 30
        {1, "31", 2, "", {vbNo}, {big}, 1, 31.0f, 0},
        {1, "31", 2, "", {vbCancel}, {big}, 1, 31.0f, 0},
        {1, "31", 2, "", {vbYes}, {big}, 0, 31.0f, 4},
        {1, "70000", 2, "", {vbNo}, {big}, 1, 70000.0f, 0}, // no overflow
        {2, "50", 2, "", {}, {}, 0, 6.0f, 4}, // "6 cm" whatever the box holds
        {1, "", 2, "", {}, {" DMin bitte angeben !"}, 1, 0.0f, 0},
        // A text that is no number is named, never taken for an empty box.
        {1, ".", 2, "", {}, {typedNumberFault(QStringLiteral("."))}, 1, 0.0f, 0},
        {1, "1.2.3", 2, "", {}, {typedNumberFault(QStringLiteral("1.2.3"))}, 1, 0.0f, 0},
        {2, "", 1, "0", {}, {" Stufenbreite zu klein !"}, 1, 6.0f, 0},
        {2, "", 1, "11", {vbNo}, {wide}, 1, 6.0f, 11},
        {2, "", 1, "11", {vbYes}, {wide}, 0, 6.0f, 11},
        {2, "", 1, "4.5", {}, {}, 0, 6.0f, 4},
        {2, "", 1, "5.5", {}, {}, 0, 6.0f, 6},
        {2, "", 1, "", {}, {" Stufenbreite bitte angeben !"}, 1, 6.0f, 0},
        {2, "", 1, ".", {}, {typedNumberFault(QStringLiteral("."))}, 1, 6.0f, 0},
        {2, "", 1, "70000", {}, {" Stufenbreite bitte angeben !"}, 1, 6.0f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dMinOption << " '" << c.dMin << "' " << c.widthOption << " '" << c.width << "'");
        resetGlobalState();
        // A service of its own for each case, so that prompts and unused answers do not carry over
        // to the next one.
        ScriptedDialogs dialogs;
        setDialogService(&dialogs);
        for (int answer : c.answers)
            dialogs.answerMsgBox(answer);
        // A case that expects a prompt but lists no answers is a plain message, which gets a
        // single OK.
        if (c.answers.empty() && !c.prompts.isEmpty())
            dialogs.answerMsgBox(vbOK);
        MDIFormZEF w;
        choose(w.OptDMin, w.TxtDMin, c.dMinOption, QString::fromLatin1(c.dMin));
        choose(w.OptBHDk, w.TxtbStuf, c.widthOption, QString::fromLatin1(c.width));
        // Neither 0 nor 1, so the value found afterwards was written by the check, on success too.
        std::int16_t ErrIn = 5;

        w.GenParameterCheck(ErrIn);

        EXPECT_EQ(ErrIn, c.errIn);
        EXPECT_EQ(dialogs.prompts(), c.prompts);
        for (const auto &box : dialogs.msgBoxes())
            EXPECT_EQ(box.buttons, box.prompt.endsWith(u'?') ? vbYesNoCancel : vbOKOnly);
        EXPECT_FLOAT_EQ(w.xProgSet.DMin, c.expectedDMin);
        EXPECT_EQ(w.xProgSet.BHDk, c.expectedWidth);
        EXPECT_TRUE(dialogs.errors().empty());
        // An answer left over would mean that an expected question was not asked.
        EXPECT_TRUE(dialogs.allAnswersUsed());
        // The local service ends with this round, so the shared one has to be back in place before
        // that.
        setDialogService(&scriptedDialogs());
    }
}

TEST(GenParameterCheck, SpeciesReferenceAndFlags)
{
    MDIFormZEF w;
    gStatusFlags.bBasDatOK = vbTrue;
    gStatusFlags.bMassenOK = vbTrue;
    // The flag is set in the working copy only. The check takes the committed flags over the
    // working ones, so it must be gone afterwards, while the two flags set in gStatusFlags arrive.
    w.xStatusFlags.bHkurveOK = vbTrue; // left from an aborted run
    w.xProgSet.sBArt = QStringLiteral("Bu");
    std::int16_t ErrIn = 0;

    // "Gruppen" with an empty species box passes and keeps the species.
    w.GenParameterCheck(ErrIn);
    EXPECT_EQ(ErrIn, 0);
    EXPECT_EQ(w.xProgSet.bBArtGruppen, vbTrue);
    EXPECT_EQ(w.xProgSet.sBArt, QStringLiteral("Bu"));
    EXPECT_EQ(w.xProgSet.bxInHektar, vbTrue);
    EXPECT_EQ(w.xProgSet.bnBHDvDf, vbTrue);
    EXPECT_EQ(w.xStatusFlags, gStatusFlags);

    // The first check read the default options as vbTrue. Choosing the opposites shows that the
    // values come from the controls each time.
    w.OptInHektar->setValue(areaOption::PerStand, true);
    w.OptnBHDvDf->setValue(interventionOption::After, true);
    w.OptBArtGruppen->setValue(speciesOption::Single,
                               true); // "Einzeln", the field has no species: the box stays empty
    scriptedDialogs().answerMsgBox();
    // ErrIn comes in as 0 and leaves as 1; the next call brings it back to 0. The check writes
    // both outcomes, so callers need not clear it in between.
    w.GenParameterCheck(ErrIn);
    EXPECT_EQ(ErrIn, 1);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({" Baumart bitte auswählen !"}));
    // The choice of a single species is stored although the check fails.
    EXPECT_EQ(w.xProgSet.bBArtGruppen, vbFalse);

    w.CombBArt->setText(QStringLiteral("Ta"));
    w.GenParameterCheck(ErrIn);
    EXPECT_EQ(ErrIn, 0);
    EXPECT_EQ(w.xProgSet.sBArt, QStringLiteral("Ta"));
    EXPECT_EQ(w.xProgSet.bxInHektar, vbFalse);
    EXPECT_EQ(w.xProgSet.bnBHDvDf, vbFalse);
    // The call trace is matched word for word, so the entry the procedure writes has to keep this
    // wording.
    EXPECT_TRUE(callTrace().join(u'\n').contains(
        QStringLiteral("[MDIFormZEF] Public Sub GenParameterCheck(ErrIn As Integer)")));
}

TEST(GenParameterFolge, ANewGridOrReferenceClearsTheFlagsOfStaleResults)
{
    struct Case
    {
        const char *name;
        float dMin;
        std::int16_t width;
        std::int16_t perHectare;
        std::int16_t beforeIntervention;
        std::int16_t together;
        // The flags expected to be cleared, as pointers to members; the flags not listed must
        // survive.
        std::vector<std::int16_t StatusFlags::*> cleared;
    };
    using F = StatusFlags;
    // Whether the curve and the plan stand for the new settings is told by their entries at the commit,
    // not here.
    const std::vector<std::int16_t F::*> grid
        = {&F::bBenutzerNTZOK, &F::bMassenOK, &F::bStufFest, &F::bBasDatOK};
    // The user's plan is computed on the stand per hectare or per stand, before or after the
    // intervention; the species groups only choose what is shown.
    const std::vector<std::int16_t F::*> curvesAndPlan = {&F::bBenutzerNTZOK};
    // The committed settings are 6.0, 4, per hectare, before the intervention and species apart.
    // Each row but the last changes exactly one of them, so a cleared flag can be traced to that
    // one setting; the last row shows that nothing is cleared without a change.
    const Case cases[] = {
        {"width", 6.0f, 5, vbTrue, vbTrue, vbFalse, grid},
        {"lowest diameter", 8.0f, 4, vbTrue, vbTrue, vbFalse, grid},
        {"per stand", 6.0f, 4, vbFalse, vbTrue, vbFalse, curvesAndPlan},
        {"after the intervention", 6.0f, 4, vbTrue, vbFalse, vbFalse, curvesAndPlan},
        {"species together", 6.0f, 4, vbTrue, vbTrue, vbTrue, {}},
        {"nothing", 6.0f, 4, vbTrue, vbTrue, vbFalse, {}},
    };
    // The flags that are raised and examined. Those in neither list above, such as bFeldGeladen
    // and bHkurveOK, have to come through every case.
    const std::vector<std::int16_t F::*> all
        = {&F::bParameterGeladen, &F::bFeldGeladen, &F::bBasDatOK,     &F::bHkurveOK,
           &F::bMassenOK,         &F::bStufFest,    &F::bBenutzerNTZOK};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MDIFormZEF w;
        gProgSet.DMin = 6.0f;
        gProgSet.BHDk = 4;
        gProgSet.bxInHektar = vbTrue;
        gProgSet.bnBHDvDf = vbTrue;
        gProgSet.bBArtGruppen = vbFalse;
        // The working copy starts equal to the committed settings and only then takes the values
        // of the case, so the difference between the two is what the case says and nothing else.
        w.xProgSet = gProgSet;
        w.xProgSet.DMin = c.dMin;
        w.xProgSet.BHDk = c.width;
        w.xProgSet.bxInHektar = c.perHectare;
        w.xProgSet.bnBHDvDf = c.beforeIntervention;
        w.xProgSet.bBArtGruppen = c.together;
        // A flag has to be up before its clearing can be seen.
        for (auto flag : all)
            w.xStatusFlags.*flag = vbTrue;

        w.GenParameterFolge();

        for (auto flag : all) {
            // Pointers to members can be compared for equality, which is all the search needs.
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), flag) != c.cleared.end();
            EXPECT_EQ(w.xStatusFlags.*flag, cleared ? 0 : vbTrue);
        }
        // A new grid leaves the species choice as the user set it: the run computes what is on screen.
        EXPECT_EQ(w.xProgSet.bBArtGruppen, c.together);
        // These three values are set by the follow-up whatever has changed, even in the case with
        // no change.
        EXPECT_EQ(w.xProgSet.Darstellung, resultForm::Chart);
        EXPECT_EQ(w.xProgSet.lPrognose, 5);
        EXPECT_FLOAT_EQ(w.xProgSet.DMax, 120.0f);
    }
}

// The structure analysis of the run, nothing drawn.
class AnalysisOnly final : public RunComputations
{
public:
    // The object registers itself for as long as it lives, so a run in its scope uses it without
    // further set-up. The destructor takes the registration back, or the program would hold a
    // pointer to a dead object.
    AnalysisOnly() { setRunComputations(this); }
    ~AnalysisOnly() override { setRunComputations(nullptr); }
    // Stem numbers need no volumes, and the field's project has no volume tables.
    void FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn) override
    {
        gStatusFlags.bMassenOK = vbTrue;
        RunComputations::FnBSAnalyse(yGraphDat, ErrIn);
    }
    // Both drawing steps are emptied, so the run needs no chart window and only its tables and
    // flags are left to check.
    void GraphikTitel() override { }
    void GraphikAktualisieren(VbArray2<xyDat> &, VbArray2<ldbPlw> &, VbArray2<ldbNTZ> &) override { }
};

TEST(GenParameterFolge, ARunWithAnotherWidthDerivesItsStandTablesOnTheNewGrid)
{
    // The working database read below lies in this folder, so it is created first and destroyed
    // last.
    TempProgramFolder folder;
    openFixtureField(QStringLiteral("three_surveys"), QStringLiteral("Drei"), {"Fi", "Ta", "Bu"});
    ZEFModusSet();
    gStatusFlags.bFeldGeladen = vbTrue;
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    AnalysisOnly computations;
    MDIFormZEF w;
    w.mnuBSA->member(structureView::Diameter)->trigger();
    // Reads the lowest three diameter classes back from the working database. It opens a
    // connection of its own, so what it sees has really been stored and is not just held in
    // memory.
    const auto classesStored = [] {
        Connection c;
        c.setDatabasePath(programFile(dbtZEFFileName));
        c.open();
        Recordset rs;
        rs.open(QStringLiteral("SELECT DISTINCT mBHD FROM Bestand ORDER BY mBHD"), c);
        std::vector<int> classes;
        for (; !rs.eof() && classes.size() < 3; rs.moveNext())
            classes.push_back(rs[u"mBHD"].toInt16());
        return classes;
    };

    // The first round leaves stand tables on a grid of 4, the second has to replace them. Only
    // then do the stored classes run 6, 11, 16; from the same start a width of 4 gives 6, 10, 14.
    for (const char *width : {"4", "5"}) {
        w.OptBHDk->setValue(classWidthOption::Typed, true);
        w.TxtbStuf->setText(QString::fromLatin1(width));
        // The click runs the whole computation before it returns, so the results can be read at
        // once.
        w.CommBerechnen->click();
        EXPECT_EQ(gBestand.StufBreite, QString::fromLatin1(width).toShort());
        EXPECT_EQ(gStatusFlags.bBasDatOK, vbTrue);
    }
    EXPECT_EQ(classesStored(), std::vector<int>({6, 11, 16}));
    // The grid in memory has to agree with the stored one: the second class is 6 + 5 = 11.
    EXPECT_DOUBLE_EQ(gBestand.mBHD(2), 11.0);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    // Done while the folder still exists, since its databases go away with it at the end of the
    // test.
    resetDataEnvironment();
}

// The structure check on the controls of one view.
class BSAParameterCheckTest : public ::testing::Test
{
protected:
    // Puts the view into the working copy, where the check looks for it, and returns the outcome.
    // The start value 7 is neither outcome, so a 0 is the check's own.
    std::int16_t check(structureView::View view)
    {
        w.xAnalyseWahl.BSAIndex = view;
        std::int16_t ErrIn = 7;
        w.BSAParameterCheck(ErrIn);
        return ErrIn;
    }
    // The framework builds a new fixture for each test, so a window's settings never pass from one
    // test to another.
    MDIFormZEF w;
};

TEST_F(BSAParameterCheckTest, OwnStrengthClassLimits)
{
    struct Case
    {
        std::vector<std::int16_t> limits;
        QString message;
    };
    const QString zero = QStringLiteral(" bei der Stärkeklasse eine Wert angeben !");
    const QString order = QStringLiteral(" bei der Stärkeklasse 2 nicht richtig !");
    const QString order3 = QStringLiteral(" bei der Stärkeklasse 3 nicht richtig !");
    // Limit 4 only takes part in the order test of class 3.
    for (const Case &c :
         {Case {{0, 25, 50, 120}, {}}, Case {{0, 0, 50, 120}, zero}, Case {{0, 60, 50, 120}, order},
          Case {{0, 25, 0, 120}, order}, Case {{0, 25, 50, 0}, order3}, Case {{0, 25, 130, 120}, order3}}) {
        SCOPED_TRACE(c.message.toStdString());
        ScriptedDialogs dialogs;
        setDialogService(&dialogs);
        if (!c.message.isEmpty())
            dialogs.answerMsgBox();
        selectQuietly(w.OptBSA1dStuf, 3);
        // The limits count from 1 in the stand data and from 0 in the vector.
        for (int i = 1; i <= 4; ++i)
            gBestand.STKGrenze(i) = c.limits[i - 1];
        // A value other than 3, so the 3 found afterwards comes from the check.
        gBestand.nSTK = 1;

        EXPECT_EQ(check(structureView::CalendarYear), c.message.isEmpty() ? 0 : 1);
        EXPECT_EQ(dialogs.prompts(), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(gBestand.nSTK, 3); // also after a failure
        EXPECT_EQ(w.xAnalyseWahl.dStufArt, classGrouping::OwnLimits);
        setDialogService(&scriptedDialogs());
    }
}

TEST_F(BSAParameterCheckTest, EachViewReadsItsControls)
{
    // View 1, class group; "." in the last class box keeps the last class.
    w.OptBP->setValue(structureParameter::Volume, true);
    // Option 2 is the class group. Unlike the own limits, it leaves the number of strength classes
    // alone, which the 7 set below shows.
    selectQuietly(w.OptBSA1dStuf, 2);
    w.optdStufScale->setValue(classScale::Percent, true);
    w.CombStufAnfang[1]->setText(QStringLiteral("14"));
    w.CombStufEnd[1]->setText(QStringLiteral("."));
    // Has to survive: the box holds a text that is no number, and reading it as 0 would lose the
    // last class.
    w.xAnalyseWahl.StufEnd = 50;
    gBestand.nSTK = 7;
    EXPECT_EQ(check(structureView::CalendarYear), 0);
    EXPECT_EQ(w.xAnalyseWahl.BPID, structureParameter::Volume);
    EXPECT_EQ(w.xAnalyseWahl.dStufArt, classGrouping::ClassGroup);
    EXPECT_EQ(w.xAnalyseWahl.dStufScale, classScale::Percent);
    EXPECT_EQ(w.xAnalyseWahl.StufAnfang, 14);
    EXPECT_EQ(w.xAnalyseWahl.StufEnd, 50);
    EXPECT_EQ(gBestand.nSTK, 7);
    EXPECT_EQ(w.xProgSet.bPlwKurve, vbFalse);
    EXPECT_EQ(w.xProgSet.bPlwAktiv, vbTrue);

    // View 2; an empty survey box keeps the year.
    w.OptXYScale->setValue(axisScale::Constant, true);
    selectQuietly(w.OptHWert, 1);
    w.CombBArt->setText(QStringLiteral("Ta"));
    // Kept at first because the survey box is still empty, then replaced by 2000 once the box
    // holds a year.
    w.xAnalyseWahl.AufnJahr = 1990;
    EXPECT_EQ(check(structureView::Diameter), 0);
    EXPECT_EQ(w.xAnalyseWahl.XYScale, axisScale::Constant);
    EXPECT_EQ(w.xAnalyseWahl.LorenzModus, homogeneityMeasure::GIndex);
    EXPECT_EQ(w.xAnalyseWahl.HWert, heightSurveys::Selected);
    EXPECT_EQ(w.xAnalyseWahl.aktBArt, QStringLiteral("Ta"));
    EXPECT_EQ(w.xAnalyseWahl.AufnJahr, 1990);
    w.CombAufnJahr[1]->setText(QStringLiteral("2000"));
    EXPECT_EQ(check(structureView::Diameter), 0);
    EXPECT_EQ(w.xAnalyseWahl.AufnJahr, 2000);

    // View 3: one survey sets all three years.
    w.OptXAchse->setValue(interrelationX::Volume, true);
    w.OptYAchse->setValue(interrelationY::VolumeIncrement, true);
    // The views share one settings object, and the values of the earlier ones are still in it:
    // here ClassGroup from view 1 has to give way to StrengthClasses.
    selectQuietly(w.OptStuf, 1);
    w.OptwsXYScale->setValue(axisScale::Constant, true);
    w.OptAufanhme->setValue(surveyRangeOption::Single, true);
    w.CombAufnJahr[2]->setText(QStringLiteral("1995"));
    EXPECT_EQ(check(structureView::Interrelation), 0);
    EXPECT_EQ(w.xAnalyseWahl.xWert, interrelationX::Volume);
    EXPECT_EQ(w.xAnalyseWahl.yWert, interrelationY::VolumeIncrement);
    EXPECT_EQ(w.xAnalyseWahl.dStufArt, classGrouping::StrengthClasses);
    EXPECT_EQ(w.xAnalyseWahl.XYScale, axisScale::Constant);
    EXPECT_EQ(w.xAnalyseWahl.bAufnEinzeln, vbTrue);
    // The single year also fills both ends of the range, so code that reads the range gets 1995 to
    // 1995.
    EXPECT_EQ(w.xAnalyseWahl.AufnJahr, 1995);
    EXPECT_EQ(w.xAnalyseWahl.AufnJahrAnf, 1995);
    EXPECT_EQ(w.xAnalyseWahl.AufnJahrEnd, 1995);

    // View 4; view 5 switches the working copy to the curve.
    w.OptHomoID->setValue(homogeneityMeasure::GIndex, true);
    w.Opthmo->setValue(stockReference::Volume, true);
    w.CombAufnJahr[3]->setText(QStringLiteral("1985"));
    EXPECT_EQ(check(structureView::Homogeneity), 0);
    EXPECT_EQ(w.xAnalyseWahl.LorenzModus, homogeneityMeasure::GIndex);
    EXPECT_EQ(w.xAnalyseWahl.LorenzBasis, stockReference::Volume);
    EXPECT_EQ(w.xAnalyseWahl.AufnJahr, 1985);
    // View 4 left Volume in the settings, so BasalArea afterwards shows that the changed choice
    // arrives with view 5 as well.
    w.Opthmo->setValue(stockReference::BasalArea, true);
    // Put to the other mode first, so that the switch to the structure analysis can be seen.
    w.xProgSet.KeyiModell = planningMode::HarvestPlanning;
    EXPECT_EQ(check(structureView::Curve), 0);
    EXPECT_EQ(w.xProgSet.KeyiModell, planningMode::StructureAnalysis);
    EXPECT_EQ(w.xProgSet.bPlwKurve, vbTrue);
    EXPECT_EQ(w.xProgSet.bPlwAktiv, vbTrue);
    EXPECT_EQ(w.xAnalyseWahl.LorenzBasis, stockReference::BasalArea);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
}

TEST_F(BSAParameterCheckTest, InterrelationNeedsItsSurveyYears)
{
    struct Case
    {
        int option;
        const char *single;
        const char *first;
        const char *last;
    };
    // Option 2 is the range and needs both ends; one filled box is not enough. Option 1 is the
    // single survey and looks only at its own box, so a complete range beside it does not help,
    // and "." does not count as a year.
    for (const Case &c : {Case {2, "", "1985", ""}, Case {2, "", "", "2000"}, Case {1, "", "1985", "2000"},
                          Case {1, ".", "", ""}}) {
        SCOPED_TRACE(testing::Message()
                     << c.option << " '" << c.single << "' '" << c.first << "' '" << c.last << "'");
        selectQuietly(w.OptAufanhme, c.option);
        // All three boxes are set in every round, so no year is left over from the case before.
        w.CombAufnJahr[2]->setText(QString::fromLatin1(c.single));
        w.CombAufnJahrAnf->setText(QString::fromLatin1(c.first));
        w.CombAufnJahrEnd->setText(QString::fromLatin1(c.last));
        scriptedDialogs().answerMsgBox();
        EXPECT_EQ(check(structureView::Interrelation), 1);
        EXPECT_EQ(scriptedDialogs().prompts().constLast(), QStringLiteral(" Aufnahmejahr bitte auswählen"));
    }
    // A range in any order is taken as it stands.
    selectQuietly(w.OptAufanhme, 2);
    w.CombAufnJahrAnf->setText(QStringLiteral("2000"));
    w.CombAufnJahrEnd->setText(QStringLiteral("1990"));
    // The first year 2000 and the last year 1990 pass, and they are stored without being swapped.
    EXPECT_EQ(check(structureView::Interrelation), 0);
    EXPECT_EQ(w.xAnalyseWahl.bAufnEinzeln, vbFalse);
    EXPECT_EQ(w.xAnalyseWahl.AufnJahrAnf, 2000);
    EXPECT_EQ(w.xAnalyseWahl.AufnJahrEnd, 1990);
}

TEST(FnParameterGet, ReadsTheGeneralPanelAsForThreeOptions)
{
    MDIFormZEF w;
    // With two members, the first option gives 6.0 and 2 cm, the second 8.0 and 4 cm.
    w.OptDMin->setValue(lowestDiameterOption::Typed, true);
    w.OptBHDk->setValue(classWidthOption::Typed, true);
    w.OptInHektar->setValue(areaOption::PerStand, true);
    // This reader goes by the position of the option alone and needs no typed text: nothing is
    // entered in the boxes, yet the values are complete.
    w.FnParameterGet();
    EXPECT_FLOAT_EQ(w.xProgSet.DMin, 6.0f);
    EXPECT_EQ(w.xProgSet.BHDk, 2);
    EXPECT_EQ(w.xProgSet.bBArtGruppen, vbTrue);
    EXPECT_EQ(w.xProgSet.bxInHektar, vbFalse);
    w.OptDMin->setValue(lowestDiameterOption::Fixed, true);
    w.OptBHDk->setValue(classWidthOption::Fixed, true);
    w.OptBArtGruppen->setValue(speciesOption::Single, true);
    // A single species is chosen while the species box is empty, so a message comes up. There is
    // no error argument here; the diameter and the width are set all the same.
    scriptedDialogs().answerMsgBox();
    w.FnParameterGet();
    // GenParameterCheck takes the same fixed option as 6.0, so the two readers cannot stand in for
    // each other.
    EXPECT_FLOAT_EQ(w.xProgSet.DMin, 8.0f);
    EXPECT_EQ(w.xProgSet.BHDk, 4);
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({" Baumart bitte auswählen !"}));
}

} // namespace
