#pragma once

// "Dateiimport Textdatei": imports fields from two delimited text files that users prepare, the tree
// file (one calipering of one tree in one survey per line) and the field file (one field and its plot
// area per line). The user picks a folder, the two files, the separator and the units; each file is read
// into a grid, and "&Import starten" writes what the grids show into the project database.
//
// Opened modally by the department import dialog (its option "TXT-Daten"), with that dialog as parent:
// "Abbrechen" clears the option there, "&End" leaves it set.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class DataGrid;
class OptionArray;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ComboBox;
class TextBox;

class frmZefImport : public QDialog
{
    Q_OBJECT
public:
    // Builds the dialog and loads it (Form_Load); see loaded().
    explicit frmZefImport(QWidget *parent = nullptr);

    // False when loading failed (the databases could not be opened): the dialog is not to be shown.
    bool loaded() const { return m_loaded; }

    // Opens the databases (unloading the dialog when that fails) and places the dialog on the screen.
    void Form_Load();
    // Chooses the source folder and lists its .txt files; both grids then show the last one listed.
    void pbtDir_Click();
    void cbxFeld_Click();
    void cbxBaum_Click();
    // A new separator rereads both files.
    void optTrenn_Click(std::int16_t Index);
    // The units only change the column captions; their values are taken when the import starts.
    void optEinheit_Click(std::int16_t Index);
    void optEinheitFG_Click(std::int16_t Index);
    // The import run: fields, then tree lines, then species rows and diameter ranges, as one unit.
    void pbtImportStart_Click();
    void pbtAbbrechen_Click();
    void pbtEnde_Click();
    // Reads the tree file into sdgTabelle (enabling the import when it has lines), the field file into
    // sdgFeld.
    void ZeigeBaumTxtDaten();
    void ZeigeFeldTxtdaten();

    // The grids' captions.
    QString sdgFeldCaption() const;
    QString sdgTabelleCaption() const;

    QLabel *lblTextQuelle;
    TextBox *txtTextQuelle;
    QPushButton *pbtDir;
    QLabel *lblFeld;
    ComboBox *cbxFeld;
    QLabel *lblBaum;
    ComboBox *cbxBaum;
    QGroupBox *FrameTrenn;
    OptionArray *optTrenn; // 0 "Tabstopp", 1 "Semikolon", 2 "Leerzeichen", 3 "sonst."
    TextBox *txtSonstiges;
    QGroupBox *FrameEinheit;
    OptionArray *optEinheit; // 0 "[cm]", 1 "[mm]"
    QGroupBox *FrameEinheitFG;
    OptionArray *optEinheitFG; // 0 "[m ²]", 1 "[ha]"
    QGroupBox *FrameFeld;
    DataGrid *sdgFeld;
    QGroupBox *FrameTabelle;
    DataGrid *sdgTabelle;
    QPushButton *pbtImportStart;
    QPushButton *pbtAbbrechen;
    QPushButton *pbtEnde;

    QString sFeldDatei;
    QString sBaumDatei;
    // Lines of the files last read, counted in 32 bits: a tree file easily holds more than 32767.
    std::int32_t nFeld = 0;
    std::int32_t nBaum = 0;
    // Units of the last run: 10 for diameters in cm, 1 in mm; 10000 for areas in m², 1 in ha.
    std::int16_t nDFaktor = 10;
    std::int16_t nFGDivisor = 10000;

private:
    // Empties the grid and reads the file into it, split at the chosen separator; the number of lines,
    // nothing when the file does not exist.
    std::optional<std::int32_t> readIntoGrid(const QString &path, DataGrid *grid);
    // The separator of the chosen option.
    QString separator() const;

    bool m_loaded = false;
};
