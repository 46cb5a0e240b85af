#pragma once

// The main window: the start-up object of the program. A multiple-document frame with the menu bar,
// the tool bar, the mode bar along the top (PicMainComponent) and the settings panel along the right
// edge (PicEinstellen); chart, table and background windows open inside it. Its panels write the
// window's working copies of the shared settings; the run command commits them.
#include "charts/windows/ResultWindows.h"
#include "foundation/EntriesOnScreen.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/MainWindowControls.h"
#include "foundation/MenuControl.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/SharedChoices.h"
#include "foundation/StandRecords.h"
#include "foundation/TypedChoice.h"
#include "mainwindow/LazyPanel.h"
#include "platform/Geometry.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

class CheckBox;
class Trap;
class ComboBox;
class FrmFeldAusWahl;
struct GenOptionChoice;
#include "mainwindow/FrmHtgrund.h"
class MenuArray;
class OptionArray;
class QAction;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QScrollArea;
class TextBox;
class ToolBar;
struct TargetLimits;
#include "mainwindow/frmAbout.h"

// The members of the main window's menu and option arrays by what each one chooses (arrays count from
// 1). The arrays that set a field of the shared records are numbered as that field and use its enum: the
// structure views (mnuBSA, OptBSA) and parameters (OptBP), the class groupings (OptBSA1dStuf, OptStuf) and
// their scale (optdStufScale), the interrelation's quantities (OptXAchse, OptYAchse), the axis scales
// (OptXYScale, OptwsXYScale, OptKoordScale, OptNTZXYScale), the height surveys (OptHWert), the homogeneity's
// measure (OptHomoID), the stock references (OptGVBezug, OptGV and the homogeneity's basis Opthmo), the
// curve's quantity (OptMerkmal), display (OptdvShow), y axis (OptScale), second series (OptzInfo) and
// leaving trees (OptNutzung), and the form of the results (mnuDarstellen). The general panel's arrays are
// named in foundation/MainWindowControls.h, the file menu in foundation/MenuControl.h.
namespace harvestKindOption { // OptNZT: "Zielorientiert", "Benutzerdefiniert"
enum Index : std::int16_t { TargetOriented = 1, UserDefined = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case TargetOriented:
    case UserDefined:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace harvestKindOption
namespace surveyRangeOption { // OptAufanhme: "Einzeln", "Bereich" (BestandStruktur::bAufnEinzeln)
enum Index : std::int16_t { Single = 1, Range = 2 };
constexpr bool isOption(Index i)
{
    switch (i) {
    case Single:
    case Range:
        return true;
    }
    return false;
}
using Listing = NumberedChoice<Index, isOption>;
inline constexpr auto &all = Listing::all;
} // namespace surveyRangeOption

// The unit labels of a target panel (LblEinheit, LblNTZ), on one spot: one per stock reference and
// reference area (areaOption), the areas of a reference in a row.
inline constexpr int unitLabelCount = stockReference::count * 2;

// The designed sizes of the frames that hold a strip of options made from a choice's values: each frame is
// made at its size, and its strip (OptionStrip) is checked against it as the program is built.
namespace stripFrame {
inline constexpr TwipsSize FrameBSA {9135, 975}; // the structure views (OptBSA)
inline constexpr TwipsSize FrameTZ {3615, 900}; // the kinds of harvest planning (OptNZT)
inline constexpr TwipsSize FrmBP {3975, 3000}; // the structure parameters (OptBP)
inline constexpr TwipsSize FrmX {1575, 2655}; // the interrelation's x quantity (OptXAchse)
inline constexpr TwipsSize FrmY {2055, 2655}; // the interrelation's y quantity (OptYAchse)
inline constexpr TwipsSize FrmHomo {3975, 3000}; // the homogeneity's measure (OptHomoID)
inline constexpr TwipsSize FrameBSA1Einstellen {3495, 4530}; // the class groupings (OptBSA1dStuf)
inline constexpr TwipsSize FramAbsRel {3225, 255}; // their scale (optdStufScale)
inline constexpr TwipsSize Frame20 {3210, 2145}; // the interrelation's class groupings (OptStuf)
inline constexpr TwipsSize FrameAuafnahme {3165, 1800}; // the interrelation's surveys (OptAufanhme)
inline constexpr TwipsSize FrameXYKoordinate_0 {3375, 735}; // the axis scale over diameter (OptXYScale)
inline constexpr TwipsSize FrameXYKoordinate_1 {3165, 555}; // the interrelation's axis scale (OptwsXYScale)
inline constexpr TwipsSize FrameXYKoordinate_2 {3975, 735}; // the harvest chart's axis scale (OptNTZXYScale)
inline constexpr TwipsSize FramHWert {3375, 855}; // the height surveys (OptHWert)
inline constexpr TwipsSize Frmhmo {3735, 1335}; // the homogeneity's basis (Opthmo)
// The curve's quantity (OptMerkmal) and display (OptdvShow).
inline constexpr TwipsSize FramePlw {3495, 5055};
inline constexpr TwipsSize FrameScale {3255, 735}; // the curve's y axis (OptScale)
inline constexpr TwipsSize Frame17 {3255, 735}; // the curve's axis scale (OptKoordScale)
inline constexpr TwipsSize Frame15 {3255, 2055}; // the curve's second series (OptzInfo)
inline constexpr TwipsSize FrameNTZArt {2535, 975}; // the kind of leaving trees (OptNutzung)
inline constexpr TwipsSize Frame9 {3735, 2175}; // the curve's stock reference (OptGVBezug)
inline constexpr TwipsSize FrmeZielvorgabe {3615, 1815}; // the harvest's stock reference (OptGV)
// The general panel's groups (OptnBHDvDf, OptDMin, OptBHDk, OptInHektar, OptBArtGruppen).
inline constexpr TwipsSize generalGroup {3735, 720};
} // namespace stripFrame

class MDIFormZEF : public QMainWindow, public MainWindowControls, public MenuControls, public ResultWindowHost
{
    Q_OBJECT
public:
    explicit MDIFormZEF(QWidget *parent = nullptr);
    ~MDIFormZEF() override;

