// Opening a field from the main window: the file menu shows the field selection beside the window,
// the tool bar's "DaOf" as a blocking dialog; OK makes the field the open field of the program.
#include "foundation/OpenField.h"
#include "import/windows/FieldSelectionSupport.h"
#include "platform/VbTypes.h"

#include "database/DemoData.h"
#include "foundation/MenuControl.h"
#include "mainwindow/MDIFormZEF.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScrollArea>
#include <QToolBar>

namespace {

// Forwards to the test's scripted dialogs and notes whether the field selection was shown at each
// message.
class WatchingDialogs final : public ForwardedDialogs
{
public:
    // The widget is only borrowed. It must outlive this object, as the main window's dialog does
    // in the test below, where the window is declared first.
    explicit WatchingDialogs(const QWidget *watched)
        : m_watched(watched)
    { }

    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        // Read before forwarding, so each entry holds the state at the moment the message comes
        // up, and the entries stand in the order of the messages.
        shownAtMessage.push_back(m_watched->isVisible());
        return ForwardedDialogs::msgBox(prompt, buttons, title);
    }

    std::vector<bool> shownAtMessage;

private:
    const QWidget *m_watched;
};

// The working database holds exactly the field's rows of every plot table.
void expectWorkingHoldsOnly(FieldSelectionFolder &db, const QString &key)
{
    // The project file can hold many fields, the working file only the opened one. So the project
    // side is filtered by KeyFeld and the working side is read whole: a row left from another
    // field makes the comparison fail.
    Connection project, working;
    db.open(project, dbZEFFileName);
    db.open(working, dbtZEFFileName);
    for (const char *name :
         {"Feld", "DatQuelle", "Kollektiv", "Aufnahme", "Baum", "Baumarten", "FlaechenAuswertung",
          "HoehenkurvePara", "HoehenNum", "HoehenUnnum", "Klupp", "Strichliste"}) {
        const QString table = QString::fromLatin1(name);
        // One column list serves both queries, so the rows are compared column by column. Except
        // in DatQuelle, five columns are taken out of the list, and a difference in them goes
        // unnoticed here.
        QStringList columns = working.tableColumns(table);
        for (const char *left : {"VflName", "Datenstand", "HoeheMessart", "KollAnspracheA", "dQuelle"})
            if (table != QLatin1String("DatQuelle"))
                columns.removeAll(QLatin1String(left));
        EXPECT_EQ(tableRows(working, table, columns),
                  tableRows(project, table, columns, QStringLiteral("WHERE KeyFeld = ?"), {key}))
            << name;
    }
}

