#pragma once

// The field selection dialog "Datenauswahl": the user picks a field of the project database, ticks
// its main and secondary species and presses OK; the dialog then makes this field the open field of
// the program (gBestand, the run settings, the working database). Volume tables are bound to the
// chosen species automatically; the height-data checks set gProgSet.bHoehenDat.
//
// There is one dialog object. Its field record keeps its contents from one showing to the next; the
// controls start empty at every showing (Form_Load).
#include "database/ModdbManag.h"
#include "foundation/StandRecords.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class CheckedListBox;
class Connection;
class ComboBox;
class DataGrid;
class FileList;
class FolderList;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class Recordset;
class Trap;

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

    // ---- Volume-table import ----------------------------------------------------------------------
    // Shows the file choice beside the dialog, starting in the program folder.
    void showVolumeTableFiles();
    // The folder list to the program folder and the file list to its ".txt" files.
    void xMSTpfadeSet();
    // Checks the chosen file: ierr 1 when no file is chosen, 2 when it does not exist, 3 when its format
    // is wrong; left as it was when the file is accepted. Shows the file's table in the summary grid.
    void xMSTCheck(std::int16_t &ierr);
    // Imports the accepted file into Massentafel, replacing a table of the same species and name after
    // asking; the deletion and every row form one unit.
    void xMSTGet();
    void FilexMST_DblClick();
    void PicOpen_Click();

    // ---- Volume-table view (no control of the dialog shows it) --------------------------------------
    // Sets the view flag and fills the grids of the view.
    void CommMST_Click();
    // The department database's tables into SSOldbGridMAT and the department list (marks cleared).
    void MSTBArtIndbJQ();
    // SSOldbGridMAT again, showing the marks of the department list.
    void ReMSTBArtdbJQ();
    // The project database's tables into SSOleDBMTBArtIn, giving each main species the first table of
    // its key.
    void MSTBArtIndbZEF();
    // SSOleDBMTBArtIn again, marking the tables bound to a main species.
    void MSTBArtChange();
    // The main species without a table into the species grid.
    void kMSTBArt(std::int16_t unused);
    // A click in the "Auswahl" column marks or unmarks a department table.
    void SSOldbGridMAT_Click();
    // A click in the "Ausgewählt" column binds or unbinds a project table for its main species.
    void SSOleDBMTBArtIn_Click();
    // The marked department tables, each one the project database already holds only when the user
    // agrees to replace it, become the collection list.
    void MSTBArtInCheck();
    // Names the main species without a table; iErr becomes 2 when there is one, else 0.
    void kAuswahlMST(std::int16_t &iErr);
    // Marks the first main species with that key (ignoring case) as bound.
    void MSTBArtSelect(const QString &sBArt);

    // One volume table of a list: species key, table name, and the mark of the department list.
    struct VolumeTableEntry
    {
        QString KeyBaumart;
        QString KeyMataName;
        std::int16_t mark = 0; // -1 marked
    };
    // The department list (entries 1 to departmentCount) and the collection list (1 to collectedCount;
    // entry 1 also names the table of the file last checked).
    std::int16_t departmentCount = 0;
    VbArray<VolumeTableEntry> departmentTables;
    std::int16_t collectedCount = 0;
    VbArray<VolumeTableEntry> collectedTables;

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

    // The file choice of the volume-table import, shown beside the dialog by its button.
    QPushButton *volumeTableFilesButton;
    QGroupBox *volumeTableFiles;
    FolderList *volumeTableFolder;
    FileList *FilexMST;
    QToolButton *PicOpen;
    DataGrid *volumeTableSummary; // species key, table name, smallest and largest diameter
    QProgressBar *volumeTableProgress;
    QPushButton *volumeTableImport; // enabled once the chosen file passed the check

    // The grids of the volume-table view, outside the dialog's layout.
    DataGrid *SSOleDBMTBArtIn; // 0 number, 1 species key, 2 table name, 3 "Ausgewählt"
    DataGrid *SSOldbGridMAT; // 0 number, 1 "Auswahl", 2 species key, 3 table name, 4 Dmin .. 7 Hmax
    DataGrid *speciesWithoutTable; // 0 number, 1 species key

private:
    // The record as the program's start has it, then BestandInit.
    void resetRecord();
    // The checks of OK that come before anything is changed; false (after a message) when OK must stop.
    bool withinLimits();
    // The department database's tables with their diameter and height ranges into SSOldbGridMAT, in the
    // steps of `trap`: `counted` (when given) learns the number of tables before the first row, `markOf`
    // gives the "Auswahl" text of table k (0-based).
    void listDepartmentTables(Trap &trap, const std::function<void(int)> &counted,
                              const std::function<QString(int, const QString &, const QString &)> &markOf);
    // The volume tables that `sql` lists (KeyBaumart, KeyMataName) into `grid`, in the steps of `trap`:
    // `counted` (when given) learns their number before the first row, `row` gives the cells of table k
    // (0-based) from its key, its name and its record.
    void listVolumeTables(
        Trap &trap, Connection &connection, const QString &sql, DataGrid *grid,
        const std::function<void(int)> &counted,
        const std::function<QStringList(int, const QString &, const QString &, const Recordset &)> &row);
    // The import is offered only for the file that the check accepted.
    void updateImportButton();
    // The path of the file chosen in the file list (empty when none).
    QString chosenVolumeTableFile() const;
    // The check's state: the accepted file and its number of lines.
    QString m_checkedFile;
    std::int32_t m_checkedLines = 0;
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
