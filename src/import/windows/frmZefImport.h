#pragma once

// "Dateiimport Textdatei": imports fields from two delimited text files that users prepare, the tree
// file (one calipering of one tree in one survey per line) and the field file (one field and its plot
// area per line). The user picks a folder (with the chooser, or typed into the folder box and confirmed
// with Return), the two files, the separator and the units; each file is read once into a compact table
// that its grid shows, and "&Import starten" writes the two tables into the project database: all lines,
// or, when one is refused, nothing.
//
// Opened modally by the department import dialog (its option "TXT-Daten"), with that dialog as parent:
// "Abbrechen" clears the option there, "&End" leaves it set.
#include "import/TextImportFiles.h"

#include <QDialog>
#include <QString>
#include <QTableView>
#include <cstdint>
#include <optional>

class OptionArray;
class QGroupBox;
class QLabel;
class QPushButton;
class ComboBox;
class TextBox;

// A read-only grid of a text file's lines under the given column captions, one row per line, the rows
// numbered from 1 as the import's messages count lines. The table it shows belongs to the caller.
class TextFileGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TextFileGrid(QWidget *parent = nullptr);

    void setColumnCaptions(const QStringList &captions);
    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString &caption);
    QStringList columnCaptions() const;
    // Shows the table (nullptr: no rows); call again after the table changed.
    void showTable(const TextFileTable *table);
    int rows() const;
    QString cellText(int row, int column) const;

private:
    class Model;
    Model *m_model;
};

// The members of the option arrays of the text import.
namespace separatorOption { // optTrenn: "Tabstopp", "Semikolon", "Leerzeichen", "sonst." (typed)
enum Index : std::int16_t { Tab = 0, Semicolon = 1, Blank = 2, Other = 3 };
}
namespace diameterUnitOption { // optEinheit: "[cm]", "[mm]"
enum Index : std::int16_t { Centimetre = 0, Millimetre = 1 };
}
namespace areaUnitOption { // optEinheitFG: "[m ²]", "[ha]"
enum Index : std::int16_t { SquareMetre = 0, Hectare = 1 };
}

class frmZefImport : public QDialog
{
    Q_OBJECT
public:
    // Builds the dialog and loads it (Form_Load); see loaded().
    explicit frmZefImport(QWidget *parent = nullptr);

    // False when loading failed (the project database cannot be written): the dialog is not to be shown.
    bool loaded() const { return m_loaded; }

    // Checks that the project database can be written (unloading the dialog when not) and places the
    // dialog on the screen.
    void Form_Load();
    // Chooses the source folder with the chooser, which opens at the folder shown; cancelling it keeps
    // everything as it was.
    void pbtDir_Click();
    // Return in the folder box takes the folder typed there.
    void txtTextQuelle_Return();
    // Picking a file of a list shows it in its grid.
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
    // Reads the tree file into sdgTabelle, the field file into sdgFeld. A file that is not read (a line too
    // long, or left in its progress window) is shown in neither and no longer chosen in its list.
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
    TextFileGrid *sdgFeld;
    QGroupBox *FrameTabelle;
    TextFileGrid *sdgTabelle;
    QPushButton *pbtImportStart;
    QPushButton *pbtAbbrechen;
    QPushButton *pbtEnde;

    // The chosen files, empty while none is chosen in its list.
    QString sFeldDatei;
    QString sBaumDatei;
    // Lines of the files shown: a tree file easily holds more than 32767.
    qsizetype nFeld = 0;
    qsizetype nBaum = 0;
    // Units of the last run: 10 for diameters in cm, 1 in mm; 10000 for areas in m², 1 in ha.
    std::int16_t nDFaktor = 10;
    std::int16_t nFGDivisor = 10000;

private:
    // Makes the folder the source: lists its .txt files, none chosen, both grids empty. A path that is no
    // folder is refused with a message and the folder shown before stays.
    void takeFolder(const QString &path);
    // How reading a file into its grid ended: the file does not exist, it is shown, or it was not read (a
    // line too long, which a message names, or the user left its progress window).
    enum class FileRead { Missing, Shown, NotRead };
    // Empties the table and reads the file into it, split at the chosen separator, the grid showing it when
    // it was read. A file that cannot be read raises its error.
    FileRead readIntoGrid(const QString &path, TextFileTable &table, TextFileGrid *grid);
    // The separator of the chosen option.
    QString separator() const;
    // "&Import starten" is enabled while a field file and a tree file with lines are shown.
    void updateImportButton();

    bool m_loaded = false;
    QString m_folder; // the source folder taken
    TextFileTable m_fieldTable {fieldFileFields};
    TextFileTable m_treeTable {treeFileFields};
};
