/*
 * Drives the main window as a user or the runtime would and checks what it shows: start, menus,
 * tool bar, option groups, switching of the panels, and the two ways to end. Tests that call
 * MDIForm_Load first create a temporary program folder, in most cases with empty databases, and
 * install a FastClock so that the waits of the start pass at once. Answers to message boxes and
 * dialogs are queued in scriptedDialogs() before the action that raises them, and the end of the
 * program arrives as a ProgramEnded exception. Window and tests also share globals such as
 * gStatusFlags, gBestand, gAnalyseWahl and DataEnv1, so a test sets the ones it depends on before
 * it acts.
 */
#include "mainwindow/MDIFormZEF.h"
#include "foundation/OpenField.h"
#include "platform/VbTypes.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MainWindowControls.h"
#include "foundation/modOCcolor.h"
#include "foundation/windows/WindowHelpers.h"
#include "mainwindow/FrmHtgrund.h"
#include "mainwindow/frmAbout.h"
#include "platform/Geometry.h"
#include "platform/windows/Controls.h"
#include "platform/windows/TwipsLayout.h"

#include "common/MemberDifference.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Waits take no real time: every reading of the clock is a quarter second later.
class FastClock
{
public:
    // The installed function holds this object's address, so the object has to stay where it was
    // made for as long as the clock is in use. The tests declare it before the window, which
    // therefore is destroyed first, while the clock still works.
    FastClock()
    {
        setWaitClock([this] {
            // The reading is taken before the step and returned after the callback: the first call
            // gives 3600.0 although m_now is already 3600.25 when the callback runs.
            const double t = m_now;
            m_now += 0.25;
            if (m_onRead)
                m_onRead();
            return t;
        });
    }
    // Takes the function out again, since it would otherwise go on using a destroyed object at the
    // next wait.
    ~FastClock() { setWaitClock({}); }
    void onRead(std::function<void()> f) { m_onRead = std::move(f); }

private:
    // Counted in seconds. A wait of one second that begins with the reading 3600.0 has passed at
    // the fifth reading, 3601.0, so a loop that polls the clock ends after a few turns.
    double m_now = 3600.0;
    // Runs inside a reading of the clock, which gives a test a look at the window in the middle of
    // a wait. It may be empty, hence the test before the call.
    std::function<void()> m_onRead;
};

// The empty databases the build ships (a file of 0 bytes is reported at start).
void createEmptyDatabases(const TempProgramFolder &folder)
{
    createMissingDatabases(folder.path());
}

// Names the setting frames that would be seen if the panel itself were shown. isVisibleTo looks at
// the hidden state of the frame and of the parents between it and the panel's widget, so the
// result holds for a window that was not shown and for a hidden panel too. The names come in the
// order of the list below, not in that of the layout, and the tests compare with that order.
QStringList visibleFrames(const MDIFormZEF &w)
{
    QStringList names;
    for (QWidget *frame : std::initializer_list<QWidget *> {
             w.FrmBP, w.FrmXY, w.FrmHomo, w.FramePLWEinstellen, w.FramePlw, w.FrmNutzung, w.FrmPLWKurve,
             w.FrameGenEinstellen, w.FrameBSA1Einstellen, w.FrameBSA2Einstellen, w.FrameBSA3Einstellen,
             w.FrameBSA4Einstellen})
        if (frame->isVisibleTo(w.PicEinstellen->widget()))
            names << frame->objectName();
    return names;
}

// Reads the entries by their index from 0. A list without entries gives an empty QStringList,
// which the tests compare with directly.
QStringList comboEntries(const ComboBox &combo)
{
    QStringList entries;
    for (int i = 0; i < combo.listCount(); ++i)
        entries << combo.list(i);
    return entries;
}

TEST(MDIFormZEF, LoadPlacesTheWindowOpensTheDatabasesAndShowsTheBackgroundForOneSecond)
{
    TempProgramFolder folder;
    // Without the files the start would raise message boxes, for which no answer is queued here.
    createEmptyDatabases(folder);
    FastClock clock;
    MDIFormZEF w;
    bool backgroundShownWhileWaiting = false;
    // The background window is gone again when MDIForm_Load returns, so its showing can be
    // observed only from within the wait, through the readings of the clock.
    clock.onRead([&] {
        if (w.backgroundWindow() && w.backgroundWindow()->isVisible())
            backgroundShownWhileWaiting = true;
    });

    w.MDIForm_Load();

    EXPECT_EQ(w.frameGeometry().size(), QSize(1032, 761));
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZEF - Planung im Plenterwald"));
    EXPECT_TRUE(backgroundShownWhileWaiting);
    EXPECT_EQ(w.backgroundWindow(), nullptr);
    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 1);
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 1);
    EXPECT_EQ(DataEnv1.ConndbBI.state(), 1);
    // The start opens three of the four connections. This one stays closed, which is why the
    // unload test has to open it by itself.
    EXPECT_EQ(DataEnv1.conndbjq2k.state(), 0);
    EXPECT_EQ(gOCFarbe.UBound(), 31);
    // No field yet: both panels hidden, the analyses unavailable, the always-usable entries usable. The
    // settings panel is not even built until it is first used.
    EXPECT_FALSE(w.settingsPanel.isBuilt());
    EXPECT_TRUE(w.PicEinstellen->isHidden());
    EXPECT_TRUE(w.PicMainComponent->isHidden());
    EXPECT_FALSE(w.mnuBSAAnalyse->menuAction()->isEnabled());
    // Positions count from 1 and include the separators: 6 is the structure analysis, 1 opens a
    // file and 17 is the button for the windows.
    EXPECT_FALSE(w.Toolbar1->buttonEnabled(6));
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(1));
    EXPECT_TRUE(w.Toolbar1->buttonEnabled(17));
    EXPECT_TRUE(callTrace().join(u'\n').contains(QStringLiteral("[MDIFormZEF] Private Sub MDIForm_Load()")));
    EXPECT_TRUE(callTrace().join(u'\n').contains(QStringLiteral("[FrmHtgrund] Private Sub Form_Load()")));
}

