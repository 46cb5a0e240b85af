#pragma once

// The field selection dialog "Datenauswahl": the user picks a field of the project database, ticks
// its main and secondary species and presses OK; the dialog then makes this field the open field of
// the program (gBestand, the run settings, the working database). Volume tables are bound to the
// chosen species automatically; the height-data checks set gProgSet.bHoehenDat.
//
// There is one dialog object. Its field record keeps its contents from one showing to the next; the
// controls start empty at every showing (Form_Load).
#include "database/ModdbManag.h"
#include "foundation/ModGlobaldefinition.h"

#include <QDialog>
#include <array>
#include <cstdint>

class CheckedListBox;
class ComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmFeldAusWahl : public QDialog, public FieldListDialog
{
    Q_OBJECT
public:
    explicit FrmFeldAusWahl(QWidget *parent = nullptr);

    // Loads the dialog (Form_Load) unless it is shown already, and shows it: modal through the dialog
    // service (returns when it closes) or modeless. A dialog already shown comes to the front.
    enum class ShowMode { Modeless, Modal };
    void showDialog(ShowMode mode);

    // ---- Handlers ------------------------------------------------------------------------------
    // Places the dialog, empties its controls and lists the fields of the project database.
    void Form_Load();
    // Takes over the field shown in sdcVFL: resets the record, fills the species lists, reads the
    // surveys and shows the data source. Runs every time the list closes.
    void sdcVFL_CloseUp();
    // Shows the data source of the record's field in TxtDatQuelle(1) and (2).
    void DatQuelleGet();
    // Typed keys are dropped: a field is only chosen from the list.
    void sdcVFL_KeyPress(std::int16_t &KeyAscii);
    // Opens the field.
    void CommOK_Click();
    // Resets the record and closes the dialog.
    void CommCancel_Click();

    // ---- Species, volume tables and surveys ----------------------------------------------------
    // Both lists get the species of the record's field, ascending, unticked.
    void InitsdcBart();
    // The surveys of the record's field into nAufn and AufnDatum (ascending; at most 30 dates are
    // stored, nAufn keeps the number of surveys).
    void InitsdcAufnahme();
    // Keeps lbxNebenArt free of the ticked main species.
    void lbxHauptArt_ItemCheck(std::int16_t Index);
    void lbxHauptArt_KeyPress(std::int16_t &KeyAscii);
    void lbxNebenArt_KeyPress(std::int16_t &KeyAscii);
    // nBArtCount, then MSTBArtIndbZEFCheck.
    void dbMSTCheck();
    // Rebuilds the species entries of the record from the ticks, with empty table names and clear flags.
    void nBArtCount();
    // Binds to every chosen species the first volume table of its key (ignoring case) in the project
    // database, in the order of species key and table name.
    void MSTBArtIndbZEFCheck();
    // Binds the table to the first unbound main (HBArtInCheck) or secondary (NBArtInCheck) species with
    // that key, ignoring case.
    void HBArtInCheck(const QString &sBArt, const QString &sMSTName);
    void NBArtInCheck(const QString &sBArt, const QString &sMSTName);

    // FieldListDialog: the field list sdcVFL.
    void sdcVFLRemoveAll() override;
    void sdcVFLAddItem(const QString &key) override;

    // The dialog's field record, assigned whole to gBestand by OK.
    Bestand xBestand;
    // Set when the volume-table view has been opened: OK then keeps the tables chosen there and skips
    // the automatic binding.
    std::int16_t volumeTableView = 0;

    // ---- Controls --------------------------------------------------------------------------------
    QLabel *LblFeld;
    ComboBox *sdcVFL;
    QLabel *LblHauptArt;
    CheckedListBox *lbxHauptArt;
    QLabel *LblNebenArt;
    CheckedListBox *lbxNebenArt;
    QLabel *LblDatQuelle;
    // TxtDatQuelle(1) the data-source code, TxtDatQuelle(2) its text.
    QLineEdit *TxtDatQuelle(int index) const;
    QPushButton *CommOK;
    QPushButton *CommCancel;

private:
    // BestandInit on the record.
    void resetRecord();
    // The checks of OK that come before anything is changed; false (after a message) when OK must stop.
    bool withinLimits();
    std::array<QLineEdit *, 2> m_txtDatQuelle;
};

// ---- Height-data checks (they read gBestand; no trap: a database error reaches the caller) --------

// 0 when the field has a height measurement of a tree calipered in the same survey, 1 when it has none.
void dbJQhdDatCheck(std::int16_t &iResult);
// 0 when the field has a height-curve parameter row with all three parameters non-zero, 1 when not.
void dbJQhkParameterCheck(std::int16_t &iResult);
// For a company inventory: warns for every chosen species group with fewer than 20 trees measured for
// both diameter and height, and gives the number of such groups.
void dbBIhdDatCheck(std::int16_t &iResult);