// The key leads to the button's position, the position to its action, and the action to the widget
// that can be clicked. A failed assertion leaves only this function; the calling test goes on.
void clickToolButton(MDIFormZEF &w, const QString &key)
{
    QWidget *button = w.Toolbar1->widgetForAction(w.Toolbar1->button(w.Toolbar1->position(key)));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The answer to the blocking dialog: the user picks the field, ticks the species and presses OK.
std::function<int(QWidget &)> chooseInDialog(const QString &key, const QStringList &mainSpecies,
                                             const QStringList &secondary = {})
{
    // Captured by value, because the function runs only when the blocking dialog is asked for,
    // after the arguments of chooseInDialog are gone.
    return [=](QWidget &window) {
        // A cast to a reference throws std::bad_cast when some other window is shown, so a wrong
        // dialog cannot pass as an answer.
        auto &dialog = dynamic_cast<FrmFeldAusWahl &>(window);
        dialog.show();
        pickField(dialog, key);
        tickAll(*dialog.lbxHauptArt, mainSpecies);
        tickAll(*dialog.lbxNebenArt, secondary);
        clickOK(dialog);
        return dialog.result();
    };
}

TEST(OpenField, FromTheFileMenuBesideTheMainWindow)
{
    // Declared before the window and therefore destroyed after it; the databases outlast the
    // controls that work on them.
    FieldSelectionFolder db;
    MDIFormZEF w;
    w.show();
    MenuControl();
    // Two flags as an earlier field's computations would leave them. Opening a field has to take
    // them back, which the comparison with onlyLoaded checks.
    gStatusFlags.bBasDatOK = vbTrue;
    gStatusFlags.bHkurveOK = vbTrue;
    EXPECT_FALSE(w.mnuBSAAnalyse->menuAction()->isEnabled());

    // The dialog does not block, so the trigger returns while it is open and the test can go on
    // working its controls.
    w.mnuDatei->member(fileMenu::Open)->trigger();
    FrmFeldAusWahl &dialog = *w.fieldSelectionDialog();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(w.PicEinstellen->isHidden());
    EXPECT_TRUE(w.PicMainComponent->isHidden());

    WatchingDialogs watching(&dialog);
    pickField(dialog, QStringLiteral("Mischwald"));
    tickAll(*dialog.lbxHauptArt, {"Fi", "Ki"});
    tick(*dialog.lbxNebenArt, QStringLiteral("Bu"));
    // The message comes up inside the click on OK, so its answer has to be queued beforehand.
    scriptedDialogs().answerMsgBox(vbOK);
    clickOK(dialog);

    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({" Daten eingelesen !"}));
    // Exactly one message, and the dialog was already hidden when it appeared.
    EXPECT_EQ(watching.shownAtMessage, std::vector<bool>({false}));
    // All flags at their defaults but one. Comparing the whole structure also catches a flag that
    // is not named here.
    StatusFlags onlyLoaded;
    onlyLoaded.bFeldGeladen = vbTrue;
    EXPECT_TRUE(gStatusFlags == onlyLoaded);
    EXPECT_EQ(gBestand.KeyFeld, QStringLiteral("Mischwald"));
    EXPECT_EQ(gBestand.nBArt, 2);
    EXPECT_EQ(gBestand.MSTArt(1), QStringLiteral("Alt"));
    EXPECT_EQ(gBestand.nBArt2, 1);
    EXPECT_EQ(gBestand.KeyBArt2(1), QStringLiteral("Bu"));
    EXPECT_EQ(gProgSet.AufnahmeStatus, surveyKind::PlotSurveys);
    EXPECT_EQ(gProgSet.AuswertModus, analysisMode::OtherSpeciesSurveys);
    EXPECT_EQ(gProgSet.KeyiModell, planningMode::StructureAnalysis);
    expectWorkingHoldsOnly(db, QStringLiteral("Mischwald"));
    // The menus are those of a loaded field.
    EXPECT_TRUE(w.mnuBSAAnalyse->menuAction()->isEnabled());
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(6));
}