// The settings panel, built when a control of it is first used, is shown or hidden as the window last asked
// before, and holds the choices of a new window.
TEST(MDIFormZEF, TheSettingsPanelIsBuiltAsTheWindowLeftIt)
{
    // Both passes leave the panel unbuilt until OptBP is used. The first asks for nothing and
    // expects the panel to be visible, the second hides it beforehand and expects the wish to be
    // kept until the panel exists.
    for (const bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore);
        MDIFormZEF w;
        if (hiddenBefore)
            w.setPicEinstellenVisible(false);
        // The request goes through the window's own function and not through the button, because a
        // use of the control would build the panel. The check that follows proves that the request
        // alone does not.
        w.setCommDarstellenVisible(false);
        ASSERT_FALSE(w.settingsPanel.isBuilt());
        w.OptBP->setValue(structureParameter::Volume, true);
        ASSERT_TRUE(w.settingsPanel.isBuilt());
        // isVisible is true only when the parents are shown as well, so the window has to be shown
        // before the panel's state can be read that way. isHidden, used for the button, needs no
        // shown parent.
        w.show();
        EXPECT_EQ(w.PicEinstellen->isVisible(), !hiddenBefore);
        EXPECT_TRUE(w.CommDarstellen->isHidden());
        EXPECT_TRUE(w.OptDMin->value(lowestDiameterOption::Fixed));
        EXPECT_TRUE(w.OptGV->value(stockReference::Volume));
    }
}

TEST(MDIFormZEF, LoadGoesOnWhenTheDatabasesAreMissing)
{
    TempProgramFolder folder; // empty: no database files
    FastClock clock;
    MDIFormZEF w;
    // Three databases with two messages each make six boxes, and their answers have to be waiting
    // before the load begins.
    for (int i = 0; i < 6; ++i)
        scriptedDialogs().answerMsgBox(vbOK);
    w.MDIForm_Load();
    // Per database the generic message, then the one that names the missing file.
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 6u);
    // The boxes come in pairs: for i = 2 the generic message is number 4 and the one about the
    // missing file number 5. The size was asserted above, so these indexes exist.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scriptedDialogs().msgBoxes()[2 * i].prompt,
                  QStringLiteral("Auf Datenbank konnte nicht zugegriffen werden !"));
        EXPECT_TRUE(scriptedDialogs().msgBoxes()[2 * i + 1].prompt.endsWith(
            QStringLiteral("' kann nicht geöffnet werden: die Datei ist nicht vorhanden. Bitte die Datei an "
                           "diesen Ort legen, etwa aus einer Sicherung.")));
    }
    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);
    EXPECT_EQ(gOCFarbe.UBound(), 31); // the rest of the start ran
    EXPECT_EQ(w.backgroundWindow(), nullptr);
}

