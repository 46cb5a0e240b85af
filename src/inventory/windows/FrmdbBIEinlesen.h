#pragma once

// "BI-Daten Einlesen": turns the sample-plot inventory of one forest enterprise into a pseudo-field of
// the project database, step by step: the enterprise, the strata ("WET_BHT-Gruppierung", which gives the
// field its key and loads the trees into the staging table), the species groups ("Baumartengruppierung
// ..."), and the import ("Daten importieren"). Each step unlocks the next.
//
// Loading the dialog (the constructor) runs Form_Load. The department import dialog shows it modal with
// itself as parent, the main window modeless; "Abbrechen" clears the parent's option "BI-Daten". The
// handlers trap errors without registering with the call trace: a failing statement shows the error
// window.
#include "platform/Arrays.h"

#include <QDialog>
#include <cstdint>
#include <optional>

class ComboBox;
class DataCombo;
class FlexGrid;
class FrmdbBIWET;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmdbBIEinlesen : public QDialog
{
    Q_OBJECT
public:
    explicit FrmdbBIEinlesen(QWidget *parent = nullptr);

    // ---- Handlers --------------------------------------------------------------------------------
    // Hides the inventory list and the group grid, locks the strata and grouping steps, lists the
    // enterprises and places the dialog.
    void Form_Load();
    // An enterprise was chosen: unless it is the one chosen already in this showing, it becomes the
    // enterprise of the import, its inventories are listed, the strata and grouping are to be done again
    // and the strata step is unlocked.
    void sdcForstbetrieb_CloseUp();
    // An inventory was chosen in the hidden inventory list: nothing the import uses changes.
    void SdcBetrieb_CloseUp();
    // Fills the strata dialog and shows it when the enterprise has strata.
    void CmdWET_BHT_Click();
    // Opens the species grouping once strata are chosen (after asking when a grouping was accepted), then
    // lists the groups.
    void CmdBAG_Click();
    // Marks the chosen group in the group grid and shows its members.
    void CombBArt_Click();
    // The same for a group clicked in the (hidden) group grid.
    void MSFlxGridBArtGrp_Click();
    // Writes the pseudo-field after the checks of name, grouping and group codes, in one unit, and
    // unloads the dialog. When the user leaves the error window, nothing of the import stays and the
    // dialog stays open.
    void CmdBIdatImportieren_Click();
    // Clears the option of the department import dialog that opened this one and unloads it.
    void CmdAbrechen_Click();

    // ---- Operations --------------------------------------------------------------------------------
    // Fills the strata list of the strata dialog; the flag comes back true when it holds rows.
    void WET_BHT_Einlesen(FrmdbBIWET &window, std::int16_t &flag);
    // The marks of the strata list anew, all cleared.
    void WET_Wahl_Neu();
    // The members of group i in MSFlGridEinz (no rows for a group that does not exist).
    void GridEinzTextEin(std::int16_t i);
    // Opens ConndbBI on the company-inventory database of the program folder; true when it is open.
    bool FndbBIIni();
    // True when column 0 of row n - 1 of the group grid holds "X", false when it is empty, no value
    // otherwise.
    std::optional<bool> StratifTabelleX(std::int16_t n) const;
    // Gives every group without members a member count of 1.
    void nAHST_Null_Check();

    // Unloaded by the import or by "Abbrechen".
    bool unloaded() const { return m_unloaded; }

    // The enterprise id of row r of the enterprise list at entry r + 1 (entry 0 empty).
    VbArray<QString> BetriebIDListe;

    // ---- Controls ----------------------------------------------------------------------------------
    QGroupBox *FrameBetrieb;
    QLabel *Label8;
    DataCombo *sdcForstbetrieb; // "Betriebname", "Betriebnummer", "N_Aufnahmen"
    QLabel *LblAufnahme;
    DataCombo *SdcBetrieb; // "Verfahren", "Jahr", "N_STP"
    QGroupBox *FrameWETGruppierung;
    QLabel *LblBezeichn;
    QLineEdit *TxtBezeichn;
    QLabel *LblNr;
    QLineEdit *TxtNr;
    QPushButton *CmdWET_BHT;
    QGroupBox *FrameBAG;
    QLabel *LblCombBArt;
    ComboBox *CombBArt;
    QPushButton *CmdBAG;
    QLabel *LblBArtGrupp;
    FlexGrid *MSFlxGridBArtGrp;
    QLabel *LblEinz;
    FlexGrid *MSFlGridEinz;
    QPushButton *CmdBIdatImportieren;
    QPushButton *CmdAbrechen;

private:
    void unload();
    // Colours the current cell of the group grid as chosen or not.
    void markGroupCell(bool chosen);

    // The enterprise chosen in this showing (none yet).
    std::optional<std::int32_t> m_chosenEnterprise;
    bool m_unloaded = false;
};

// Lists the enterprises in the window's enterprise list, their ids in the list of ids.
void dbForstbetriebListeGet(FrmdbBIEinlesen &window, VbArray<QString> &BetriebIDListe);
// Lists the inventories of the chosen enterprise (gFKInventurbetrieb): the inventory list's text becomes
// the procedure of the last one; the enterprise of the strata queries (gBIDat) is the chosen one.
void dbBIInventurListeGet(FrmdbBIEinlesen &window);