TEST(OpenField, FromTheToolBarAsABlockingDialog)
{
    FieldSelectionFolder db;
    MDIFormZEF w;
    w.show();
    MenuControl();
    // Set once before the loop, so it is the first case that sees the view go back to None.
    w.xPlanParameter.iAnsicht = resultView::HarvestPlan;

    struct Case
    {
        const char *field;
        QStringList main;
        surveyKind::Kind aufnahmeStatus;
    };
    // The second field is opened over the first, so the check of the working database also shows
    // that the first field's rows have gone.
    for (const Case &c : {Case {"Textfeld", {"Fi"}, surveyKind::PlotSurveys},
                          Case {"Inventur", {"Ta"}, surveyKind::CompanyInventory}}) {
        SCOPED_TRACE(c.field);
        // Both answers are queued before the click, which returns only after the dialog and the
        // message have been answered.
        scriptedDialogs().answerModal(chooseInDialog(QString::fromUtf8(c.field), c.main));
        scriptedDialogs().answerMsgBox(vbOK);
        clickToolButton(w, QStringLiteral("DaOf"));
        // The prompts pile up over the rounds, so only the last one belongs to this case.
        EXPECT_EQ(scriptedDialogs().prompts().last(), QStringLiteral(" Daten eingelesen !"));
        EXPECT_EQ(gBestand.KeyFeld, QString::fromUtf8(c.field));
        EXPECT_EQ(gProgSet.AufnahmeStatus, c.aufnahmeStatus);
        EXPECT_EQ(gStatusFlags.bFeldGeladen, vbTrue);
        EXPECT_EQ(w.xPlanParameter.iAnsicht, resultView::None);
        EXPECT_FALSE(w.fieldSelectionDialog()->isVisible());
        expectWorkingHoldsOnly(db, QString::fromUtf8(c.field));
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    // Asked for while it is open beside the window, the dialog comes to the front instead.
    w.mnuDatei->member(fileMenu::Open)->trigger();
    pickField(*w.fieldSelectionDialog(), QStringLiteral("Mischwald"));
    // No modal answer is queued this time. The pick was not confirmed with OK either, so the text
    // and the four species found afterwards show that the open dialog was kept as it stood.
    clickToolButton(w, QStringLiteral("DaOf"));
    EXPECT_TRUE(w.fieldSelectionDialog()->isVisible());
    EXPECT_EQ(w.fieldSelectionDialog()->sdcVFL->text(), QStringLiteral("Mischwald"));
    EXPECT_EQ(entries(*w.fieldSelectionDialog()->lbxHauptArt).size(), 4);
}

TEST(OpenField, TheDemoFieldsOpenWithTheirModes)
{
    FieldSelectionFolder db(QString {});
    // The order matters: the data environment is reset before the project file under it is
    // replaced, and FnInitDB runs only once the demo project is in place.
    resetDataEnvironment();
    QFile::remove(db.folder.file(dbZEFFileName));
    createDemoProject(db.folder.file(dbZEFFileName), demoDataFolder());
    ASSERT_TRUE(FnInitDB());
    MDIFormZEF w;
    w.show();

    struct Case
    {
        QString field;
        QStringList main;
        analysisMode::Mode auswertModus;
        std::int16_t nAufn;
    };
    // The mode follows from the field: five surveys with three main species give
    // MainSpeciesSurveys, a single survey gives OneSurvey.
    for (const Case &c : {Case {mixedForestKey, {"Fi", "Ta", "Bu"}, analysisMode::MainSpeciesSurveys, 5},
                          Case {selectionForestKey, {"Fi"}, analysisMode::OneSurvey, 1}}) {
        SCOPED_TRACE(qPrintable(c.field));
        scriptedDialogs().answerModal(chooseInDialog(c.field, c.main));
        scriptedDialogs().answerMsgBox(vbOK);
        clickToolButton(w, QStringLiteral("DaOf"));
        EXPECT_EQ(gBestand.KeyFeld, c.field);
        EXPECT_EQ(gProgSet.AuswertModus, c.auswertModus);
        EXPECT_EQ(gBestand.nAufn, c.nAufn);
        EXPECT_EQ(gBestand.MSTArt(1), volumeTableName);
        EXPECT_EQ(gProgSet.bHoehenDat, vbTrue);
    }
}

// The opener no control calls hides the panels and shows the same dialog, blocking.
TEST(OpenField, TheUncalledOpenerShowsTheDialogBlocking)
{
    FieldSelectionFolder db;
    MDIFormZEF w;
    w.show();
    MenuControl();
    // Shown first, so that finding it hidden at the end is the opener's doing.
    w.PicMainComponent->show();
    bool blocking = false;
    const auto choose = chooseInDialog(QStringLiteral("Textfeld"), {"Fi"});
    scriptedDialogs().answerModal([&](QWidget &dialog) {
        // Stays false if no blocking dialog is asked for, and also if it is another object than
        // the one the file menu shows.
        blocking = &dialog == w.fieldSelectionDialog();
        return choose(dialog);
    });
    scriptedDialogs().answerMsgBox(vbOK);
    w.FeldAuswahlZeigen();
    EXPECT_TRUE(blocking);
    EXPECT_TRUE(w.PicMainComponent->isHidden());
    EXPECT_EQ(gBestand.KeyFeld, QStringLiteral("Textfeld"));
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList({" Daten eingelesen !"}));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

} // namespace