// The window is painted, with the background window and the menus of no field open, before the start reads
// the databases, and takes no input until it has read them: a click on "Datei öffnen" (whose window reads
// the fields), the key of a menu, closing the window do nothing meanwhile. What the reading tells (here:
// the inventory database is missing) is told as before; then the same click acts.
TEST(MDIFormZEF, TheWindowIsPaintedBeforeTheDatabasesAreReadAndTakesNoInputUntilThen)
{
    TempProgramFolder folder;
    createEmptyDatabases(folder);
    // Taking away one file makes the load stop at a message box while it reads the databases. The
    // answer queued for that box is the test's way into the middle of the load.
    ASSERT_TRUE(QFile::remove(folder.file(dbBIFileName)));
    FastClock clock;
    MDIFormZEF w;
    // Fetched before the load, so that the same button is clicked during the reading and after it.
    QWidget *openButton = w.Toolbar1->widgetForAction(w.Toolbar1->button(1));
    ASSERT_NE(openButton, nullptr);
    bool whileReading = false;
    // Runs when the first message box is raised, that is, inside MDIForm_Load. The flag
    // whileReading proves afterwards that the checks in here were reached at all.
    scriptedDialogs().answerMsgBox([&](const ScriptedDialogs::MsgBoxCall &) {
        whileReading = true;
        EXPECT_TRUE(w.isLoading());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.backgroundWindow() && w.backgroundWindow()->isVisible());
        EXPECT_FALSE(w.Toolbar1->buttonEnabled(6));
        EXPECT_FALSE(w.mnuBSAAnalyse->menuAction()->isEnabled());
        // (A window opened here would be a dialog nobody expects.)
        QTest::mouseClick(openButton, Qt::LeftButton);
        // Alt+D is the key of the menu "&Datei"; if it were taken, the menu bar would have an
        // active action.
        QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(w.menuBar()->activeAction(), nullptr);
        // A new close event counts as accepted, so finding it not accepted shows that the window
        // refused it.
        QCloseEvent close;
        QApplication::sendEvent(&w, &close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_TRUE(w.isVisible());
        return vbOK;
    });
    // The missing database raises a second box, the one that names the file, and that needs an
    // answer of its own.
    scriptedDialogs().answerMsgBox(vbOK);
    w.MDIForm_Load();

    EXPECT_TRUE(whileReading);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 2u);
    EXPECT_TRUE(scriptedDialogs().msgBoxes()[1].prompt.contains(dbBIFileName));
    EXPECT_FALSE(w.isLoading());
    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 1);
    bool fieldChoiceShown = false;
    // The answer 0 closes the field choice without choosing. That the dialog appears now shows
    // that the click does reach the button, so its lack of effect during the load came from the
    // blocked input and not from a click that missed.
    scriptedDialogs().answerModal([&](QWidget &) {
        fieldChoiceShown = true;
        return 0;
    });
    QTest::mouseClick(openButton, Qt::LeftButton);
    EXPECT_TRUE(fieldChoiceShown);
}

// The window shows the picture that the installation gives the desktop as the program's icon, drawn by the
// program without an SVG renderer, at the sizes of a window system and beyond.
TEST(MDIFormZEF, TheWindowShowsTheIconTheDesktopShows)
{
    TempProgramFolder folder;
    MDIFormZEF w;
    QSvgRenderer desktopIcon(QDir(schemaDir()).filePath(QStringLiteral("../../mainwindow/zef.svg")));
    ASSERT_TRUE(desktopIcon.isValid());
    // The comparison is exact to the pixel: the desktop's picture is rendered here with the SVG
    // renderer at the same size, and both images are brought to the same format before they are
    // compared.
    for (int size : {16, 24, 32, 48, 64, 256}) {
        QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; without this the parts the icon leaves uncovered
        // would differ at random.
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        desktopIcon.render(&painter);
        // The painter has to be finished before the image it paints on is read.
        painter.end();
        EXPECT_EQ(w.windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  expected)
            << size;
    }
}

TEST(MDIFormZEF, MenuBarEntriesAndCaptions)
{
    MDIFormZEF w;
    QStringList topLevel;
    for (QAction *a : w.menuBar()->actions())
        topLevel << a->text();
    EXPECT_EQ(
        topLevel,
        QStringList({"&Datei", "&Strukturanalyse", "&Nutzungsplanung", "&Ergebnis", "&Rozezeduz", "Info"}));
    // Counted from 0, while the entries of the menu array count from 1, hence datei[i - 1] below.
    // A "-" stands for a separator. The position is also the index that mnuDatei_Click takes: 9 is
    // "Ende".
    const QStringList datei = {QString::fromUtf8("Datei öffnen..."),
                               "-",
                               "Daten importieren",
                               QString::fromUtf8("Daten löschen"),
                               "-",
                               "Daten speichern...",
                               "Graphik drucken...",
                               "-",
                               "Ende"};
    ASSERT_EQ(w.mnuDatei->count(), 9);
    for (int i = 1; i <= 9; ++i) {
        if (datei[i - 1] == QLatin1String("-"))
            EXPECT_TRUE(w.mnuDatei->member(i)->isSeparator()) << i;
        else
            EXPECT_EQ(w.mnuDatei->member(i)->text(), datei[i - 1]) << i;
    }
    EXPECT_EQ(w.mnuBSA->member(structureView::Homogeneity)->text(),
              QString::fromUtf8("Bestandeshomogenität"));
    EXPECT_EQ(w.mnuDarstellen->member(resultForm::Table)->text(), QStringLiteral("Tabelle"));
    EXPECT_TRUE(w.mnuNTZPlanung->menu() == nullptr); // acts when clicked itself
}

