// A harvest plan on a sparse field: ten species with a few trees between them, most without heights or
// with too few points for a fit. The computations meet the same lack again and again (for every class,
// survey, species and forecast period, and in the curve as in the plan); the run tells each message
// once.
#include "ScenarioSupport.h"
#include "foundation/OpenField.h"
#include "platform/VbTypes.h"

#include <QSet>

namespace {

class SparseFieldScenario : public Scenario
{
protected:
    // Adds the invented field and opens it with every species ticked; its messages are answered with
    // OK, and the test turns that off again.
    void openInventedField(const InventedFieldOptions &options)
    {
        addInventedField(folder.file(dbZEFFileName), options);
        w->mnuDatei->member(fileMenu::Open)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        dialog.Form_Load(); // the list of fields anew, with the one just added
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, inventedFieldKey(options)));
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        scriptedDialogs().setLenientMsgBoxes(true);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(gBestand.KeyFeld, inventedFieldKey(options));
    }
};

TEST_F(SparseFieldScenario, APlanTellsEachMessageOnce)
{
    for (const int trees : {3, 20}) {
        SCOPED_TRACE(trees);
        InventedFieldOptions options;
        options.trees = trees;
        options.species = 10;
        options.surveys = 3;
        options.area = 0.5;
        ASSERT_NO_FATAL_FAILURE(openInventedField(options));

        const qsizetype before = scriptedDialogs().prompts().size();
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
        run();
        const QStringList shown = scriptedDialogs().prompts().mid(before);
        scriptedDialogs().setLenientMsgBoxes(false);

        // Each message once: one that names its species once for that species, one that names none
        // (" zu wenige Daten vorhanden !") once, not again for every species that lacks the data.
        ASSERT_FALSE(shown.filter(QStringLiteral(" keine Daten ! (Baumart")).isEmpty());
        ASSERT_FALSE(shown.filter(QStringLiteral("Daten vorhanden !")).isEmpty());
        EXPECT_EQ(shown.size(), QSet<QString>(shown.begin(), shown.end()).size())
            << shown.join(u'|').toStdString();
    }
}

// One survey of 20 trees in ten species, heights measured on unnumbered sample trees: a species' heights
// often come from one or two trees, so all its pairs share their diameter. The height curves of the
// volumes are fitted to them on the way to the structure view and the plan, without an error window.
TEST_F(SparseFieldScenario, HeightsMeasuredOnOneTreeGiveACurveWithoutErrorWindow)
{
    InventedFieldOptions options;
    options.trees = 20;
    options.species = 10;
    options.surveys = 1;
    options.heights = HeightKind::Unnumbered;
    ASSERT_NO_FATAL_FAILURE(openInventedField(options));

    menuBSA(2);
    run();
    EXPECT_NE(gStatusFlags.bMassenOK, vbFalse);
    EXPECT_NE(chartWindow(), nullptr);
    w->mnuNTZPlanung->trigger();
    QCoreApplication::processEvents();
    run();
    scriptedDialogs().setLenientMsgBoxes(false);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

} // namespace
