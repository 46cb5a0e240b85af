#pragma once

// The main window: the start-up object of the program. A multiple-document frame with the menu bar,
// the tool bar, the mode bar along the top (PicMainComponent) and the settings panel along the right
// edge (PicEinstellen); chart, table and background windows open inside it. Its panels write the
// window's working copies of the shared settings; the run command commits them.
#include "foundation/MainWindowControls.h"
#include "foundation/MenuControl.h"
#include "foundation/ModGlobaldefinition.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>

class CheckBox;
class ComboBox;
class FrmFeldAusWahl;
#include "mainwindow/FrmHtgrund.h"
class MenuArray;
class OptionArray;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QScrollArea;
class TextBox;
class ToolBar;
#include "mainwindow/frmAbout.h"

class MDIFormZEF : public QMainWindow, public MainWindowControls, public MenuControls
{
    Q_OBJECT
public:
    explicit MDIFormZEF(QWidget *parent = nullptr);
    ~MDIFormZEF() override;

    // ---- Life cycle ----------------------------------------------------------------------------
    // Start of the program: geometry, databases, settings file, colours, menu state, background window.
    void MDIForm_Load();
    // End of the program: closes the four connections, hides the panels and ends the program.
    void MDIForm_Unload(std::int16_t &Cancel);
    // Shows the background window for one second.
    void CallSplash();

    // ---- Panels --------------------------------------------------------------------------------
    // The settings panel back to its general state.
    void oflNewOpen();
    // Mode bar and settings panel for the structure analysis.
    void obflBSAAktiv();
    // Mode bar and settings panel for harvest planning.
    void obflNTZAktiv();
    // Hides both panels and unloads the chart and the table window.
    void obflAusblenden();
    void CommAbbrechen_Click();
    // A click on the parameter frame.
    void FrmBP_Event5();
    // Does nothing; no caller.
    void EmptyProc3Args(std::int16_t, std::int16_t, std::int16_t) { }

    // ---- General settings panel ("Grundeinstellung") -----------------------------------------------
    // "Beliebig" (1) enables the lowest-diameter box and focuses it; "6 cm" (2) empties and disables it.
    void OptDMin_Click(std::int16_t Index);
    // The same for the class-width box with "4 cm" (2).
    void OptBHDk_Click(std::int16_t Index);
    // Refills the species list; "Gruppen" (1) takes the species together, "Einzeln" (2) shows the first.
    void OptBArtGruppen_Click(std::int16_t Index);
    // Shows the unit label of the shown target panel for per hectare (1) or per stand (2).
    void OptInHektar_Click(std::int16_t Index);
    void CombBArt_Click();
    // Nothing calls it: Index 1 empties the two harvest target boxes.
    void OptNTZWahl_Click(std::int16_t Index);
    // Does nothing; no caller.
    void EmptyProc1Arg(std::int16_t) { }
    // Shows the harvest target's unit label that matches "Je Hektar"/"Je Bestand" and
    // "Grundfläche"/"Volumen"; with no member of a pair selected no label changes.
    void showHarvestUnitLabel();

    // Key filters: each keeps the key (KeyAscii) when its set allows it, else sets it to 0.
    void TxtDMin_KeyPress(std::int16_t &KeyAscii);
    void TxtbStuf_KeyPress(std::int16_t &KeyAscii);
    void CombBArt_KeyPress(std::int16_t &KeyAscii);
    void TxtNTZZBHD_KeyPress(std::int16_t &KeyAscii);
    void TxtNTZZV_KeyPress(std::int16_t &KeyAscii);
    // Filters that no control uses: the number keys, and no key at all.
    void KeyPressNumFilter(std::int16_t &KeyAscii);
    void KeyPressBlock(std::int16_t &KeyAscii);
    void KeyPressBlockTxt(std::int16_t &KeyAscii);

    // ---- Targets -----------------------------------------------------------------------------------
    // The position of a species key in gBestand.KeyBArt, compared in lower case; 0 when none.
    std::int16_t sBArtGet(const QString &sBArt) const;
    // Shows the harvest targets of the species chosen in CombBArt.
    virtual void NTZVorgabeUpdate();