// The options made from a choice's values: one per value, captioned as the value it sets, in the frame whose
// designed size their strip was checked against as the program was built.
TEST(MDIFormZEF, OptionsOfTheChoicesByValueInTheFramesTheirStripsWereCheckedFor)
{
    MDIFormZEF w;
    struct Strip
    {
        const OptionArray *options;
        const QWidget *frame;
        TwipsSize size;
        QStringList captions; // of the values 1, 2, ...
    };
    const QString volume = QStringLiteral("Volumen");
    const QString basalArea = QString::fromUtf8("Grundfläche");
    // Each row ties an option array to its frame, to the size constant of that frame's strip and
    // to the captions by value. Arrays may share a frame, as OptMerkmal and OptdvShow do, and
    // several groups of the general settings share the size generalGroup. A new value of a choice
    // needs its caption here at the matching place.
    const Strip strips[] = {
        {w.OptBSA,
         w.FrameBSA,
         stripFrame::FrameBSA,
         {QString::fromUtf8("Darstellung über &Kalenderjahr"),
          QString::fromUtf8("Darstellung über D&urchmesser"), "&Wechsel- beziehung",
          QString::fromUtf8("&Bestandes- homogenität"), "&Geichgewichts- kurve"}},
        {w.OptBSA1dStuf,
         w.FrameBSA1Einstellen,
         stripFrame::FrameBSA1Einstellen,
         {QString::fromUtf8("Stärkeklassen"), "Stufengruppen", QString::fromUtf8("BHDStufen ändern")}},
        {w.OptHWert, w.FramHWert, stripFrame::FramHWert, {"Einzeln", "Alle"}},
        {w.Opthmo, w.Frmhmo, stripFrame::Frmhmo, {basalArea, volume}},
        {w.OptMerkmal, w.FramePlw, stripFrame::FramePlw, {"Baumzahl", volume}},
        {w.OptzInfo, w.Frame15, stripFrame::Frame15, {"Nebenbaumart", "Nutzung"}},
        {w.OptGVBezug, w.Frame9, stripFrame::Frame9, {basalArea, volume}},
        {w.OptGV, w.FrmeZielvorgabe, stripFrame::FrmeZielvorgabe, {basalArea, volume}},
        {w.OptNZT, w.FrameTZ, stripFrame::FrameTZ, {"&Zielorientiert", "&Benutzerdefiniert"}},
        {w.OptBP,
         w.FrmBP,
         stripFrame::FrmBP,
         {"Baumzahl ", basalArea, QString::fromUtf8("Kum. Grundfläche"), QString::fromUtf8("Höhen"), "h/d",
          volume, QString::fromUtf8("Jährlicher Durchmesserzuwachs"), QString::fromUtf8("Jährliche Nutzung"),
          "Einwuchsraten (%/Jahr)", "Nutzungsraten (%/Jahr)"}},
        {w.OptXAchse, w.FrmX, stripFrame::FrmX, {"Durchmesser", basalArea, volume, "Kum. Gfl"}},
        {w.OptYAchse,
         w.FrmY,
         stripFrame::FrmY,
         {basalArea, volume, "Durchmesserzuwachs", QString::fromUtf8("Grundflächenzuwachs"), "Volumenzuwachs",
          "Einwuchsraten"}},
        {w.OptHomoID, w.FrmHomo, stripFrame::FrmHomo, {"H-Wert", "G-Index"}},
        {w.optdStufScale, w.FramAbsRel, stripFrame::FramAbsRel, {"absolut", "prozentual"}},
        {w.OptStuf, w.Frame20, stripFrame::Frame20, {QString::fromUtf8("Stärkenklassen"), "Stufengruppen"}},
        {w.OptAufanhme, w.FrameAuafnahme, stripFrame::FrameAuafnahme, {"Einzeln", "Bereich"}},
        {w.OptXYScale, w.FrameXYKoordinate(0), stripFrame::FrameXYKoordinate_0, {"variabel", "konstant"}},
        {w.OptwsXYScale, w.FrameXYKoordinate(1), stripFrame::FrameXYKoordinate_1, {"variabel", "konstant"}},
        {w.OptNTZXYScale, w.FrameXYKoordinate(2), stripFrame::FrameXYKoordinate_2, {"variabel", "konstant"}},
        {w.OptdvShow, w.FramePlw, stripFrame::FramePlw, {"Verteilung", "Diff. zu GK"}},
        {w.OptScale, w.FrameScale, stripFrame::FrameScale, {"dezimal", "logarithmisch"}},
        {w.OptKoordScale, w.Frame17, stripFrame::Frame17, {"variabel", "konstant"}},
        {w.OptNutzung,
         w.FrameNTZArt,
         stripFrame::FrameNTZArt,
         {QString::fromUtf8("planmäßig"), QString::fromUtf8("zufällig"), "alle"}},
        {w.OptnBHDvDf, w.Frame5, stripFrame::generalGroup, {"Vor Eingriff", "Nach Eingriff"}},
        {w.OptDMin, w.Frame1, stripFrame::generalGroup, {"Beliebig", "6 cm"}},
        {w.OptBHDk, w.Frame2, stripFrame::generalGroup, {"Beliebig", "4 cm"}},
        {w.OptInHektar, w.FrmBezugSize, stripFrame::generalGroup, {"Je Hektar", "Je Bestand"}},
        {w.OptBArtGruppen, w.FrameBArt, stripFrame::generalGroup, {"Gruppen", "Einzeln"}},
    };
    for (const Strip &s : strips) {
        SCOPED_TRACE(s.options->objectName().toStdString());
        // The constant in twips and the designed size in pixels are kept in two places. A frame
        // resized in one of them alone fails here, since the check of the strip would then have
        // been made for a size the frame does not have.
        EXPECT_EQ(designSize(s.frame), QSize(twipsToPixels(s.size.width), twipsToPixels(s.size.height)));
        // Asserted and not just expected, because the loop reads captions[value - 1] for each
        // value up to count().
        ASSERT_EQ(s.options->count(), s.captions.size());
        for (int value = 1; value <= s.options->count(); ++value) {
            EXPECT_EQ(s.options->member(value)->text(), s.captions[value - 1]) << value;
            // An option shows up in the frame that is its parent, so a right caption in a wrong
            // frame fails here.
            EXPECT_EQ(s.options->member(value)->parentWidget(), s.frame) << value;
        }
    }
}

