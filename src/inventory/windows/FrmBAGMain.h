#pragma once

// The species-group dialog of the inventory import: the species of the loaded inventory not yet in a
// group, the group codes and the members of the chosen group. "Auswahl" installs the default groups; a
// click on a code chooses its group, a click on a species puts it into the chosen group, a double-click
// on a member takes it out again; "Löschen" deletes the chosen group, "OK" stores the grouping under the
// pseudo-field's key, "Abbrechen" drops it unless it was accepted before. The close box changes nothing.
//
// The handlers trap errors without registering with the call trace.
#include "foundation/ImportRecords.h"

#include <QDialog>
#include <array>
#include <cstdint>

class FlexGrid;
class FrmdbBIEinlesen;
class QGroupBox;
class QLineEdit;
class QPushButton;

class FrmBAGMain : public QDialog
{
    Q_OBJECT
public:
    // Loading the dialog runs Form_Load.
    explicit FrmBAGMain(FrmdbBIEinlesen &importDialog);

    // ---- Handlers --------------------------------------------------------------------------------
    // Places the dialog, empties the group grid and lists the inventory's species; an inventory of more
    // species than a group list holds is refused with a message and the dialog is not shown.
    void Form_Load();
    // "Auswahl": the default groups.
    void CommNeu_Click();
    // Chooses the group whose code was clicked and shows its members.
    void MSFlGridBAG_Click();
    // Puts the clicked species into the group of the remembered row of the group grid.
    void MSFlGridNZB_Click();
    void MSFlGridNZB_DblClick();
    // Takes the double-clicked member out of the chosen group, back to the end of the species list.
    void MSFlGridBIG_DblClick();
    // Deletes the chosen group after asking; its members go back to the species list.
    void CommDelete_Click();
    // "OK": stores the grouping under gBIDat.KeyFeld once every group has members.
    void CmdBAGMain_Click();
    // "Abbrechen": drops the group codes unless the grouping was accepted.
    void CommCancel_Click();

    // ---- Routines ----------------------------------------------------------------------------------
    // Shows the members of group i in MSFlGridBIG.
    void BAGGridAufbauen(std::int16_t i);
    // Shows the record's members in MSFlGridBIG (members) or MSFlGridNZB.
    void BAGListeAufbauen(const BAGSatz &group, bool members);
    // Fills the species code of every member of every group.
    void BArtZuordnen();

    // True when loading refused the inventory; the dialog is then not shown.
    bool refused() const { return m_refused; }
    // Unloaded by "OK" or "Abbrechen".
    bool unloaded() const { return m_unloaded; }

    // ---- Controls ----------------------------------------------------------------------------------
    QGroupBox *Frame1;
    std::array<QLineEdit *, 3> Text1;
    FlexGrid *MSFlGridNZB;
    FlexGrid *MSFlGridBAG;
    FlexGrid *MSFlGridBIG;
    QPushButton *CommNeu;
    QPushButton *CommDelete;
    QPushButton *CmdBAGMain;
    QPushButton *CommCancel;

private:
    friend void dbBIBaumartenListeGet(FrmBAGMain &form);

    void unload();
    // Makes the remembered cell of the group grid current; false when it lies outside the grid.
    bool returnToChosenGroup();

    FrmdbBIEinlesen &m_importDialog;
    // The code of the group clicked last in this showing.
    QString m_chosenGroup;
    bool m_refused = false;
    bool m_unloaded = false;
};

// Lists the species of the loaded inventory in the form's species grid and in gBAGNZB; more species than
// gBAGNZB holds refuse the form instead (a message, nothing changed).
void dbBIBaumartenListeGet(FrmBAGMain &form);

// Refills the group grid and the group list of the import dialog, the first group chosen and marked.
void BArtGrpGridFill(FrmdbBIEinlesen &importDialog);

// Colours the current cell of a grid as chosen (dark blue, white text) or plain.
void markCurrentCell(FlexGrid &grid, bool chosen);