    // ---- Life cycle ----------------------------------------------------------------------------
    // Start of the program: geometry, databases, settings file, colours, menu state, background window.
    // The window is on the screen, with the background window and the menus of no field open, before the
    // databases are looked at, and takes no input until the start has read them.
    void MDIForm_Load();
    // Whether the start is still reading the databases, and the window refuses input.
    bool isLoading() const { return m_loading; }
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
    // No caller: mode bar and settings panel for the curve settings.
    void obflPlwAktiv();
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
    // The same for the curve target's unit label and its reference "Grundfläche"/"Volumen".
    void showCurveUnitLabel();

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

    // ---- Structure-analysis views --------------------------------------------------------------------
    // The working copies of the status flags and the general settings are taken from the shared
    // records the first time a panel or a tool-bar key is used after a field was opened.
    void firstUseLoad();
    // Disables the tool bar's keys that step through a result or show it (the result shown is not the
    // panel's).
    void resultKeysOff();
    // The keys that step through the surveys or forecast periods: on for a view that shows one at a time,
    // and only while the result of the committed settings is current.
    void offerSurveySteps(bool oneAtATime);
    // Menu entries 1 to 5 of "&Strukturanalyse": set up the panel of that view.
    void mnuBSA_Click(std::int16_t Index);
    // Options 1 to 5 of the view strip: derive the class grid on first use, then set up the view.
    void OptBSA_Click(std::int16_t Index);
    // The stand parameter of views 1 and 2; heights and h/d are shown for one species.
    void OptBP_Click(std::int16_t Index);
    // Each axis of the interrelation disables the quantity chosen on it on the other axis.
    void OptXAchse_Click(std::int16_t Index);
    void OptYAchse_Click(std::int16_t Index);
    // Heights of one survey ("Einzeln") or of all ("Alle").
    void OptHWert_Click(std::int16_t Index);
    // A logarithmic curve axis allows only the distribution view.
    void OptScale_Click(std::int16_t Index);
    // Read at the run only.
    void OptKoordScale_Click(std::int16_t) { }
    void OptXYScale_Click(std::int16_t) { }
    // No control runs it: shows the frames of a view.
    void CommBSA_Click(std::int16_t Index);

    // ---- Class groups and survey choice ---------------------------------------------------------
    // Class presentation of view 1: strength classes, one class group, or own strength-class limits.
    void OptBSA1dStuf_Click(std::int16_t Index);
    // Class presentation of view 3: strength classes or one class group.
    void OptStuf_Click(std::int16_t Index);
    // Survey choice of view 3: one survey or a range.
    void OptAufanhme_Click(std::int16_t Index);
    void CombStufAnfang_Click(std::int16_t Index);
    void CombStufEnd_Click(std::int16_t Index);
    // The strength-class limit editor: a class picked, a limit typed.
    void CombStufKlass_Click();
    void TxtoGrenz_Change();
    void CombAufnJahr_Click(std::int16_t Index);
    void CombAufnJahrAnf_Click();
    void CombAufnJahrEnd_Change();
    // No control runs it: 1 disables the limit editor, 2 enables it.
    void OptStufEinstellen_Click(std::int16_t Index);
    // The limit box takes "0123456789." (no Backspace); the class and survey lists take no key.
    void TxtoGrenz_KeyPress(std::int16_t &KeyAscii);
    void CombStufAnfang_KeyPress(std::int16_t Index, std::int16_t &KeyAscii);
    void CombStufEnd_KeyPress(std::int16_t Index, std::int16_t &KeyAscii);
    void CombAufnJahr_KeyPress(std::int16_t Index, std::int16_t &KeyAscii);
    void CombStufKlass_KeyPress(std::int16_t &KeyAscii);
    void CombAufnJahrAnf_KeyPress(std::int16_t &KeyAscii);
    void CombAufnJahrEnd_KeyPress(std::int16_t &KeyAscii);
    // After stepping to another survey: the year of the current survey (giAufnAktuell) into the
    // survey box of the committed view 2, 3 or 4, when the settings given are those of a structure
    // analysis without the curve. The backward step passes the working copy, the forward step the
    // committed settings.
    void showSteppedSurveyYear(const GenProgamControlSet &settings);
    // The year of the survey the curve is shown for into the curve's panel: the survey chosen last in
    // another view or stepped to (giAufnAktuell), else the last one, as the curve takes it.
    void showCurveSurvey();