TEST(MDIFormZEF, ToolBarButtonsByPositionWithSeparators)
{
    MDIFormZEF w;
    struct Button
    {
        int position;
        const char *key;
        const char *toolTip;
    };
    // The positions left out are those of the separators: 11 buttons and 6 separators make the 17
    // entries asserted below. Other tests, and the window's code they check, address buttons by
    // position, so an inserted button shifts the numbers after it.
    const Button buttons[] = {
        {1, "DaOf", "Datei öffnen"},     {3, "Save", "Daten speichern"},
        {4, "Druck", "Graphik drucken"}, {6, "BSA", "Strukturanalyse"},
        {7, "UbFg", "Nutzung"},          {9, "ZR", "Zurück"},
        {10, "VW", "Vorwärts"},          {12, "Graph", "Graphik"},
        {13, "TaShow", "Tabelle "},      {15, "Rozezeduz", "zu Programm Rozezeduz"},
        {17, "EST", "Fenster"},
    };
    ASSERT_EQ(w.Toolbar1->buttonCount(), 17);
    for (const Button &b : buttons) {
        EXPECT_EQ(w.Toolbar1->key(b.position), QString::fromLatin1(b.key));
        EXPECT_EQ(w.Toolbar1->button(b.position)->toolTip(), QString::fromUtf8(b.toolTip));
        EXPECT_FALSE(w.Toolbar1->button(b.position)->icon().isNull()) << b.key;
    }
    for (int separator : {2, 5, 8, 11, 14, 16})
        EXPECT_TRUE(w.Toolbar1->isSeparator(separator)) << separator;
}

TEST(MDIFormZEF, GeneralPanelStartsAtItsDefaultsAndObeysFoundationCode)
{
    MDIFormZEF w;
    EXPECT_EQ(w.OptnBHDvDf->selectedIndex(), interventionOption::Before);
    EXPECT_EQ(w.OptDMin->selectedIndex(), lowestDiameterOption::Fixed);
    EXPECT_EQ(w.OptBHDk->selectedIndex(), classWidthOption::Fixed);
    EXPECT_EQ(w.OptInHektar->selectedIndex(), areaOption::PerHectare);
    EXPECT_EQ(w.OptBArtGruppen->selectedIndex(), speciesOption::Together);
    EXPECT_EQ(w.OptDMin->member(lowestDiameterOption::Typed)->text(), QStringLiteral("Beliebig"));
    EXPECT_EQ(w.OptBArtGruppen->member(speciesOption::Single)->text(), QStringLiteral("Einzeln"));
    EXPECT_EQ(w.OptnBHDvDf->member(interventionOption::After)->text(), QStringLiteral("Nach Eingriff"));
    EXPECT_EQ(w.LblGE[4]->text(), QStringLiteral("BHD-Stufenbreiten "));
    EXPECT_TRUE(w.TxtDMin->text().isEmpty());

    // Foundation code reaches the controls through the window it installed; selecting an option runs
    // its handler ("Beliebig" enables the box).
    mainWindowControls().selectOptDMin(lowestDiameterOption::Typed);
    mainWindowControls().setCombBArtEnabled(true);
    mainWindowControls().setPicMainComponentVisible(false);
    EXPECT_EQ(w.OptDMin->selectedIndex(), lowestDiameterOption::Typed);
    EXPECT_TRUE(w.TxtDMin->isEnabled());
    EXPECT_TRUE(w.CombBArt->isEnabled());
    EXPECT_TRUE(w.PicMainComponent->isHidden());
}

