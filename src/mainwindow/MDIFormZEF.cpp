#include "mainwindow/MDIFormZEF.h"

#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/MenuControl.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "foundation/modOCcolor.h"
#include "foundation/windows/WindowHelpers.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "mainwindow/FrmHtgrund.h"
#include "mainwindow/PanelWidgets.h"
#include "mainwindow/ZefPictures.h"
#include "mainwindow/frmAbout.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/VbTypes.h"
#include "platform/windows/Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The views after which the tool bar's steps between surveys (ZR, VW) are off.
bool disablesSurveySteps(structureView::View view)
{
    switch (view) {
    case structureView::Diameter:
    case structureView::Interrelation:
    case structureView::Homogeneity:
    case structureView::Curve:
        return true;
    case structureView::None:
    case structureView::CalendarYear:
        return false;
    }
    return false;
}

const QString moduleName = QStringLiteral("MDIFormZEF");

// Back colour of both containers, their frames and option buttons (&H00404000).
QColor panelColour()
{
    return colorFromBgr(0x404000);
}

// White text on the panel; a control that is not in use writes its caption half-way between the white
// and the panel, so that it does not look as if it could be chosen.
void applyPanelPalette(QWidget *widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, panelColour());
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Button, panelColour());
    pal.setColor(QPalette::ButtonText, Qt::white);
    const QColor panel = panelColour();
    const QColor disabledText((panel.red() + 255) / 2, (panel.green() + 255) / 2, (panel.blue() + 255) / 2);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

MDIFormZEF::MDIFormZEF(QWidget *parent)
    : QMainWindow(parent)
    // The background window's picture is drawn while the window is built.
    , m_backgroundDrawing(FrmHtgrund::prepareBackground())
{
    setObjectName(moduleName);
    setWindowTitle(QStringLiteral("ZEF - Planung im Plenterwald"));
    setWindowIcon(zefProgramIcon());

    buildMenus();
    buildToolBar();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MDIClientArea"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildModeBar(central);
    column->addWidget(PicMainComponent);
    Picture1 = new QWidget(central);
    Picture2 = new QWidget(central);
    Picture3 = new QWidget(central);
    Picture4 = new QWidget(central);
    const std::array<QWidget *, 4> strips = {Picture1, Picture2, Picture3, Picture4};
    for (int i = 0; i < 4; ++i) {
        strips[i]->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        strips[i]->setFixedHeight(i == 0 ? twipsToPixels(15) : 0);
        column->addWidget(strips[i]);
    }

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    MDIClient = new QMdiArea(central);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    MDIClient->setBackground(QColor(128, 128, 128));
    row->addWidget(MDIClient, 1);
    // The settings panel joins the row beside MDIClient when it is built (buildSettingsPanel).
    m_clientRow = row;
    column->addLayout(row, 1);
    setCentralWidget(central);

    wireViewChoices();

    setMainWindowControls(this);
    setMenuControls(this);
    setEntriesOnScreenReader(this, [this] { return readEntriesOnScreen(); });
    setMainWindowWidget(this, MDIClient);
    setResultWindowHost(this);
}

MDIFormZEF::~MDIFormZEF()
{
    if (&mainWindowControls() == static_cast<MainWindowControls *>(this))
        setMainWindowControls(nullptr);
    if (&menuControls() == static_cast<MenuControls *>(this))
        setMenuControls(nullptr);
    removeEntriesOnScreenReader(this);
    if (mainWindowWidget() == this)
        setMainWindowWidget(nullptr, nullptr);
    if (resultWindowHost() == this)
        setResultWindowHost(nullptr);
}

// ---- Construction -------------------------------------------------------------------------------