    // ---- Targets -----------------------------------------------------------------------------------
    // The position of a species key in gBestand.KeyBArt, compared in lower case; 0 when none.
    std::int16_t sBArtGet(const QString &sBArt) const;
    // Takes the typed targets of the shown target panel (curve or harvest, by the working copy's
    // iAnsicht) into the working copy for the target species kBArt or for all species. Returns, and
    // leaves in Code, 0 when all is right, else the box to correct: of the curve a ticked target without
    // a value, 1 TxtZielBHD, 2 TxtZielGV; of the harvest a number outside its range, refused with its
    // message and stored nowhere, 3 TxtNTZZBHD, 4 TxtNTZZV (a later one wins). An empty harvest box is no
    // fault: the species has no target of its own.
    std::int16_t PLWNTZZielvorgabeAdd(std::int16_t &Code);
    // "Speichern": the curve target boxes into the working copy for the target species.
    void CommPlwkVG_Click();
    // A ticked target enables its box and focuses it; an unticked one empties and disables it.
    void CheckBHD_Click();
    void CheckGV_Click();
    // Registered with the tracing only.
    void TxtZielBHD_Change();
    void TxtZielGV_Change();
    void TxtZielBHD_KeyPress(std::int16_t &KeyAscii);
    void TxtZielGV_KeyPress(std::int16_t &KeyAscii);
    // The curve target's reference: basal area (1) or volume (2), with caption and unit label.
    void OptGVBezug_Click(std::int16_t Index);
    // The curve as distribution (1) or as difference (2), which needs a decimal axis.
    void OptdvShow_Click(std::int16_t Index);
    // No caller: shows the curve settings with the target boxes in use as their check boxes say.
    void PlwEinstellenZeigen();
    // No control runs it: clears the curve targets of every species and makes the first the target.
    void OptBArt_Click(std::int16_t Index);
    // Shows the harvest targets of the species chosen in CombBArt.
    virtual void NTZVorgabeUpdate();

    // ---- Harvest-planning panel ------------------------------------------------------------------
    // "&Nutzungsplanung": with a field open, the harvest targets for the species together, then the
    // panel set up.
    void mnuNTZPlanung_Click();
    // Sets up the harvest-planning panel (menu and tool bar).
    void NTZDefination();
    // Fills the panel for a field without a computed plan: period list, last survey, forecast year.
    void NTZModelNew();
    // Fills the panel from the committed plan parameters.
    void NTZModelParameterFill();
    // A period picked: the forecast year follows.
    void CombzRaum_Click();
    // The reference of the harvest targets: basal area (1) or volume (2), with caption and unit label.
    void OptGV_Click(std::int16_t Index);
    void CheckNTZBHD_Click();
    void CheckNTZGV_Click();
    // "Übernehmen": the harvest target boxes into the working copy for the species shown, or with the
    // species together the diameter for every species and the value for the stand. A number outside its
    // range is refused with its message and stored nowhere.
    void CommNTZVG_Click();
    // The unit the harvest panel shows its value target in (the index of its label LblNTZ: 1 "(m²/ha)",
    // 2 "(m²)", 3 "(m³/ha)", 4 "(m³)"), 0 when a choice is missing.
    int harvestValueUnit() const;
    // The value targets of the working copy (every species' and the stand's) belong to the unit they were
    // typed in: asked for another unit, they are dropped, and the working copy's belong to that one.
    void keepValueTargetsOfUnit(int unit);
    // The second series of the curve: the kind of harvest matters only with "Nutzung".
    void OptzInfo_Click(std::int16_t Index);
    // The kind of harvest (FrameNTZArt) is offered for the second series chosen in OptzInfo when that
    // counts leaving trees.
    void offerLeavingKind();
    // The planning kind (its frame is never shown).
    void OptNZT_Click(std::int16_t Index);
    void TxtNTZZBHD_Change();
    void TxtNTZZV_Change() { }
    // The survey date, the forecast year and the period list take no key.
    void TxtAufnahmeJahr_KeyPress(std::int16_t &KeyAscii);
    void TxtPrognose_KeyPress(std::int16_t &KeyAscii);
    void CombzRaum_KeyPress(std::int16_t &KeyAscii);