TEST(MDIFormZEF, GeneralStateShowsOnlyTheGeneralSettings)
{
    MDIFormZEF w;
    // Hidden first, so that the panel found open afterwards was opened by oflNewOpen.
    w.PicEinstellen->hide();
    w.oflNewOpen();
    EXPECT_FALSE(w.PicEinstellen->isHidden());
    EXPECT_EQ(visibleFrames(w), QStringList({"FrameGenEinstellen"}));
    EXPECT_TRUE(w.FrameTZ->isHidden());
    EXPECT_FALSE(w.FrameBArt->isEnabled());
    EXPECT_FALSE(w.FramHWert->isEnabled());
}

TEST(MDIFormZEF, StructureAnalysisPanelListsTheSpeciesAndChoosesTheFirstView)
{
    struct Case
    {
        QStringList species;
        bool fieldLoaded;
    };
    // A loaded field with species, species without a loaded field, and neither. The second case
    // separates the two conditions: the species are listed, yet the set-up of the view does not
    // run.
    for (const Case &c :
         {Case {{"Fi", "Ta", "Bu"}, true}, Case {{"Fi", "Ta", "Bu"}, false}, Case {{}, false}}) {
        SCOPED_TRACE(c.species.join(u',').toStdString() + (c.fieldLoaded ? " loaded" : ""));
        TempProgramFolder folder; // no working database: the class grid comes from the limits below
        MDIFormZEF w;
        // The flags are global and may still hold what an earlier case set.
        gStatusFlags = StatusFlags {};
        gStatusFlags.bFeldGeladen = vbBool(c.fieldLoaded);
        gBestand.nBArt = static_cast<std::int16_t>(c.species.size());
        for (int i = 0; i < c.species.size(); ++i) {
            // The arrays of gBestand count from 1, the list of species from 0.
            gBestand.KeyBArt(i + 1) = c.species[i];
            gBestand.BArtDMax(i + 1) = 50.0f;
        }
        gProgSet.DMin = 6.0f;
        gProgSet.BHDk = 4;
        // An entry left over from before; the comparison with the species fails if the list is
        // filled without being emptied first.
        w.CombBArt->addItem(QStringLiteral("alt"));
        // setChecked marks another view without the signal of a click, so the window really has to
        // change over to the first view for the checks below to hold.
        w.OptBSA->member(structureView::Interrelation)->setChecked(true);

        w.obflBSAAktiv();

        EXPECT_EQ(comboEntries(*w.CombBArt), c.species);
        EXPECT_EQ(w.OptBSA->selectedIndex(), structureView::CalendarYear);
        EXPECT_EQ(w.LbMod->text(), QStringLiteral("Strukturanalyse"));
        EXPECT_FALSE(w.PicMainComponent->isHidden());
        EXPECT_FALSE(w.FrameBSA->isHidden());
        EXPECT_EQ(visibleFrames(w), QStringList({"FrmBP", "FrameGenEinstellen", "FrameBSA1Einstellen"}));
        // Selecting the first view ran its set-up, which needs a loaded field.
        EXPECT_EQ(w.xAnalyseWahl.BSAIndex, c.fieldLoaded ? 1 : 0);
        EXPECT_EQ(comboEntries(*w.CombStufKlass),
                  c.fieldLoaded ? QStringList({"1", "2", "3"}) : QStringList());
    }
}

TEST(MDIFormZEF, HarvestPlanningPanel)
{
    for (const speciesOption::Index grouping : {speciesOption::Together, speciesOption::Single}) {
        MDIFormZEF w;
        // A planning kind left selected (without its handler, which would set up the panel).
        w.OptNZT->member(harvestKindOption::UserDefined)->setChecked(true);
        w.OptBArtGruppen->member(grouping)->setChecked(true);
        w.OptBArtGruppen
            ->member(grouping == speciesOption::Together ? speciesOption::Single : speciesOption::Together)
            ->setChecked(false);
        // A value that is neither vbTrue nor vbFalse, so that both groupings show that
        // obflNTZAktiv has written the member: vbTrue with the species together, vbFalse with
        // single species.
        w.xPlanParameter.bZielAnteil = 5;

        w.obflNTZAktiv();

        EXPECT_EQ(w.LbMod->text(), QStringLiteral("Nutzungsplanung"));
        EXPECT_TRUE(w.FrameBSA->isHidden());
        EXPECT_TRUE(w.FrameTZ->isHidden());
        // Index 0 means that no option of the array is selected; the values themselves begin at 1.
        EXPECT_EQ(w.OptNZT->selectedIndex(), 0);
        EXPECT_FALSE(w.PicMainComponent->isHidden());
        EXPECT_FALSE(w.PicEinstellen->isHidden());
        EXPECT_TRUE(visibleFrames(w).contains(QStringLiteral("FrmNutzung")));
        EXPECT_FALSE(visibleFrames(w).contains(QStringLiteral("FrameGenEinstellen")));
        EXPECT_EQ(w.xPlanParameter.bZielAnteil, grouping == speciesOption::Together ? vbTrue : vbFalse);
    }
}