void MDIFormZEF::buildMenus()
{
    QMenuBar *bar = menuBar();

    MnuFile = bar->addMenu(QStringLiteral("&Datei"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    mnuDatei = new MenuArray(this);
    mnuDatei->setObjectName(QStringLiteral("mnuDatei"));
    for (const char *caption : {"Datei öffnen...", "-", "Daten importieren", "Daten löschen", "-",
                                "Daten speichern...", "Graphik drucken...", "-", "Ende"})
        mnuDatei->add(MnuFile, QString::fromUtf8(caption));
    mnuDatei->onClick([this](std::int16_t index) { mnuDatei_Click(index); });

    mnuBSAAnalyse = bar->addMenu(QStringLiteral("&Strukturanalyse"));
    mnuBSAAnalyse->setObjectName(QStringLiteral("mnuBSAAnalyse"));
    mnuBSA = new MenuArray(this);
    mnuBSA->setObjectName(QStringLiteral("mnuBSA"));
    // One entry per structure view, in the order of their numbers.
    const char *viewEntries[] = {"Über Kalenderjahr", "Über Durchmesser", "Wechselbeziehung",
                                 "Bestandeshomogenität", "Gleichgewichtskurve"};
    static_assert(std::size(viewEntries) == structureView::count);
    for (const char *caption : viewEntries)
        mnuBSA->add(mnuBSAAnalyse, QString::fromUtf8(caption));

    mnuNTZPlanung = bar->addAction(QStringLiteral("&Nutzungsplanung"));
    mnuNTZPlanung->setObjectName(QStringLiteral("mnuNTZPlanung"));

    mnuErgebnis = bar->addMenu(QStringLiteral("&Ergebnis"));
    mnuErgebnis->setObjectName(QStringLiteral("mnuErgebnis"));
    mnuDarstellen = new MenuArray(this);
    mnuDarstellen->setObjectName(QStringLiteral("mnuDarstellen"));
    // One entry per form of the results, in the order of their numbers.
    const char *formEntries[] = {"Graphik", "Tabelle"};
    static_assert(std::size(formEntries) == resultForm::count);
    for (const char *caption : formEntries)
        mnuDarstellen->add(mnuErgebnis, QString::fromUtf8(caption));
    mnuDarstellen->onClick([this](std::int16_t index) { mnuDarstellen_Click(index); });

    mnuHolzernte = bar->addAction(QStringLiteral("&Rozezeduz"));
    mnuHolzernte->setObjectName(QStringLiteral("mnuHolzernte"));
    connect(mnuHolzernte, &QAction::triggered, this,
            [this] { runUserEvent(QStringLiteral("mnuHolzernte_Click"), [this] { mnuHolzernte_Click(); }); });

    mnuInfo = bar->addAction(QStringLiteral("Info"));
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    connect(mnuInfo, &QAction::triggered, this,
            [this] { runUserEvent(QStringLiteral("mnuInfo_Click"), [this] { mnuInfo_Click(); }); });
}

void MDIFormZEF::buildToolBar()
{
    for (int i = 0; i < 12; ++i)
        ImageList1[i] = QIcon(toolbarPicture(i + 1));

    Toolbar1 = new ToolBar(QStringLiteral("Toolbar1"), this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setFixedHeight(twipsToPixels(360));
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);

    // Separators fill the gaps between the buttons' positions.
    struct Button
    {
        int position;
        const char *key;
        int picture;
        const char *toolTip;
    };
    using namespace toolbarPosition;
    const Button buttons[] = {
        {DaOf, "DaOf", 1, "Datei öffnen"},
        {Save, "Save", 2, "Daten speichern"},
        {Druck, "Druck", 3, "Graphik drucken"},
        {BSA, "BSA", 4, "Strukturanalyse"},
        {UbFg, "UbFg", 5, "Nutzung"},
        {ZR, "ZR", 7, "Zurück"},
        {VW, "VW", 8, "Vorwärts"},
        {Graph, "Graph", 9, "Graphik"},
        {TaShow, "TaShow", 10, "Tabelle "},
        {Rozezeduz, "Rozezeduz", 11, "zu Programm Rozezeduz"},
        {EST, "EST", 12, "Fenster"},
    };
    for (const Button &b : buttons) {
        while (Toolbar1->buttonCount() + 1 < b.position)
            Toolbar1->addSeparatorButton();
        Toolbar1->addButton(QString::fromLatin1(b.key), ImageList1[b.picture - 1],
                            QString::fromUtf8(b.toolTip));
    }
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    Toolbar1->onButtonClick([this](const QString &key) { Toolbar1_ButtonClick(key); });
}

void MDIFormZEF::buildModeBar(QWidget *parent)
{
    PicMainComponent = new QWidget(parent);
    PicMainComponent->setObjectName(QStringLiteral("PicMainComponent"));
    // As high as designed, or as its captions need in the font they are shown with.
    setTwipsSize(PicMainComponent, 0, 1005);
    PicMainComponent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyPanelPalette(PicMainComponent);

    LbMod = new QLabel(QStringLiteral("Strukturanalyse"), PicMainComponent);
    LbMod->setObjectName(QStringLiteral("LbMod"));
    LbMod->setFont(sansFont(13.5, true));
    placeTwips(LbMod, 120, 240, 2625, 375);

    FrameBSA = makeGroup(PicMainComponent, QStringLiteral("FrameBSA"), QString(), 2520, 120,
                         stripFrame::FrameBSA.width, stripFrame::FrameBSA.height);
    OptBSA = new OptionArray(this);
    OptBSA->setObjectName(QStringLiteral("OptBSA"));
    // One option per structure view, in the order of their numbers, side by side in the strip.
    constexpr OptionStrip views(stripFrame::FrameBSA,
                                {{"Darstellung über &Kalenderjahr", 0, 0, 1740, 810},
                                 {"Darstellung über D&urchmesser", 1800, 0, 1740, 810},
                                 {"&Wechsel- beziehung", 3600, 0, 1740, 810},
                                 {"&Bestandes- homogenität", 5400, 0, 1740, 810},
                                 {"&Geichgewichts- kurve", 7200, 0, 1740, 810}});
    static_assert(std::size(views.places) == structureView::count);
    for (const structureView::View view : structureView::all) {
        const OptionPlace &p = views.places[view - 1];
        auto *button = new PushOptionButton(QString::fromUtf8(p.caption), FrameBSA);
        button->setObjectName(QStringLiteral("OptBSA_%1").arg(view));
        button->setFont(sansFont(8.25, true));
        placeTwips(button, p.left, p.top, p.width, p.height);
        OptBSA->add(button);
    }

    FrameTZ = makeGroup(PicMainComponent, QStringLiteral("FrameTZ"), QString(), 7920, 120,
                        stripFrame::FrameTZ.width, stripFrame::FrameTZ.height);
    OptNZT = new OptionArray(this);
    OptNZT->setObjectName(QStringLiteral("OptNZT"));
    // One option per kind of harvest planning, in the order of their numbers.
    constexpr OptionStrip kinds(
        stripFrame::FrameTZ,
        {{"&Zielorientiert", 0, 0, 1740, 810}, {"&Benutzerdefiniert", 1800, 0, 1740, 810}});
    static_assert(std::size(kinds.places) == std::size(harvestKindOption::all));
    for (const harvestKindOption::Index kind : harvestKindOption::all) {
        const OptionPlace &p = kinds.places[kind - 1];
        auto *button = new PushOptionButton(QString::fromUtf8(p.caption), FrameTZ);
        button->setObjectName(QStringLiteral("OptNZT_%1").arg(kind));
        button->setFont(sansFont(8.25, true));
        placeTwips(button, p.left, p.top, p.width, p.height);
        OptNZT->add(button);
    }
}

void MDIFormZEF::buildSettingsPanel()
{
    // The panel is taller than the window at its start size: it scrolls when the window is too low for
    // it, and its command buttons stay in sight in the foot below it. It is shown or hidden as the window
    // last asked before it was built (hidden from the start on, by MenuControl).
    auto *column = new ScrollAreaWithFoot(centralWidget());
    m_clientRow->addWidget(column);
    column->setVisible(!m_settingsPanelHidden);
    PicEinstellen = column;
    PicEinstellen->setObjectName(QStringLiteral("PicEinstellen"));
    PicEinstellen->setFrameShape(QFrame::NoFrame);
    PicEinstellen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyPanelPalette(PicEinstellen);
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PicEinstellenInhalt"));
    applyPanelPalette(panel);
    // The panel takes the room its shown frames need, at least the designed (their foot, 11895, and the
    // margin below); the column keeps the designed room beside it for the scroll bar.
    setTwipsSize(panel, 4215, 11895 + 120, true);
    panel->installEventFilter(this);
    // The column gets the panel while it is still empty: a scroll area asks its content for its least size
    // when it gets it, which for the whole panel measures every caption. So they are measured when the
    // panel is first laid out, once it is shown (it stays hidden until a field is opened).
    PicEinstellen->setWidget(panel);

    FrmeGdEinstellung = makeFrame(panel, QStringLiteral("FrmeGdEinstellung"),
                                  QStringLiteral("Grundeinstellung"), 120, 0, 3975, 3975);
    buildGeneralSettings();

    FrmBP = makeFrame(panel, QStringLiteral("FrmBP"), QStringLiteral("Parameter"), 120, 3960,
                      stripFrame::FrmBP.width, stripFrame::FrmBP.height);
    FrmBP->installEventFilter(this);
    FrmXY = makeFrame(panel, QStringLiteral("FrmXY"), QStringLiteral("X,Y-Variable"), 120, 3960, 3975, 3000);
    FrmHomo = makeFrame(panel, QStringLiteral("FrmHomo"), QStringLiteral("Homogenitätsindex"), 120, 3960,
                        stripFrame::FrmHomo.width, stripFrame::FrmHomo.height);
    FramePLWEinstellen = makeFrame(panel, QStringLiteral("FramePLWEinstellen"),
                                   QStringLiteral("Einstellungen"), 120, 3960, 3975, 5535);
    FramePlw = makeFrame(FramePLWEinstellen, QStringLiteral("FramePlw"), QStringLiteral("Merkmal"), 120, 240,
                         stripFrame::FramePlw.width, stripFrame::FramePlw.height);
    FrmNutzung = makeFrame(panel, QStringLiteral("FrmNutzung"), QStringLiteral("Zielvorgaben"), 120, 3960,
                           3975, 4845);
    FrmPLWKurve = makeFrame(panel, QStringLiteral("FrmPLWKurve"),
                            QStringLiteral("Bezug (Gleichgewichtkurve)"), 120, 9360, 3975, 2535);
    buildTargetFrames();
    buildCurveTargetControls();
    FrameGenEinstellen = makeFrame(panel, QStringLiteral("FrameGenEinstellen"),
                                   QStringLiteral("Einstellungen"), 120, 6840, 3975, 5055);
    FrameBSA1Einstellen
        = makeFrame(FrameGenEinstellen, QStringLiteral("FrameBSA1Einstellen"), QStringLiteral("BHD-Stufen"),
                    120, 240, stripFrame::FrameBSA1Einstellen.width, stripFrame::FrameBSA1Einstellen.height);
    FrameBSA2Einstellen = makeFrame(FrameGenEinstellen, QStringLiteral("FrameBSA2Einstellen"), QString(), 120,
                                    480, 3615, 3495);
    FrameBSA3Einstellen = makeFrame(FrameGenEinstellen, QStringLiteral("FrameBSA3Einstellen"), QString(), 120,
                                    360, 3375, 4575);
    FrameBSA4Einstellen = makeFrame(FrameGenEinstellen, QStringLiteral("FrameBSA4Einstellen"), QString(), 120,
                                    360, 3495, 1575);
    FramHWert
        = makeFrame(FrameBSA2Einstellen, QStringLiteral("FramHWert"), QStringLiteral("Höhenkurven und h/d"),
                    120, 1800, stripFrame::FramHWert.width, stripFrame::FramHWert.height);
    buildStructureViews();
    buildClassGroups();
    buildHarvestPanel();

    // The command buttons in the foot, at the designed distance below the frames (12240 less 11895 + 120).
    // CommDarstellen lies under CommAbbrechen at the same place and is hidden from the start.
    QWidget *foot = column->foot();
    foot->setObjectName(QStringLiteral("PicEinstellenFuss"));
    applyPanelPalette(foot);
    CommDarstellen = new QPushButton(QStringLiteral("&Darstellen"), foot);
    CommBerechnen = new QPushButton(QStringLiteral("Berechnen"), foot);
    CommAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), foot);
    CommDarstellen->setObjectName(QStringLiteral("CommDarstellen"));
    CommBerechnen->setObjectName(QStringLiteral("CommBerechnen"));
    CommAbbrechen->setObjectName(QStringLiteral("CommAbbrechen"));
    for (QPushButton *button :
         std::initializer_list<QPushButton *> {CommDarstellen, CommBerechnen, CommAbbrechen}) {
        button->setFont(sansFont(8.25, true));
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, QColor(212, 208, 200));
        pal.setColor(QPalette::ButtonText, Qt::black);
        // Grey when the command cannot be given, as the system greys it.
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
        button->setPalette(pal);
    }
    placeTwips(CommBerechnen, 360, 225, 1695, 495);
    placeTwips(CommAbbrechen, 2160, 225, 1695, 495);
    placeTwips(CommDarstellen, 2160, 225, 1695, 495);
    setTwipsSize(foot, 4215, 225 + 495 + 120, true);
    CommDarstellen->hide();
    connect(CommDarstellen, &QPushButton::clicked, this, [this] {
        runUserEvent(QStringLiteral("CommDarstellen_Click"), [this] { CommDarstellen_Click(); });
    });
    connect(CommBerechnen, &QPushButton::clicked, this, [this] {
        runUserEvent(QStringLiteral("CommBerechnen_Click"), [this] { CommBerechnen_Click(); });
    });
    connect(CommAbbrechen, &QPushButton::clicked, this, [this] {
        runUserEvent(QStringLiteral("CommAbbrechen_Click"), [this] { CommAbbrechen_Click(); });
    });

    fitSettingsColumn();
    wireGeneralPanel();
    wireStructurePanel();
}