    // ---- The run command ---------------------------------------------------------------------------
    // "Berechnen": checks the panels, commits the working copies, derives the class grid, runs the
    // computations of the chosen analysis, updates the menus, redraws and takes the flags back.
    void CommBerechnen_Click();
    void ZEFBerechnen();
    // Commits the working copies and derives the class grid; ErrIn 1 when the grid is refused.
    void ParameterChangeTake(std::int16_t &ErrIn);
    // Copies the working copies into the shared records.
    void cParamatertake();
    // Applies the strength-class or class-group choice of the working copy to gBestand.
    void STKChange();
    // Clears the working copy's height-curve flag when the height-curve choice changed.
    void BSAChange();
    // Per-species diameter limits, class count and midpoints of the field; ErrIn 1 (with a message)
    // when more than 40 classes would be needed, the previous grid then kept.
    void FnDminMaxSet(std::int16_t &ErrIn);
    // In harvest planning with fixed target diameters, widens the grid to the targets. True (after a
    // message) when the widened grid would need more than 40 classes; the grid is then kept.
    bool FnzDMaxSet();
    // Commits the plan parameters while keeping the computed curve functions and derived targets.
    void NTZPlwkFunktionBehalten();

    // ---- Checks before a run (each sets ErrIn to 1 after its message on the first error) ----------
    virtual void GenParameterCheck(std::int16_t &ErrIn);
    virtual void GenParameterFolge();
    virtual void BSAParameterCheck(std::int16_t &ErrIn);
    virtual void PlwParameterCheck(std::int16_t &ErrIn);
    virtual void PLWParameterFolge();
    virtual void NTZParameterCheck(std::int16_t &ErrIn);
    virtual void NTZParameterFolge();
    // Takes the typed harvest or curve targets into the working copy for the species in CombBArt.
    virtual void PlwkZielvorgabeUpdate();

    // ---- Menus ---------------------------------------------------------------------------------
    void mnuDatei_Click(std::int16_t Index);
    void mnuInfo_Click();
    // The tool bar reports the key of the clicked button.
    void Toolbar1_ButtonClick(const QString &Key);

    // ---- Field selection ------------------------------------------------------------------------
    // The one field selection dialog (created on first use).
    FrmFeldAusWahl *fieldSelectionDialog();
    // Opens the field selection modal; nothing calls it.
    void FeldAuswahlZeigen();
    // Index 1 opens the field selection modeless; nothing calls it.
    void SteuerDateiOeffnen(std::int16_t Index);

    // ---- Windows inside the main window ---------------------------------------------------------
    // The loaded window with this name (a child window or a top-level one), nullptr when none.
    QWidget *loadedWindow(const QString &name) const;
    // Unloads a loaded window (closing its child-window frame with it).
    void unloadWindow(QWidget *window);
    // Unloads the background window when it is loaded.
    void unloadFrmHtgrund();
    FrmHtgrund *backgroundWindow() const { return m_background; }
    frmAbout *aboutBox() const { return m_about; }

    // ---- The controls that foundation code sets --------------------------------------------------
    void setTxtDMinEnabled(bool enabled) override;
    void setTxtbStufEnabled(bool enabled) override;
    void setCombBArtEnabled(bool enabled) override;
    void selectOptDMin(int element) override;
    void selectOptBHDk(int element) override;
    void selectOptBArtGruppen(int element) override;
    void selectOptInHektar(int element) override;
    void selectOptnBHDvDf(int element) override;
    void setPicEinstellenVisible(bool visible) override;
    void setPicMainComponentVisible(bool visible) override;

    void setCommDarstellenVisible(bool visible) override;
    bool isFrameTZVisible() const override;
    void setFrameTZVisible(bool visible) override;
    void setMenuEnabled(Menu menu, bool enabled) override;
    void setMnuDateiEnabled(int index, bool enabled) override;
    void setToolbarButtonEnabled(int position, bool enabled) override;

    // ---- Window state (lives as long as the window; starts zeroed) --------------------------------
    GenProgamControlSet xProgSet;
    StatusFlags xStatusFlags;
    BestandStruktur xAnalyseWahl;
    PlwNTZParameter xPlanParameter;
    VbArray2<xyDat> xBSADat; // structure result (filled by the structure analysis)
    VbArray2<ldbPlw> xPlwDat; // equilibrium-curve records (survey, species)
    VbArray2<ldbNTZ> xNTZDat; // harvest-plan records (forecast period, species)
    VbArray2<xyDat> xGraphDat; // handed to the redraw after a run, which does not use it
    std::int16_t kBArt = 0; // target species: position in gBestand.KeyBArt
    std::int16_t iOGrenze = 0; // strength-class editor
    std::int16_t iOGrenzeKlasse = 0;