// A stand-in for a chart or table window inside the main window.
QMdiSubWindow *openChildWindow(MDIFormZEF &w, const QString &name)
{
    // Not deleted by the caller: addSubWindow puts the widget into a frame that belongs to the MDI
    // area, and both go with it. The object name is set before that, as the tests look the window
    // up by this name through loadedWindow.
    auto *widget = new QWidget;
    widget->setObjectName(name);
    QMdiSubWindow *frame = w.MDIClient->addSubWindow(widget);
    frame->show();
    return frame;
}

TEST(MDIFormZEF, HidingPanelsUnloadsChartAndTableWindows)
{
    MDIFormZEF w;
    w.obflAusblenden(); // nothing open: only hides
    EXPECT_TRUE(w.PicEinstellen->isHidden());
    EXPECT_TRUE(w.PicMainComponent->isHidden());

    openChildWindow(w, QStringLiteral("frmOlectra"));
    openChildWindow(w, QStringLiteral("frmTabelle"));
    // A window with a name of its own, to show that the windows are picked by name and not simply
    // closed together.
    openChildWindow(w, QStringLiteral("andere"));
    w.obflAusblenden();
    EXPECT_EQ(w.loadedWindow(QStringLiteral("frmOlectra")), nullptr);
    EXPECT_EQ(w.loadedWindow(QStringLiteral("frmTabelle")), nullptr);
    EXPECT_NE(w.loadedWindow(QStringLiteral("andere")), nullptr);
}