    // ---- The run command ---------------------------------------------------------------------------
    // "Berechnen": checks the panels, commits the working copies, derives the class grid, runs the
    // computations of the chosen analysis, updates the menus, redraws and takes the flags back.
    void CommBerechnen_Click();
    void ZEFBerechnen();
    // The number boxes in use (enabled and shown) among the given ones, about to be read: the first whose
    // text is no number is named in a message and takes the focus (numberBoxAccepted), quietly (while the
    // entries on screen are read) it is only found. True when none is.
    bool numberBoxesAccepted(std::span<TextBox *const> boxes);
    bool numberBoxesAccepted(std::initializer_list<TextBox *> boxes)
    {
        return numberBoxesAccepted(std::span<TextBox *const>(boxes.begin(), boxes.size()));
    }
    // The number boxes a run reads.
    std::array<TextBox *, 7> runNumberBoxes() const;
    // Reads the panels into the working copies and checks them, in the run's order: the targets typed,
    // the general settings, then those of the chosen analysis. While the entries on screen are read
    // (readingQuietly) nothing is said or asked and no box takes the focus: a value a question would ask
    // about counts as typed.
    enum class PanelCheck { Passed, Refused, Stopped };
    PanelCheck checkPanels(Trap &trap);
    // Commits the working copies into the shared records and the committed entries.
    void takeWorkingCopies();
    // The entries "Berechnen" would commit now: the run's own reading and commit, on copies put back
    // after. Nothing without a field, or when the panels hold a setting the run refuses.
    std::optional<RunEntries> readEntriesOnScreen();
    bool readingQuietly = false;
    // Commits the working copies and derives the class grid; ErrIn 1 when the grid is refused.
    void ParameterChangeTake(std::int16_t &ErrIn);
    // Copies the working copies into the shared records.
    void cParamatertake();
    // Applies the strength-class or class-group choice of the working copy to gBestand.
    void STKChange();
    // Clears the working copy's height-curve flag when the height-curve choice changed.
    void BSAChange();
    // Per-species diameter limits, class count and midpoints of the field; ErrIn 1 (with a message)
    // when more than 40 classes would be needed, the previous grid then kept. False when the field's
    // diameters were not read whole (the error window has told why): no grid is derived or judged then.
    bool FnDminMaxSet(std::int16_t &ErrIn);
    // In harvest planning with fixed target diameters, widens the grid to the targets. True (after a
    // message) when the widened grid would need more than 40 classes; the grid is then kept.
    bool FnzDMaxSet();
    // With the grid fixed (bStufFest): the grid FnDminMaxSet derived last, its class count and the species'
    // limits, in place of what earlier runs widened it to for themselves (target diameters, a plan's
    // records, results read back). Nothing before FnDminMaxSet has derived one.
    void restoreFieldGrid();
    // After the grid of a run: stand tables derived on another class count than this run's are marked for
    // deriving anew, with the volumes, curves and plan built on them.
    void renewWhatAnotherGridGave();
    // Commits the working copy of the plan parameters and the entries of the curve and the plan; what the
    // curve derived (its target stocks, functions, factors and the target diameters of species without
    // one of their own) comes from its result while that stands for the entry, else is none.
    void commitPlanParameter();

    // ---- The plan evaluation window (no control reaches these) -----------------------------------
    // Index 0 shows the curve settings, index 1 the harvest panel with the general settings and loads
    // the plan evaluation window.
    void ComNTZ_Click(std::int16_t Index);
    // Checks the panels (unless bBenutzerNTZOK), commits them, sets the forecast years and shows the plan
    // evaluation window modally; ProgBenutzerNTZ is its twin.
    void ComUserNTZ_Click();
    void ProgBenutzerNTZ();
    // Closes a chart window and marks the plan chart to be drawn.
    void NTZCheckTransfer();

    // ---- Checks before a run (each sets ErrIn to 1 after its message on the first error) ----------
    virtual void GenParameterCheck(std::int16_t &ErrIn);
    virtual void GenParameterFolge();
    virtual void BSAParameterCheck(std::int16_t &ErrIn);
    virtual void PlwParameterCheck(std::int16_t &ErrIn);
    virtual void PLWParameterFolge();
    virtual void NTZParameterCheck(std::int16_t &ErrIn);
    virtual void NTZParameterFolge();
    // No caller: the tests of the harvest target boxes, with their messages, and nothing else.
    void PLWNTZGrenzeAbfrage();
    // The message for the harvest panel's value box, empty when its number passes.
    QString harvestValueBoxFault() const;
    // The range of a value target of the harvest panel, a species' or the stand's, in the unit the panel
    // shows: per stand ("Je Bestand") the per-hectare range times the area of the field's last survey.
    std::optional<TargetLimits> harvestValueLimits(stockReference::Reference reference, bool stand) const;
    // The message that refuses the number typed into a harvest target box (TxtNTZZBHD or TxtNTZZV): empty
    // when the box holds no number above 0 or one within its range.
    QString refusedHarvestTarget(const TextBox *box) const;
    // No caller: reads the general panel into the working copy like GenParameterCheck, without range
    // checks, questions or counter.
    void FnParameterGet();
    // Takes the typed harvest or curve targets into the working copy for the species in CombBArt.
    virtual void PlwkZielvorgabeUpdate();
    void takeHarvestTargets(bool focusMissing);
    void selectTargetSpecies();