    // ---- Menu bar -----------------------------------------------------------------------------
    QMenu *MnuFile;
    MenuArray *mnuDatei;
    QMenu *mnuBSAAnalyse;
    MenuArray *mnuBSA;
    QAction *mnuNTZPlanung;
    QMenu *mnuErgebnis;
    MenuArray *mnuDarstellen;
    QAction *mnuHolzernte;
    QAction *mnuInfo;

    // ---- Tool bar -----------------------------------------------------------------------------
    ToolBar *Toolbar1;
    std::array<QIcon, 12> ImageList1; // pictures 1 to 12 at [0] to [11]

    // ---- Client area ---------------------------------------------------------------------------
    QMdiArea *MDIClient;
    QWidget *Picture1;
    QWidget *Picture2;
    QWidget *Picture3;
    QWidget *Picture4;

    // ---- Mode bar ------------------------------------------------------------------------------
    QWidget *PicMainComponent;
    QLabel *LbMod;
    QFrame *FrameBSA;
    OptionArray *OptBSA;
    QFrame *FrameTZ;
    OptionArray *OptNZT;

    // ---- Settings panel ------------------------------------------------------------------------
    QScrollArea *PicEinstellen;
    QGroupBox *FrmeGdEinstellung;
    QGroupBox *FrmBP;
    QGroupBox *FrmXY;
    QGroupBox *FrmHomo;
    QGroupBox *FramePLWEinstellen;
    QGroupBox *FramePlw;
    QGroupBox *FrmNutzung;
    QGroupBox *FrmPLWKurve;
    QGroupBox *FrameGenEinstellen;
    QGroupBox *FrameBSA1Einstellen;
    QGroupBox *FrameBSA2Einstellen;
    QGroupBox *FrameBSA3Einstellen;
    QGroupBox *FrameBSA4Einstellen;
    QGroupBox *FramHWert;
    QPushButton *CommBerechnen;
    QPushButton *CommAbbrechen;
    QPushButton *CommDarstellen;

    // General settings ("Grundeinstellung"): borderless groups, each under a title label and a line.
    QFrame *Frame5;
    QFrame *Frame1;
    QFrame *Frame2;
    QFrame *FrmBezugSize;
    QFrame *FrameBArt;
    std::array<QLabel *, 5> LblGE;
    std::array<QFrame *, 5> LinGE;
    OptionArray *OptnBHDvDf;
    OptionArray *OptDMin;
    TextBox *TxtDMin;
    OptionArray *OptBHDk;
    TextBox *TxtbStuf;
    OptionArray *OptInHektar;
    OptionArray *OptBArtGruppen;
    ComboBox *CombBArt;

    // Curve targets in FrmPLWKurve (which no panel routine shows, yet its controls are read and set).
    QGroupBox *Frame9;
    OptionArray *OptGVBezug; // 1 "Grundfläche", 2 "Volumen"
    FixedArray<QLabel *, 4> LblEinheit; // "(m²/ha)", "(m²)", "(m³/ha)", "(m³)" on one spot

    // Harvest targets in FrmNutzung.
    QGroupBox *FrmeZielvorgabe;
    CheckBox *CheckNTZBHD;
    TextBox *TxtNTZZBHD;
    OptionArray *OptGV; // 1 "Grundfläche", 2 "Volumen"
    CheckBox *CheckNTZGV;
    TextBox *TxtNTZZV;
    FixedArray<QLabel *, 4> LblNTZ; // as LblEinheit

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildModeBar(QWidget *parent);
    void buildSettingsPanel();
    void buildGeneralSettings();
    void buildTargetFrames();
    // Connects the handlers and key filters of the general panel.
    void wireGeneralPanel();
    // Sets the outer frame (pixels) at the top left of the screen.
    void applyStartGeometry();
    // Refills CombBArt with the species of the open field.
    void fillSpeciesBox();

    QPointer<FrmHtgrund> m_background;
    QPointer<frmAbout> m_about;
    QPointer<FrmFeldAusWahl> m_feldAuswahl;
    bool m_startGeometryPending = false;
};