TEST(MDIFormZEF, CancelHidesThePanelsAndKeepsTheWorkingCopies)
{
    MDIFormZEF w;
    openChildWindow(w, QStringLiteral("frmOlectra"));
    w.oflNewOpen();
    w.PicMainComponent->show();
    // These three members are given values that a reset would change, so that cancelling is shown
    // to leave them alone. ReDim sets the bounds 0 to 1 and 0 to 2, and the upper bound 2 of the
    // second dimension is what is read back below.
    w.xProgSet.KeyiModell = planningMode::HarvestPlanning;
    w.xAnalyseWahl.BSAIndex = structureView::Interrelation;
    w.xBSADat.ReDim(0, 1, 0, 2);
    QTest::mouseClick(w.CommAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(w.PicEinstellen->isHidden());
    EXPECT_TRUE(w.PicMainComponent->isHidden());
    EXPECT_EQ(w.loadedWindow(QStringLiteral("frmOlectra")), nullptr);
    EXPECT_EQ(w.xProgSet.KeyiModell, planningMode::HarvestPlanning);
    EXPECT_EQ(w.xAnalyseWahl.BSAIndex, structureView::Interrelation);
    EXPECT_EQ(w.xBSADat.UBound(2), 2);
}

TEST(MDIFormZEF, ClickOnTheParameterFrameDisablesSurveySteppingBeyondView1)
{
    for (const structureView::View view : {structureView::CalendarYear, structureView::Diameter}) {
        MDIFormZEF w;
        w.show();
        // Set in the global record, not in the window's copy xAnalyseWahl, since the click goes by
        // the view of the analysis in force.
        gAnalyseWahl.BSAIndex = view;
        QTest::mouseClick(w.FrmBP, Qt::LeftButton);
        // Compared with the condition itself: for the calendar year the stepping buttons 9 and 10
        // have to be enabled, for the diameter disabled. Button 12, the chart, is enabled in both.
        EXPECT_EQ(w.Toolbar1->buttonEnabled(9), view == structureView::CalendarYear);
        EXPECT_EQ(w.Toolbar1->buttonEnabled(10), view == structureView::CalendarYear);
        EXPECT_TRUE(w.Toolbar1->buttonEnabled(12));
    }
}

// Records the order in which the database connections close.
void recordClosing(Connection &connection, QStringList &order)
{
    // The trace needs an open handle. In a helper a failed assertion leaves just the helper, and
    // the calling test goes on.
    ASSERT_EQ(connection.state(), 1);
    // SQLite calls the function when the connection closes. As a C callback it cannot capture
    // anything, so the list and the connection's name travel in a pair allocated for it. The list
    // is held by address and has to outlive the closing.
    sqlite3_trace_v2(
        connection.handle(), SQLITE_TRACE_CLOSE,
        [](unsigned, void *context, void *, void *) {
            auto *entry = static_cast<std::pair<QStringList *, QString> *>(context);
            *entry->first << entry->second;
            // The closing comes once per connection, so the pair is freed here; nothing else holds
            // it.
            delete entry;
            return 0;
        },
        new std::pair<QStringList *, QString>(&order, connection.name()));
}

TEST(MDIFormZEF, UnloadClosesTheFourConnectionsInOrderAndEndsTheProgram)
{
    TempProgramFolder folder;
    createEmptyDatabases(folder);
    createEmptyDatabase(DatabaseKind::Department, folder.file(QStringLiteral("urda.sqlite")));
    FastClock clock;
    MDIFormZEF w;
    w.MDIForm_Load();
    // The start leaves this connection closed, and a closed one could not report its closing, so
    // it is pointed at the file made above and opened by hand.
    DataEnv1.conndbjq2k.setDatabasePath(folder.file(QStringLiteral("urda.sqlite")));
    DataEnv1.conndbjq2k.open();
    QStringList order;
    // Registered in another order than the one expected below, so the recorded order can come from
    // the closing alone.
    for (Connection *c :
         {&DataEnv1.ConndbZEF, &DataEnv1.ConndbtZEF, &DataEnv1.ConndbBI, &DataEnv1.conndbjq2k})
        recordClosing(*c, order);
    openChildWindow(w, QStringLiteral("frmTabelle"));
    // Shown so that the unload has something to hide.
    w.PicEinstellen->show();

    std::int16_t Cancel = 0;
    EXPECT_THROW(w.MDIForm_Unload(Cancel), ProgramEnded);

    EXPECT_EQ(order, QStringList({"ConndbtZEF", "ConndbZEF", "conndbjq2k", "ConndbBI"}));
    EXPECT_TRUE(w.PicEinstellen->isHidden());
    EXPECT_EQ(w.loadedWindow(QStringLiteral("frmTabelle")), nullptr);
}

TEST(MDIFormZEF, EndClosesOnlyTheProjectConnectionWithoutTheUnloadSteps)
{
    TempProgramFolder folder;
    createEmptyDatabases(folder);
    FastClock clock;
    MDIFormZEF w;
    w.MDIForm_Load();
    openChildWindow(w, QStringLiteral("frmOlectra"));

    // Entry 9 is "Ende". It ends the program by the same exception as the unload, but leaves two
    // of the three open connections and the child window as they are.
    EXPECT_THROW(w.mnuDatei_Click(9), ProgramEnded);

    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);
    EXPECT_EQ(DataEnv1.ConndbtZEF.state(), 1);
    EXPECT_EQ(DataEnv1.ConndbBI.state(), 1);
    EXPECT_NE(w.loadedWindow(QStringLiteral("frmOlectra")), nullptr);
    EXPECT_FALSE(w.PicEinstellen->isHidden()); // the file menu's general state, not the unload's

    // With the project connection already closed, "Ende" ends all the same.
    EXPECT_THROW(w.mnuDatei_Click(9), ProgramEnded);
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST(MDIFormZEF, InfoOpensTheAboutBoxModeless)
{
    MDIFormZEF w;
    w.mnuInfo->trigger();
    frmAbout *about = w.aboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Info zu ZEF"));
    // Comparing the pointers shows that the second call brings back the existing box and makes no
    // other.
    w.mnuInfo_Click(); // a second time: the same box
    EXPECT_EQ(w.aboutBox(), about);
}

TEST(FrmHtgrund, PlacedInTheClientAreaAndSentBehindOtherWindowsWhenClicked)
{
    MDIFormZEF w;
    w.show();
    auto *background = new FrmHtgrund(w.MDIClient);
    background->showChild();
    EXPECT_EQ(background->subWindow()->pos(), QPoint(333, 200));
    QMdiSubWindow *chart = openChildWindow(w, QStringLiteral("frmOlectra"));
    background->subWindow()->raise(); // the background lies in front of the chart
    // Forgets the entries made while the windows were set up, so that the click can be checked to
    // leave exactly one.
    clearCallTrace();

    QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(50, 50));

    // The children of the viewport are in stacking order, the lowest first. The background
    // therefore has to be at index 0, and a chart above it at an index greater than 0, which also
    // rules out the -1 of a frame not found.
    QWidgetList stack;
    for (QObject *child : w.MDIClient->viewport()->children())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(child))
            stack << frame;
    EXPECT_EQ(stack.indexOf(background->subWindow()), 0);
    EXPECT_GT(stack.indexOf(chart), 0);
    EXPECT_EQ(callTrace().size(), 1);
    EXPECT_TRUE(callTrace().value(0).endsWith(QStringLiteral("[FrmHtgrund] Private Sub Form_Click()")));
}

// The window's state of the field is compared whole with a fresh start's; a difference is named by its
// member, the last one too.
TEST(MDIFormZEF, TheFirstDifferenceOfTheFieldViewIsNamed)
{
    const MDIFormZEF::FieldView fresh;
    MDIFormZEF::FieldView changed;
    EXPECT_EQ(memberDifference::firstDifferingMember(fresh, changed), "");
    changed.iOGrenzeKlasse = 3;
    EXPECT_EQ(memberDifference::firstDifferingMember(fresh, changed), "iOGrenzeKlasse");
    // iOGrenzeKlasse still differs from before, yet the flag is the one named: xStatusFlags is
    // compared earlier, and the first difference wins. A member inside a record is named with its
    // path, joined by a dot.
    changed.xStatusFlags.bBenutzerNTZOK = -1;
    EXPECT_EQ(memberDifference::firstDifferingMember(fresh, changed), "xStatusFlags.bBenutzerNTZOK");
}

} // namespace