    // ---- Result display ------------------------------------------------------------------------
    // Builds the chart data of the current view again and shows the chart window (the table window
    // closes; a chart window already open comes to the front as it is). steppedSurvey: a step went to the
    // selected survey, whose interrelation pairs are shown (see GTBSADatGet); otherwise the run's series.
    void GraphikShow(bool steppedSurvey = false);
    // The chart data of the equilibrium curve or the harvest plan, without a window.
    void DatDarstellen();
    // The chart data and axis titles of the structure view from the structure result: its counts and
    // series, never what the chart window left (its closing erases the bar series) or another view set.
    // `selectedSurveyPairs`: the interrelation's pairs built anew for the selected survey (also without it
    // once that survey lies outside the run's years), in an array of their own: the result stays the run's.
    void GTBSADatGet(bool selectedSurveyPairs = true);
    // The equilibrium curve of survey giAufnAktuell, or the plan of forecast period giPrognAktuell,
    // as a table with its title.
    void PlwTabDarstellen();
    void NTZTabDarstellen();
    // One survey or forecast period back or forward, then the result shown again; at the first or
    // last one the key of that direction is disabled and nothing is redrawn.
    void FniAufnBack();
    void FniAufnNext();
    // Unloads the chart window and the table window when they are loaded.
    void GraphikTablAusblenden();
    // Hides the mode bar and gives its room to the result windows, or shows it again.
    void frmGraphikTabelleChange();
    // Prints the chart of the chart window, scaled to one page, after the print dialog.
    void OleChartDruck();
    // Does nothing.
    void CommDarstellen_Click();

    // ---- Menus ---------------------------------------------------------------------------------
    void mnuDatei_Click(std::int16_t Index);
    // "Graphik" (1) and "Tabelle" (2) of "&Ergebnis".
    void mnuDarstellen_Click(std::int16_t Index);
    void mnuHolzernte_Click();
    void mnuInfo_Click();
    // The tool bar reports the key of the clicked button.
    void Toolbar1_ButtonClick(const QString &Key);
    // Copies the table shown into gPlwTabDat (the curve, while the survey evaluation is the view) or
    // gNTZTabDat (the plan) for the text report; returns the caption of the save dialog's frame,
    // "Aufnahme" or "Nutzungsplannung".
    QString shownTableForSave();

    // ---- Field selection ------------------------------------------------------------------------
    // The one field selection dialog (created on first use).
    FrmFeldAusWahl *fieldSelectionDialog();
    // Opens the field selection modal; nothing calls it.
    void FeldAuswahlZeigen();
    // Index 1 opens the field selection modeless, 2 the company-inventory import; nothing calls it.
    void SteuerDateiOeffnen(std::int16_t Index);

    // ---- Windows inside the main window ---------------------------------------------------------
    // The loaded window with this name (a child window or a top-level one), nullptr when none.
    QWidget *loadedWindow(const QString &name) const override;
    // Unloads a loaded window (closing its child-window frame with it).
    void unloadWindow(QWidget *window) override;
    // The chart and table windows open in MDIClient.
    QMdiArea *resultArea() const override { return MDIClient; }
    // Unloads the background window when it is loaded.
    void unloadFrmHtgrund();
    FrmHtgrund *backgroundWindow() const { return m_background; }
    frmAbout *aboutBox() const { return m_about; }

    // ---- The controls that foundation code sets --------------------------------------------------
    void setTxtDMinEnabled(bool enabled) override;
    void setTxtbStufEnabled(bool enabled) override;
    void setCombBArtEnabled(bool enabled) override;
    void setTxtDMinText(const QString &text) override;
    void setTxtbStufText(const QString &text) override;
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

    // ---- The window's state of the open field -----------------------------------------------------
    // The class grid a run's stand tables are derived on: its width, its class count and each species'
    // class range (class count 0: no run yet).
    struct RunGrid
    {
        std::int16_t width = 0;
        std::int16_t classCount = 0;
        FixedArray<float, maxSpecies> lowerLimits;
        FixedArray<float, maxSpecies> upperLimits;

        bool operator==(const RunGrid &) const = default;
    };

    // One object, like the open field itself: every opening makes it anew and "no field open" empties
    // it (GlobDatLoeschen), a refused opening puts it back whole. So nothing of a field reaches the next
    // one, whatever member is added here. The names the code reads are references to its members.
    struct FieldView
    {
        GenProgamControlSet xProgSet;
        StatusFlags xStatusFlags;
        BestandStruktur xAnalyseWahl;
        PlwNTZParameter xPlanParameter;
        VbArray2<ldbPlw> xPlwDat; // equilibrium-curve records (survey, species)
        VbArray2<ldbNTZ> xNTZDat; // harvest-plan records (forecast period, species)
        VbArray2<xyDat> xGraphDat; // handed to the redraw after a run, which does not use it
        // Target species: position in gBestand.KeyBArt; the field's first species until another is chosen.
        std::int16_t kBArt = 1;
        // The unit of the working copy's value targets (harvestValueUnit), 0 not yet tied.
        int valueTargetsUnit = 0;
        // The field's class grid as FnDminMaxSet last derived it from the recorded diameters (class count 0:
        // none yet), and the grid of the last run.
        std::int16_t fieldClassCount = 0;
        FixedArray<float, maxSpecies> fieldLowerLimits;
        FixedArray<float, maxSpecies> fieldUpperLimits;
        RunGrid runGrid;
        std::int16_t iOGrenze = 0; // strength-class editor
        std::int16_t iOGrenzeKlasse = 0;

