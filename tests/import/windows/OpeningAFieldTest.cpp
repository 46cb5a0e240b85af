// The open field (gOpenField) through the field selection dialog, on the fields of
// tests/fixtures/fields_to_open.sql: an opening makes it anew before filling it, so that it equals what
// the same opening gives in a fresh start. (A refused opening puts it back whole: FrmFeldAusWahlTest.)
#include "foundation/LastingState.h"
#include "import/windows/FieldSelectionSupport.h"
#include "platform/VbTypes.h"

#include "foundation/ModDatManag.h"

namespace {

// A field open before with something in every kind of its state.
void fillFieldBefore()
{
    gBestand.KeyFeld = QStringLiteral("WET7ab1");
    gBestand.nBArt = 4;
    gBestand.nAufn = 2;
    gBestand.KeyBArt(4) = QStringLiteral("Ki");
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gProgSet.bPlwKurve = vbTrue;
    gProgSet.sBArt = QStringLiteral("Ki");
    gProgSet.Darstellung = resultForm::Table;
    gPlanParameter.iAnsicht = resultView::HarvestPlan;
    gPlanParameter.ZielBHD(4) = 55.0f;
    gCurveDerived.PlwKoeff(1).coef(1) = 2.0;
    gAnalyseWahl.BSAIndex = structureView::Homogeneity;
    gStatusFlags.bBenutzerNTZOK = vbTrue;
    gBIDat.KeyFeld = QStringLiteral("WET7ab1");
    gBAGDat.ReDim(0, 4);
    gBAGNZB.nBAEinzel = 3;
    gPlwTabDat.ReDim(0, 2, 0, 4);
    gNTZTabDat.ReDim(0, 4, 0, 4);
    giBArtAktuell = 4;
    giAufnAktuell = 2;
    giPrognAktuell = 3;
    gHkFunktion.ReDim(0, 2, 0, 4);
    gOpenField.chart.GraphDat.ReDim(0, 2, 0, 10);
    gOpenField.structure.surveyFindings.resize(3);
    gOpenField.simulated.KeyFeld = QStringLiteral("WET7ab1");
    gOpenField.shownRunMessages.insert(QStringLiteral(" keine Daten ! (Baumart Ki)"));
}

class OpeningAField : public ::testing::Test
{
protected:
    void openMischwald()
    {
        dialog.showDialog(FrmFeldAusWahl::ShowMode::Modeless);
        pickField(dialog, QStringLiteral("Mischwald"));
        tickAll(*dialog.lbxHauptArt, {"Fi", "Ta"});
        scriptedDialogs().answerMsgBox(vbOK);
        clickOK(dialog);
    }

    FieldSelectionFolder db;
    FrmFeldAusWahl dialog;
};

TEST_F(OpeningAField, AnOpeningGivesWhatTheSameOpeningGivesInAFreshStart)
{
    openMischwald();
    ASSERT_EQ(scriptedDialogs().prompts(), QStringList {" Daten eingelesen !"});
    const OpenField fresh = gOpenField;

    resetGlobalRecords();
    fillFieldBefore();
    openMischwald();
    ASSERT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_TRUE(gOpenField == fresh);
}

} // namespace
