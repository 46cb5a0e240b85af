// A harvest plan on a sparse field: ten species with a few trees between them, most without heights or
// with too few points for a fit. The computations meet the same lack again and again (for every class,
// survey, species and forecast period, and in the curve as in the plan); the run tells each message
// once.
#include "ScenarioSupport.h"

#include <QSet>

namespace {

using SparseFieldScenario = Scenario;

TEST_F(SparseFieldScenario, APlanTellsEachMessageOnce)
{
    for (const int trees : {3, 20}) {
        SCOPED_TRACE(trees);
        InventedFieldOptions options;
        options.trees = trees;
        options.species = 10;
        options.surveys = 3;
        options.area = 0.5;
        addInventedField(folder.file(dbZEFFileName), options);

        w->mnuDatei->member(1)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        dialog.Form_Load(); // the list of fields anew, with the one just added
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, inventedFieldKey(options)));
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        scriptedDialogs().setLenientMsgBoxes(true);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(gBestand.KeyFeld, inventedFieldKey(options));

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

} // namespace