        bool operator==(const FieldView &) const = default;
    };
    FieldView fieldView;
    GenProgamControlSet &xProgSet = fieldView.xProgSet;
    StatusFlags &xStatusFlags = fieldView.xStatusFlags;
    BestandStruktur &xAnalyseWahl = fieldView.xAnalyseWahl;
    PlwNTZParameter &xPlanParameter = fieldView.xPlanParameter;
    // The chart data of the structure result (filled by the structure analysis), a part of the open field's.
    VbArray2<xyDat> &xBSADat = gOpenField.structure.BSADat;
    VbArray2<ldbPlw> &xPlwDat = fieldView.xPlwDat;
    VbArray2<ldbNTZ> &xNTZDat = fieldView.xNTZDat;
    VbArray2<xyDat> &xGraphDat = fieldView.xGraphDat;
    std::int16_t &kBArt = fieldView.kBArt;
    int &valueTargetsUnit = fieldView.valueTargetsUnit;
    std::int16_t &fieldClassCount = fieldView.fieldClassCount;
    FixedArray<float, maxSpecies> &fieldLowerLimits = fieldView.fieldLowerLimits;
    FixedArray<float, maxSpecies> &fieldUpperLimits = fieldView.fieldUpperLimits;
    RunGrid &runGrid = fieldView.runGrid;
    std::int16_t &iOGrenze = fieldView.iOGrenze;
    std::int16_t &iOGrenzeKlasse = fieldView.iOGrenzeKlasse;

    void newFieldView() override;
    std::function<void()> fieldViewPutBack() override;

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
    // Hidden from the start until a field is opened, the panel is built when first used (LazyPanel): each
    // of its controls below builds it when it is first read or set, with the choices a new window has.
    // Hiding the panel or its hidden button before builds nothing (setPicEinstellenVisible).
    LazyPanel settingsPanel {[this] { buildSettingsPanel(); }};
    template<typename T> using PanelControl = LazyPanel::Control<T>;
    PanelControl<QScrollArea *> PicEinstellen {settingsPanel};
    PanelControl<QGroupBox *> FrmeGdEinstellung {settingsPanel};
    PanelControl<QGroupBox *> FrmBP {settingsPanel};
    PanelControl<QGroupBox *> FrmXY {settingsPanel};
    PanelControl<QGroupBox *> FrmHomo {settingsPanel};
    PanelControl<QGroupBox *> FramePLWEinstellen {settingsPanel};
    // In the caption row of FramePLWEinstellen: "Aufnahmejahr 2004", the survey the curve is shown for.
    PanelControl<QLabel *> curveSurvey {settingsPanel};
    PanelControl<QGroupBox *> FramePlw {settingsPanel};
    PanelControl<QGroupBox *> FrmNutzung {settingsPanel};
    PanelControl<QGroupBox *> FrmPLWKurve {settingsPanel};
    PanelControl<QGroupBox *> FrameGenEinstellen {settingsPanel};
    PanelControl<QGroupBox *> FrameBSA1Einstellen {settingsPanel};
    PanelControl<QGroupBox *> FrameBSA2Einstellen {settingsPanel};
    PanelControl<QGroupBox *> FrameBSA3Einstellen {settingsPanel};
    PanelControl<QGroupBox *> FrameBSA4Einstellen {settingsPanel};
    PanelControl<QGroupBox *> FramHWert {settingsPanel};
    PanelControl<QPushButton *> CommBerechnen {settingsPanel};
    PanelControl<QPushButton *> CommAbbrechen {settingsPanel};
    PanelControl<QPushButton *> CommDarstellen {settingsPanel};

    // General settings ("Grundeinstellung"): borderless groups, each under a title label and a line.
    PanelControl<QFrame *> Frame5 {settingsPanel};
    PanelControl<QFrame *> Frame1 {settingsPanel};
    PanelControl<QFrame *> Frame2 {settingsPanel};
    PanelControl<QFrame *> FrmBezugSize {settingsPanel};
    PanelControl<QFrame *> FrameBArt {settingsPanel};
    PanelControl<std::array<QLabel *, 5>> LblGE {settingsPanel};
    PanelControl<std::array<QFrame *, 5>> LinGE {settingsPanel};
    PanelControl<OptionArray *> OptnBHDvDf {settingsPanel};
    PanelControl<OptionArray *> OptDMin {settingsPanel};
    PanelControl<TextBox *> TxtDMin {settingsPanel};
    PanelControl<OptionArray *> OptBHDk {settingsPanel};
    PanelControl<TextBox *> TxtbStuf {settingsPanel};
    PanelControl<OptionArray *> OptInHektar {settingsPanel};
    PanelControl<OptionArray *> OptBArtGruppen {settingsPanel};
    PanelControl<ComboBox *> CombBArt {settingsPanel};

