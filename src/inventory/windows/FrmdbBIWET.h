#pragma once

// "WET-BHT-Typen": the strata step of the inventory import. It lists the strata of the chosen enterprise
// (filled by the import dialog's WET_BHT_Einlesen), lets the user mark those the pseudo-field is to hold,
// forms the field's key ("ID-Vergabe") and, on "Fertig stellen", loads the enterprise's trees of the
// marked strata into the staging table and unlocks the species grouping of the import dialog.
//
// The handlers trap errors without registering with the call trace: a failing statement shows the error
// window. The close box runs no handler: nothing is loaded and the import dialog keeps its state.
#include "inventory/InventoryQueries.h"

#include <QDialog>
#include <optional>
#include <vector>

class DataGrid;
class FrmdbBIEinlesen;
class QGroupBox;
class QLabel;
class QPushButton;
class TextBox;

class FrmdbBIWET : public QDialog
{
    Q_OBJECT
public:
    // Loading the dialog runs Form_Load.
    explicit FrmdbBIWET(FrmdbBIEinlesen &importDialog);

    // ---- Handlers --------------------------------------------------------------------------------
    // Centres the dialog in the main window.
    void Form_Load();
    // A cell of the strata list was clicked.
    void sdgLWET_Click();
    // A click into the serial or the key box empties it.
    void TxtSerieNr_Click();
    void txtStratName_Click();
    // A whole number of 16 bits becomes gBIDat.WETNr; an empty box or another text changes nothing.
    void TXTWETNR_Change();
    // A text that is not empty becomes gBIDat.WETBezeichnung.
    void TxtWETString_Change();
    // "ID-Vergabe": forms the key of the pseudo-field from the WET name's initials, the WET number and
    // the serial.
    void CmdOK_Click();
    // "Fertig stellen": refuses unless "ID-Vergabe" formed the key shown, loads the staging table and
    // unlocks the species grouping of the import dialog.
    void CmdFertig_Click();
    // "Abbrechen": drops the chosen strata and locks the grouping step.
    void CmdAbbrechen_Click();

    // Toggles the mark of the current row of the strata list and takes the marked strata over.
    void WETAuswahlSet();

    // Unloaded by "Fertig stellen" or "Abbrechen".
    bool unloaded() const { return m_unloaded; }

    // The strata listed in sdgLWET, row r at position r; each carries its treatment-type ids.
    std::vector<StratumRow> listedStrata;

    // ---- Controls ----------------------------------------------------------------------------------
    QLabel *PicWETBHT;
    QGroupBox *Frame4;
    // "Auswahl", "WET_Nr.", "WET_Bezeichnung", "BHT_Nr.", "BHT_Bezeichnung", "N_STP"
    DataGrid *sdgLWET;
    // "Nr.", "WET_Nr.", "WET_Beschreibung", "BHT_Nr.", "BHT_Bezeichnung"
    DataGrid *sdgWET;
    QLabel *LblWETString;
    TextBox *TxtWETString;
    QLabel *LblWETNR;
    TextBox *TXTWETNR;
    TextBox *TxtSerieNr;
    QLabel *LblStratName;
    TextBox *txtStratName;
    QPushButton *CmdOK;
    QPushButton *CmdFertig;
    QPushButton *CmdAbbrechen;
    QGroupBox *Frame1;

private:
    void unload();

    FrmdbBIEinlesen &m_importDialog;
    // The key "ID-Vergabe" formed in this showing.
    std::optional<QString> m_formedKey;
    bool m_unloaded = false;
};

// The take-over of the marked strata: lists the marked rows of the strata list in sdgWET (numbered from
// 1), puts the treatment-type ids they carry into gBIDat.BHTAuswahl (their number in
// gBIDat.nWETAuswahl), and shows the WET number and name of the last one. Without listed strata the
// chosen strata of gBIDat stay as they were.
void dbBIWETListeGet(FrmdbBIWET &window);
