// The target species of the curve panel's target frame (FrmPLWKurve, which no panel routine shows, so its
// controls are worked from here): "Strukturanalyse → Gleichgewichtskurve", "Zieldurchmesser" ticked, 60
// typed and "Speichern" pressed on the selection forest. In a fresh start the target goes to a species of
// the field and the message names it; after another field whose third species was the harvest panel's
// target species, the same clicks give the same message and the same targets, since the window's state of
// a field goes with it.
#include "ScenarioSupport.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/StructureChoices.h"

namespace {

// What the clicks told and stored.
struct Saved
{
    QStringList told;
    FixedArray<float, maxSpecies> diameters;
    FixedArray<float, maxSpecies> values;
};

class SavedTargetDiameter : public Scenario
{
protected:
    // The field opened from the file menu with every species of its list ticked as a main species.
    void open(const QString &key)
    {
        w->mnuDatei->member(fileMenu::Open)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, key));
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        scriptedDialogs().answerMsgBox(vbOK);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(gBestand.KeyFeld, key);
    }

    // The curve view from the menu, then the hidden frame's target diameter ticked, typed and saved.
    Saved saveTargetDiameter()
    {
        Saved saved;
        menuBSA(structureView::Curve);
        const qsizetype before = scriptedDialogs().prompts().size();
        w->CheckBHD->click();
        QCoreApplication::processEvents();
        w->TxtZielBHD->setText(QStringLiteral("60"));
        scriptedDialogs().answerMsgBox(vbOK);
        w->CommPlwkVG->click();
        QCoreApplication::processEvents();
        saved.told = scriptedDialogs().prompts().mid(before);
        saved.diameters = w->xPlanParameter.ZielBHD;
        saved.values = w->xPlanParameter.ZielGV;
        return saved;
    }
};

TEST_F(SavedTargetDiameter, AFreshStartStoresTheTargetOfASpeciesOfTheField)
{
    ASSERT_NO_FATAL_FAILURE(open(selectionForestKey));
    const Saved saved = saveTargetDiameter();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    ASSERT_EQ(saved.told.size(), 1) << saved.told.join(u'|').toStdString();
    // The field's first species, until another is chosen.
    EXPECT_EQ(saved.told.first().toStdString(),
              ("Baumart " + gBestand.KeyBArt(1) + " gespeichert !").toStdString());
    EXPECT_FLOAT_EQ(saved.diameters(1), 60.0f);
}

TEST_F(SavedTargetDiameter, AfterAnotherFieldsHarvestTargetSpeciesTheSameClicksGiveWhatAFreshStartGives)
{
    ASSERT_NO_FATAL_FAILURE(open(selectionForestKey));
    const Saved fresh = saveTargetDiameter();

    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_NO_FATAL_FAILURE(open(mixedForestKey));
    ASSERT_GE(gBestand.nBArt, 3);
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(click(*w->OptBArtGruppen, speciesOption::Single));
    ASSERT_NO_FATAL_FAILURE(choose(*w->CombBArt, gBestand.KeyBArt(3)));
    ASSERT_EQ(w->kBArt, 3);

    ASSERT_NO_FATAL_FAILURE(open(selectionForestKey));
    const Saved saved = saveTargetDiameter();
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(saved.told.join(u'|').toStdString(), fresh.told.join(u'|').toStdString());
    EXPECT_EQ(saved.diameters, fresh.diameters);
    EXPECT_EQ(saved.values, fresh.values);
}

} // namespace