    // Structure-analysis views: the parameter frames and the settings frame of each view.
    PanelControl<OptionArray *> OptBP {settingsPanel}; // FrmBP: 1 "Baumzahl " ... 10 "Nutzungsraten (%/Jahr)"
    PanelControl<QGroupBox *> FrmX {settingsPanel};
    PanelControl<OptionArray *> OptXAchse {
        settingsPanel}; // 1 "Durchmesser", 2 "Grundfläche", 3 "Volumen", 4 "Kum. Gfl"
    PanelControl<QGroupBox *> FrmY {settingsPanel};
    PanelControl<OptionArray *> OptYAchse {settingsPanel}; // 1 "Grundfläche" ... 6 "Einwuchsraten"
    PanelControl<OptionArray *> OptHomoID {settingsPanel}; // 1 "H-Wert", 2 "G-Index"
    PanelControl<QGroupBox *> Frmhmo {settingsPanel};
    PanelControl<OptionArray *> Opthmo {settingsPanel}; // 1 "Grundfläche", 2 "Volumen"
    PanelControl<OptionArray *> OptHWert {settingsPanel}; // in FramHWert: 1 "Einzeln", 2 "Alle"
    PanelControl<FixedRangeArray<QGroupBox *, 0, 2>> FrameXYKoordinate {
        settingsPanel}; // y axis of views 2 (0) and 3 (1)
    PanelControl<OptionArray *> OptXYScale {settingsPanel}; // 1 "variabel", 2 "konstant"
    PanelControl<OptionArray *> OptwsXYScale {settingsPanel};
    PanelControl<QFrame *> FramAbsRel {settingsPanel};
    PanelControl<OptionArray *> optdStufScale {settingsPanel}; // 1 "absolut", 2 "prozentual"
    PanelControl<QGroupBox *> FrameScale {settingsPanel}; // in FramePlw
    PanelControl<OptionArray *> OptScale {settingsPanel}; // 1 "dezimal", 2 "logarithmisch"
    PanelControl<QGroupBox *> Frame17 {settingsPanel};
    PanelControl<OptionArray *> OptKoordScale {settingsPanel}; // 1 "variabel", 2 "konstant"
    PanelControl<OptionArray *> OptdvShow {settingsPanel}; // 1 "Verteilung", 2 "Diff. zu GK"

    // Class groups and survey choice. FrameStuf(2) does not exist.
    PanelControl<OptionArray *> OptBSA1dStuf {
        settingsPanel}; // view 1: 1 "Stärkeklassen", 2 "Stufengruppen", 3 "BHDStufen ändern"
    PanelControl<FixedRangeArray<QFrame *, 0, 3>> FrameStuf {settingsPanel};
    PanelControl<QFrame *> Frame6 {settingsPanel};
    PanelControl<FixedArray<ComboBox *, 2>> CombStufAnfang {
        settingsPanel}; // first class of a group: view 1 (1), view 3 (2)
    PanelControl<FixedArray<ComboBox *, 2>> CombStufEnd {settingsPanel};
    PanelControl<ComboBox *> CombStufKlass {settingsPanel}; // strength class 1 to 3 of the limit editor
    PanelControl<TextBox *> TxtoGrenz {settingsPanel}; // its upper limit
    PanelControl<QGroupBox *> Frame20 {settingsPanel};
    PanelControl<OptionArray *> OptStuf {settingsPanel}; // view 3: 1 "Stärkenklassen", 2 "Stufengruppen"
    PanelControl<QGroupBox *> FrameAuafnahme {settingsPanel};
    PanelControl<OptionArray *> OptAufanhme {settingsPanel}; // view 3: 1 "Einzeln", 2 "Bereich"
    PanelControl<FixedArray<ComboBox *, 3>> CombAufnJahr {
        settingsPanel}; // survey year of view 2 (1), 3 (2), 4 (3)
    PanelControl<ComboBox *> CombAufnJahrAnf {settingsPanel};
    PanelControl<ComboBox *> CombAufnJahrEnd {settingsPanel};

    // The second series of the curve view (in FramePlw).
    PanelControl<QGroupBox *> Frame15 {settingsPanel};
    PanelControl<OptionArray *> OptzInfo {settingsPanel}; // 1 "Nebenbaumart", 2 "Nutzung"
    PanelControl<QFrame *> FrameNTZArt {settingsPanel};
    PanelControl<OptionArray *> OptNutzung {settingsPanel}; // 1 "planmäßig", 2 "zufällig", 3 "alle"

    // Curve targets in FrmPLWKurve (which no panel routine shows, yet its controls are read and set).
    PanelControl<QGroupBox *> Frame9 {settingsPanel};
    PanelControl<CheckBox *> CheckBHD {settingsPanel};
    PanelControl<TextBox *> TxtZielBHD {settingsPanel};
    PanelControl<QLabel *> Label9 {settingsPanel};
    PanelControl<CheckBox *> CheckGV {settingsPanel};
    PanelControl<TextBox *> TxtZielGV {settingsPanel};
    PanelControl<QPushButton *> CommPlwkVG {settingsPanel};
    PanelControl<OptionArray *> OptGVBezug {settingsPanel}; // 1 "Grundfläche", 2 "Volumen"
    PanelControl<FixedArray<QLabel *, unitLabelCount>> LblEinheit {
        settingsPanel}; // "(m²/ha)", "(m²)", "(m³/ha)", "(m³)" on one spot

