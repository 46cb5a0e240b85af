// A harvest plan on a sparse field: ten species with a few trees between them, most without heights or
// with too few points for a fit. The computations meet the same lack again and again (for every class,
// survey and forecast period, and in the curve as in the plan); the run tells each message once per
// species.
#include "ScenarioSupport.h"

#include <QSet>

namespace {

using SparseFieldScenario = Scenario;

TEST_F(SparseFieldScenario, APlanTellsEachMessageOncePerSpecies)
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

        // Each message once per species: one that names its species once, one that names none at most
        // once for every species of the field. Before, each species without heights enough was named
        // twice (the volumes for the curve, again for the plan), and a fit's lack of data was told for
        // every survey of every species.
        ASSERT_FALSE(shown.filter(QStringLiteral(" keine Daten ! (Baumart")).isEmpty());
        for (const QString &message : QSet<QString>(shown.begin(), shown.end())) {
            const int limit = message.contains(QStringLiteral("(Baumart ")) ? 1 : gBestand.nBArt;
            EXPECT_LE(shown.count(message), limit) << message.toStdString();
        }
    }
}

} // namespace