void MDIFormZEF::fitSettingsColumn()
{
    const QWidget *panel = PicEinstellen->widget();
    PicEinstellen->setFixedWidth(panel->width() + twipsToPixels(4455 - 4215));
}

void MDIFormZEF::buildGeneralSettings()
{
    // Five groups from top to bottom, each under its title label and line.
    struct Group
    {
        PanelControl<QFrame *> *frame;
        const char *name;
        const char *caption;
        int title; // index into LblGE and LinGE
        const char *titleText;
    };
    const Group groups[] = {
        {&Frame5, "Frame5", "Baumzahl", 0, "Bestandsparameter"},
        {&Frame1, "Frame1", "BHD-Anfangstufen", 3, "BHD-Kluppschwelle"},
        {&Frame2, "Frame2", "BHD-Stufenbreiten", 4, "BHD-Stufenbreiten "},
        {&FrmBezugSize, "FrmBezugSize", "Bezugsgröße", 1, "Bezugsfläche"},
        {&FrameBArt, "FrameBArt", "Baumarten", 2, "Baumarten "},
    };
    for (int g = 0; g < 5; ++g) {
        const Group &group = groups[g];
        QFrame *frame
            = makeGroup(FrmeGdEinstellung, QString::fromLatin1(group.name), QString::fromUtf8(group.caption),
                        120, 240 + g * 720, stripFrame::generalGroup.width, stripFrame::generalGroup.height);
        *group.frame = frame;
        QLabel *title = new QLabel(QString::fromUtf8(group.titleText), frame);
        title->setObjectName(QStringLiteral("LblGE_%1").arg(group.title));
        placeTwips(title, 0, 0, 3600, 240);
        LblGE[group.title] = title;
        auto *line = new QFrame(frame);
        line->setObjectName(QStringLiteral("LinGE_%1").arg(group.title));
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, QColor(192, 192, 192));
        line->setPalette(pal);
        placeTwips(line, 0, 255, 3735, 15);
        LinGE[group.title] = line;
    }

    auto makeArray = [this](const char *name) {
        auto *array = new OptionArray(this);
        array->setObjectName(QString::fromLatin1(name));
        return array;
    };

    OptnBHDvDf = makeArray("OptnBHDvDf");
    makeOptions(
        Frame5, OptnBHDvDf, interventionOption::all,
        OptionStrip(stripFrame::generalGroup,
                    {{"Vor Eingriff", 120, 330, 1560, 285}, {"Nach Eingriff", 1800, 330, 1800, 285}}));

    // The box of a typed value lies between its two options, and comes between them in the tab order.
    const auto placeBetween = [](QWidget *before, TextBox *box, QWidget *after) {
        QWidget::setTabOrder(before, box);
        QWidget::setTabOrder(box, after);
    };
    OptDMin = makeArray("OptDMin");
    makeOptions(Frame1, OptDMin, lowestDiameterOption::all,
                OptionStrip(stripFrame::generalGroup,
                            {{"Beliebig", 120, 330, 1080, 285}, {"6 cm", 2160, 330, 1200, 285}}));
    TxtDMin = new TextBox(Frame1);
    TxtDMin->setObjectName(QStringLiteral("TxtDMin"));
    placeTwips(TxtDMin, 1200, 300, 600, 315);
    placeBetween(OptDMin->member(lowestDiameterOption::Typed), TxtDMin,
                 OptDMin->member(lowestDiameterOption::Fixed));

    OptBHDk = makeArray("OptBHDk");
    makeOptions(Frame2, OptBHDk, classWidthOption::all,
                OptionStrip(stripFrame::generalGroup,
                            {{"Beliebig", 120, 330, 1080, 285}, {"4 cm", 2160, 330, 1200, 285}}));
    TxtbStuf = new TextBox(Frame2);
    TxtbStuf->setObjectName(QStringLiteral("TxtbStuf"));
    placeTwips(TxtbStuf, 1200, 300, 600, 315);
    placeBetween(OptBHDk->member(classWidthOption::Typed), TxtbStuf,
                 OptBHDk->member(classWidthOption::Fixed));

    OptInHektar = makeArray("OptInHektar");
    makeOptions(FrmBezugSize, OptInHektar, areaOption::all,
                OptionStrip(stripFrame::generalGroup,
                            {{"Je Hektar", 120, 330, 1560, 285}, {"Je Bestand", 1800, 330, 1800, 285}}));

    OptBArtGruppen = makeArray("OptBArtGruppen");
    makeOptions(FrameBArt, OptBArtGruppen, speciesOption::all,
                OptionStrip(stripFrame::generalGroup,
                            {{"Gruppen", 120, 330, 1140, 285}, {"Einzeln", 1320, 330, 960, 285}}));
    CombBArt = new ComboBox(FrameBArt);
    CombBArt->setObjectName(QStringLiteral("CombBArt"));
    placeTwips(CombBArt, 2340, 300, 1380, 315);

    generalOptionsAsCreated();
}