    // Harvest targets in FrmNutzung.
    PanelControl<QGroupBox *> FrmeZielvorgabe {settingsPanel};
    PanelControl<CheckBox *> CheckNTZBHD {settingsPanel};
    PanelControl<TextBox *> TxtNTZZBHD {settingsPanel};
    PanelControl<OptionArray *> OptGV {settingsPanel}; // 1 "Grundfläche", 2 "Volumen"
    PanelControl<CheckBox *> CheckNTZGV {settingsPanel};
    PanelControl<TextBox *> TxtNTZZV {settingsPanel};
    PanelControl<FixedArray<QLabel *, unitLabelCount>> LblNTZ {settingsPanel}; // as LblEinheit
    PanelControl<QLabel *> Label6_1 {settingsPanel}; // "(cm)"
    PanelControl<QPushButton *> CommNTZVG {settingsPanel}; // "Übernehmen", beyond the frame's right edge

    // Planning period and forecast in FrmNutzung.
    PanelControl<ComboBox *> CombzRaum {settingsPanel}; // years: "5" ... "100" (or "20")
    PanelControl<TextBox *> TxtAufnahmeJahr {settingsPanel}; // date of the last survey
    PanelControl<TextBox *> TxtPrognose {settingsPanel}; // year of the last forecast period
    PanelControl<OptionArray *> OptNTZXYScale {
        settingsPanel}; // in FrameXYKoordinate(2): 1 "variabel", 2 "konstant"
    PanelControl<OptionArray *> OptMerkmal {
        settingsPanel}; // curve quantity in FramePlw: 1 "Baumzahl", 2 "Volumen"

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
    // The general panel's options as the window is created; their handlers do not run.
    void generalOptionsAsCreated();
    void buildTargetFrames();
    // The controls of the structure views and class groups, with their handlers.
    void buildStructureViews();
    void buildClassGroups();
    void wireStructurePanel();
    // The menu entries and the mode bar's options that choose a view or the harvest planning.
    void wireViewChoices();
    void buildCurveTargetControls();
    void buildHarvestPanel();
    // The settings column as wide as its panel and the room for the panel's scroll bar.
    void fitSettingsColumn();
    // The forecast year for a period text: the year of the last survey plus the period; empty when
    // the field has no survey or the text is no whole number.
    QString forecastYearText(const QString &period) const;
    // The survey years of the open field as list entries of a survey box.
    void fillSurveyYears(ComboBox *combo);
    // The class diameters of the open field as list entries.
    void fillClassDiameters(ComboBox *combo);
    // Connects the handlers and key filters of the general panel.
    void wireGeneralPanel();
    // Sets the outer frame (pixels) at the top left of the screen.
    void applyStartGeometry();
    // Shows the window with the background window and lets it paint its first frame, no input taken.
    void showBeforeLoading();
    // Refills CombBArt with the species of the open field.
    void fillSpeciesBox();
    // Selects the general panel's options the stored settings choose (dbFeldEinstellenGet).
    void selectGeneralOptions(const GenOptionChoice &choice);
    // The result of the current view after a step: the chart, or the table with its chart data.
    void showSteppedResult();
    // The table of the result shown (structure view, curve or plan); the interrelation's pairs built for
    // the selected survey first when `structureDataAnew` (another survey was stepped to).
    void showResultTable(bool structureDataAnew);
    // "Graphik"/"Graph": chart display, the save entries off and the print entries on, GraphikShow.
    void showResultAsChart();
    // Whether the result of the current analysis is there to be shown: the structure view of the last
    // run, the computed curve, the computed plan, each with something to show of the survey shown. When
    // it is not (the last run of that view computed nothing, the survey holds no trees ...), the user is
    // told why. builtAnew: the display builds the view anew for the selected survey (a step),
    // rather than showing the series as last built (the table).
    bool resultToShow(bool builtAnew);
    // Whether the result shown, or about to be shown, may be: none is asked for, or the one asked for was
    // computed for the entry committed last, which is also the entry on screen. Otherwise says why (the
    // settings changed, or no result) and closes the chart and table, which would show the result of
    // another entry.
    bool shownResultCurrent();
    // "Graphik drucken..."/"Druck": prints the chart of the result shown, in table view the table's (built
    // behind the table when no chart window is open); nothing without a result window.
    void printShownChart();
    // The chart data of the current view, as the chart window draws them; the interrelation's pairs of the
    // selected survey with `selectedSurveyPairs` (see GTBSADatGet).
    void shownChartData(bool selectedSurveyPairs);
    // The chart title (::GraphikTitel) of the view about to be shown: with the selected survey's year when
    // the interrelation shows its pairs alone (GTBSADatGet with `selectedSurveyPairs`).
    void shownTitle(bool selectedSurveyPairs);
    // The chart of the table shown loaded behind the table, which stays in front.
    void chartBehindTable(QWidget *table);

    QPointer<FrmHtgrund> m_background;
    QPointer<frmAbout> m_about;
    QPointer<FrmFeldAusWahl> m_feldAuswahl;
    QHBoxLayout *m_clientRow = nullptr;
    // The settings panel is to be hidden when it is built: the window hid it before it was built.
    bool m_settingsPanelHidden = false;
    bool m_startGeometryPending = false;
    bool m_loading = false;
    // The background window's picture drawn ahead: the window's end waits for the drawing.
    std::unique_ptr<BackgroundPictureDrawing> m_backgroundDrawing;
};