void MDIFormZEF::generalOptionsAsCreated()
{
    // "Vor Eingriff", "6 cm", "4 cm", "Je Hektar", "Gruppen"; the boxes are empty and, with these choices,
    // not in use; the species box lists none.
    const auto select = [](OptionArray *options, int chosen) {
        for (int i = options->lBound(); i <= options->uBound(); ++i)
            if (i != chosen)
                options->setValue(i, false);
        options->member(chosen)->setChecked(true);
    };
    select(OptnBHDvDf, interventionOption::Before);
    select(OptInHektar, areaOption::PerHectare);
    select(OptBArtGruppen, speciesOption::Together);
    select(OptDMin, lowestDiameterOption::Fixed);
    select(OptBHDk, classWidthOption::Fixed);
    TxtDMin->setText(QString());
    TxtDMin->setEnabled(false);
    TxtbStuf->setText(QString());
    TxtbStuf->setEnabled(false);
    CombBArt->clearList();
    CombBArt->setEnabled(false);
}

void MDIFormZEF::buildTargetFrames()
{
    // Both target frames have one layout: diameter in the first row, reference in the second, value
    // with its unit labels in the third. The labels lie on one spot; at most one of them shows.
    const char *units[] = {"(m²/ha)", "(m²)", "(m³/ha)", "(m³)"};
    static_assert(std::size(units) == unitLabelCount, "a unit label per reference and area");
    const auto makeUnitLabels = [&](QWidget *frame, auto &labels, const char *name) {
        for (int i = 1; i <= unitLabelCount; ++i) {
            auto *label = new QLabel(QString::fromUtf8(units[i - 1]), frame);
            label->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            placeTwips(label, 2880, 1320, 735, 255);
            label->hide();
            labels[i] = label;
        }
    };
    // One option per reference, in the order of their numbers, in the second row of either frame.
    static constexpr OptionPlace references[]
        = {{"Grundfläche", 1920, 840, 1455, 255}, {"Volumen", 720, 840, 1095, 255}};
    const auto makeReference = [this](QWidget *frame, const char *name, const auto &strip) {
        OptionArray *array = makeOptionArray(this, QString::fromLatin1(name));
        makeOptions(frame, array, stockReference::all, strip);
        return array;
    };

    Frame9 = makeFrame(FrmPLWKurve, QStringLiteral("Frame9"), QStringLiteral("Zielvorgaben"), 120, 240,
                       stripFrame::Frame9.width, stripFrame::Frame9.height);
    OptGVBezug = makeReference(Frame9, "OptGVBezug", OptionStrip(stripFrame::Frame9, references));
    makeUnitLabels(Frame9, LblEinheit, "LblEinheit");

    FrmeZielvorgabe
        = makeFrame(FrmNutzung, QStringLiteral("FrmeZielvorgabe"), QStringLiteral("Zielvorgaben"), 120, 1680,
                    stripFrame::FrmeZielvorgabe.width, stripFrame::FrmeZielvorgabe.height);
    CheckNTZBHD = new CheckBox(QStringLiteral("Zieldurchmesser"), FrmeZielvorgabe);
    CheckNTZBHD->setObjectName(QStringLiteral("CheckNTZBHD"));
    placeTwips(CheckNTZBHD, 240, 360, 1455, 255);
    TxtNTZZBHD = new TextBox(FrmeZielvorgabe);
    TxtNTZZBHD->setObjectName(QStringLiteral("TxtNTZZBHD"));
    placeTwips(TxtNTZZBHD, 1800, 360, 975, 315);
    OptGV = makeReference(FrmeZielvorgabe, "OptGV", OptionStrip(stripFrame::FrmeZielvorgabe, references));
    CheckNTZGV = new CheckBox(QStringLiteral("Zielvolumen"), FrmeZielvorgabe);
    CheckNTZGV->setObjectName(QStringLiteral("CheckNTZGV"));
    placeTwips(CheckNTZGV, 240, 1320, 1455, 255);
    TxtNTZZV = new TextBox(FrmeZielvorgabe);
    TxtNTZZV->setObjectName(QStringLiteral("TxtNTZZV"));
    placeTwips(TxtNTZZV, 1800, 1320, 975, 315);
    makeUnitLabels(FrmeZielvorgabe, LblNTZ, "LblNTZ");

    // At the start: basal area for the curve, volume for the harvest, both per hectare; no target
    // given, so the target boxes are not in use.
    OptGVBezug->member(stockReference::BasalArea)->setChecked(true);
    LblEinheit[1]->show();
    OptGV->member(stockReference::Volume)->setChecked(true);
    LblNTZ[3]->show();
    TxtNTZZBHD->setEnabled(false);
    TxtNTZZV->setEnabled(false);
}

void MDIFormZEF::applyStartGeometry()
{
    // The sizes are those of the outer frame; the window system adds its frame around the client.
    const QRect outer(0, 0, twipsToPixels(15480), twipsToPixels(11415));
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const int extraWidth = frame.width() - inner.width();
    const int extraHeight = frame.height() - inner.height();
    QPoint origin(0, 0);
    if (QScreen *s = screen())
        origin = s->availableGeometry().topLeft();
    move(origin + outer.topLeft());
    resize(outer.width() - extraWidth, outer.height() - extraHeight);
}

void MDIFormZEF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_startGeometryPending) {
        // The window system's frame is known only once the window is shown.
        m_startGeometryPending = false;
        QTimer::singleShot(0, this, [this] { applyStartGeometry(); });
    }
}

bool MDIFormZEF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PicEinstellen->widget() && event->type() == QEvent::Resize)
        fitSettingsColumn();
    if (watched == FrmBP && event->type() == QEvent::MouseButtonRelease) {
        runUserEvent(QStringLiteral("FrmBP_Event5"), [this] { FrmBP_Event5(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIFormZEF::closeEvent(QCloseEvent *event)
{
    // (The start ends its reading of the databases before the window can be closed.)
    if (m_loading) {
        event->ignore();
        return;
    }
    std::int16_t Cancel = 0;
    MDIForm_Unload(Cancel);
    event->accept();
}

// ---- Life cycle ---------------------------------------------------------------------------------

namespace {

// How long the start waits for the window system to show the window before it reads the databases.
constexpr int firstFrameWaitMs = 500;

// While it lives, the user's input to the window is refused: clicks, keys and wheel turns on any of its
// controls, and the shortcuts of its menus. Other windows (a message of the start) take theirs.
class InputRefusal final : public QObject
{
public:
    explicit InputRefusal(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~InputRefusal() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        if (const auto *widget = qobject_cast<const QWidget *>(watched))
            return widget->window() == m_window;
        // A menu entry's or another shortcut's own object: the window's, unless a message is in front.
        return QApplication::activeModalWidget() == nullptr;
    }

private:
    QWidget *m_window;
};

// Whether the window has painted since this was made.
class FirstFrame final : public QObject
{
public:
    explicit FirstFrame(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    ~FirstFrame() override { m_window->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

    bool painted = false;

private:
    QWidget *m_window;
};

} // namespace

void MDIFormZEF::MDIForm_Load()
{
    Trap trap(moduleName, QStringLiteral("MDIForm_Load"),
              QStringLiteral("[MDIFormZEF] Private Sub MDIForm_Load()"));
    if (!trap.step([&] {
            applyStartGeometry();
            m_startGeometryPending = !isVisible();
        }))
        return;
    // The window is painted before the databases are looked at, which takes the larger part of the start:
    // with the menus of no field open and the background window. Until they are read it takes no input,
    // so that nothing acts on a state not yet loaded; what the reading has to say is told as before.
    // The settings panel keeps to the right edge through the window's layout. A database that cannot
    // be opened is not a reason to stop: whoever needs a connection opens it again.
    bool loaded = false;
    {
        m_loading = true;
        const InputRefusal refusal(this);
        const auto loadingEnds = qScopeGuard([this] { m_loading = false; });
        loaded = trap.step([&] { MenuControl(); }) && trap.step([&] { showBeforeLoading(); })
            && trap.step([&] { FnInitDB(); }) && trap.step([&] { IniDatenbankenGet(); })
            && trap.step([&] { ModOCcolorSet(gOCFarbe); }) && trap.step([&] { MenuControl(); });
    }
    if (loaded)
        trap.step([&] { CallSplash(); });
}

void MDIFormZEF::showBeforeLoading()
{
    const bool shownBefore = isVisible();
    if (!shownBefore)
        show();
    if (!m_background)
        m_background = new FrmHtgrund(MDIClient);
    m_background->showChild();
    // The first frame is painted when the window system has shown the window (at once without a display,
    // after a round trip with one). A window it never shows (a hidden desktop) is not waited for long.
    FirstFrame frame(this);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    giveUp.start(firstFrameWaitMs);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!shownBefore && !frame.painted && isVisible() && giveUp.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void MDIFormZEF::CallSplash()
{
    if (!isVisible())
        show();
    if (!m_background)
        m_background = new FrmHtgrund(MDIClient);
    m_background->showChild();
    Warten(1.0);
    unloadFrmHtgrund();
}

void MDIFormZEF::MDIForm_Unload(std::int16_t &Cancel)
{
    Q_UNUSED(Cancel);
    Trap trap(moduleName, QStringLiteral("MDIForm_Unload"),
              QStringLiteral("[MDIFormZEF] Private Sub MDIForm_Unload(Cancel As Integer)"));
    for (Connection *connection :
         {&DataEnv1.ConndbtZEF, &DataEnv1.ConndbZEF, &DataEnv1.conndbjq2k, &DataEnv1.ConndbBI})
        if (!trap.step([&] { CloseConnDb(*connection); }))
            return;
    if (!trap.step([&] { obflAusblenden(); }))
        return;
    trap.step([&] { endProgram(); });
}

// ---- Panels -------------------------------------------------------------------------------------

void MDIFormZEF::oflNewOpen()
{
    for (QWidget *frame :
         std::initializer_list<QWidget *> {FrameTZ, FrmPLWKurve, FrmNutzung, FrmBP, FrmXY, FrmHomo})
        frame->hide();
    FramHWert->setEnabled(false);
    FrameBArt->setEnabled(false);
    PicEinstellen->show();
    FrameGenEinstellen->show();
    for (QWidget *frame :
         std::initializer_list<QWidget *> {FramePLWEinstellen, FrameBSA1Einstellen, FrameBSA2Einstellen,
                                           FrameBSA3Einstellen, FrameBSA4Einstellen, FramePlw})
        frame->hide();
}

void MDIFormZEF::fillSpeciesBox()
{
    CombBArt->clearList();
    for (int i = 1; i <= gBestand.nBArt; ++i)
        CombBArt->addItem(gBestand.KeyBArt(i));
}

void MDIFormZEF::obflBSAAktiv()
{
    Trap trap(moduleName, QStringLiteral("obflBSAAktiv"),
              QStringLiteral("[MDIFormZEF] Public Sub obflBSAAktiv()"));
    trap.run({
        [&] { LbMod->setText(QStringLiteral("Strukturanalyse")); },
        [&] {
            FrameBSA->show();
            for (QWidget *frame :
                 std::initializer_list<QWidget *> {FrameTZ, FrmPLWKurve, FrmNutzung, FrmXY, FrmHomo})
                frame->hide();
        },
        [&] { PicMainComponent->show(); },
        [&] { fillSpeciesBox(); },
        [&] {
            PicEinstellen->show();
            FramePLWEinstellen->hide();
            FrameGenEinstellen->show();
            FrameBSA2Einstellen->hide();
            FrameBSA3Einstellen->hide();
            FrameBSA4Einstellen->hide();
            FrmBP->show();
            FrameBSA1Einstellen->show();
        },
        [&] {
            for (int i = 1; i <= OptBSA->count(); ++i)
                OptBSA->setValue(i, false);
            OptBSA->setValue(structureView::CalendarYear, true);
        },
    });
}

void MDIFormZEF::obflNTZAktiv()
{
    Trap trap(moduleName, QStringLiteral("obflNTZAktiv"),
              QStringLiteral("[MDIFormZEF] Public Sub obflNTZAktiv()"));
    trap.run({
        [&] { LbMod->setText(QStringLiteral("Nutzungsplanung")); },
        [&] {
            FrameBSA->hide();
            FrameTZ->hide();
            FrmNutzung->show();
            FrmBP->hide();
            FrmXY->hide();
            FrmHomo->hide();
        },
        [&] {
            PicMainComponent->show();
            PicEinstellen->show();
            FramePLWEinstellen->hide();
            FrameGenEinstellen->hide();
        },
        [&] {
            for (int i = 1; i <= OptNZT->count(); ++i)
                OptNZT->setValue(i, false);
        },
        [&] { fillSpeciesBox(); },
        [&] { xPlanParameter.bZielAnteil = vbBool(OptBArtGruppen->value(speciesOption::Together)); },
    });
}

void MDIFormZEF::obflAusblenden()
{
    Trap trap(moduleName, QStringLiteral("obflAusblenden"),
              QStringLiteral("[MDIFormZEF] Public Sub obflAusblenden()"));
    trap.run({
        [&] {
            PicMainComponent->hide();
            setPicEinstellenVisible(false);
        },
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmOlectra"))); },
        [&] { unloadWindow(loadedWindow(QStringLiteral("frmTabelle"))); },
    });
}

void MDIFormZEF::CommAbbrechen_Click()
{
    Trap trap(moduleName, QStringLiteral("CommAbbrechen_Click"),
              QStringLiteral("[MDIFormZEF] Private Sub CommAbbrechen_Click()"));
    trap.run({
        [&] {
            // No routine sets these check marks; the test stays as the window has it.
            if (mnuBSAAnalyse->menuAction()->isChecked())
                FrameBSA->hide();
            else if (mnuNTZPlanung->isChecked())
                FrameTZ->hide();
        },
        [&] { PicEinstellen->hide(); },
        [&] { obflAusblenden(); },
    });
}

void MDIFormZEF::FrmBP_Event5()
{
    if (disablesSurveySteps(gAnalyseWahl.BSAIndex)) {
        Toolbar1->setButtonEnabled(toolbarPosition::ZR, false);
        Toolbar1->setButtonEnabled(toolbarPosition::VW, false);
    }
}

// ---- Field selection ----------------------------------------------------------------------------

FrmFeldAusWahl *MDIFormZEF::fieldSelectionDialog()
{
    if (!m_feldAuswahl)
        m_feldAuswahl = new FrmFeldAusWahl(this);
    return m_feldAuswahl;
}

void MDIFormZEF::FeldAuswahlZeigen()
{
    obflAusblenden();
    fieldSelectionDialog()->showDialog(FrmFeldAusWahl::ShowMode::Modal);
}

void MDIFormZEF::SteuerDateiOeffnen(std::int16_t Index)
{
    if (Index == 1) {
        obflAusblenden();
        fieldSelectionDialog()->showDialog(FrmFeldAusWahl::ShowMode::Modeless);
    } else if (Index == 2) {
        if (!databasesOpenFor(QStringLiteral("BI-Daten Einlesen"), {&DataEnv1.ConndbBI, &DataEnv1.ConndbZEF}))
            return;
        auto *inventoryImport = new FrmdbBIEinlesen(this);
        inventoryImport->setAttribute(Qt::WA_DeleteOnClose);
        inventoryImport->show();
    }
}

// ---- Windows inside the main window -------------------------------------------------------------

QWidget *MDIFormZEF::loadedWindow(const QString &name) const
{
    for (QMdiSubWindow *sub : MDIClient->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub->widget();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

void MDIFormZEF::unloadWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame)
        frame = window;
    if (frame->close())
        delete frame;
}

void MDIFormZEF::unloadFrmHtgrund()
{
    if (m_background) {
        QMdiSubWindow *frame = m_background->subWindow();
        if (frame)
            unloadWindow(m_background);
        else
            delete m_background.data();
    }
}

// ---- The controls that foundation code sets -----------------------------------------------------

void MDIFormZEF::setTxtDMinEnabled(bool enabled)
{
    TxtDMin->setEnabled(enabled);
}

void MDIFormZEF::setTxtbStufEnabled(bool enabled)
{
    TxtbStuf->setEnabled(enabled);
}

void MDIFormZEF::setCombBArtEnabled(bool enabled)
{
    CombBArt->setEnabled(enabled);
}

void MDIFormZEF::setTxtDMinText(const QString &text)
{
    TxtDMin->setText(text);
}

void MDIFormZEF::setTxtbStufText(const QString &text)
{
    TxtbStuf->setText(text);
}

void MDIFormZEF::selectOptDMin(int element)
{
    OptDMin->setValue(element, true);
}

void MDIFormZEF::selectOptBHDk(int element)
{
    OptBHDk->setValue(element, true);
}

void MDIFormZEF::selectOptBArtGruppen(int element)
{
    OptBArtGruppen->setValue(element, true);
}

void MDIFormZEF::selectOptInHektar(int element)
{
    OptInHektar->setValue(element, true);
}

void MDIFormZEF::selectOptnBHDvDf(int element)
{
    OptnBHDvDf->setValue(element, true);
}

void MDIFormZEF::setPicEinstellenVisible(bool visible)
{
    // A panel not built yet is not built to be hidden: it is built hidden.
    if (!visible && !settingsPanel.isBuilt()) {
        m_settingsPanelHidden = true;
        return;
    }
    PicEinstellen->setVisible(visible);
}

void MDIFormZEF::setPicMainComponentVisible(bool visible)
{
    PicMainComponent->setVisible(visible);
}

void MDIFormZEF::setCommDarstellenVisible(bool visible)
{
    // The button is built hidden.
    if (visible || settingsPanel.isBuilt())
        CommDarstellen->setVisible(visible);
}

bool MDIFormZEF::isFrameTZVisible() const
{
    return !FrameTZ->isHidden();
}

void MDIFormZEF::setFrameTZVisible(bool visible)
{
    FrameTZ->setVisible(visible);
}

void MDIFormZEF::setMenuEnabled(Menu menu, bool enabled)
{
    switch (menu) {
    case Menu::BSAAnalyse:
        mnuBSAAnalyse->menuAction()->setEnabled(enabled);
        break;
    case Menu::NTZPlanung:
        mnuNTZPlanung->setEnabled(enabled);
        break;
    case Menu::Ergebnis:
        mnuErgebnis->menuAction()->setEnabled(enabled);
        break;
    case Menu::Holzernte:
        mnuHolzernte->setEnabled(enabled);
        break;
    }
}

void MDIFormZEF::setMnuDateiEnabled(int index, bool enabled)
{
    mnuDatei->setEnabled(index, enabled);
}

void MDIFormZEF::setToolbarButtonEnabled(int position, bool enabled)
{
    Toolbar1->setButtonEnabled(position, enabled);
}
