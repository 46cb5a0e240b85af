#pragma once

// "zum Programm Rozezeduz ": prepares the hand-off of one stand to an external timber-harvest program.
// The user picks a stand collective (before or after the intervention, or the harvests) and, for a
// user-chosen collective, one of the ages stored for the stand; then finds the program's file with the
// drive, folder and file lists. The window checks the stand number and the file and records the
// accepted program in gHolzernteProg. It starts nothing: no program of this kind runs on Linux.
//
// The window works on gHarvestHandOff, which outlives it. A hidden window keeps its values and shows
// them again; an unloaded one loads afresh and selects the stored collective again.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class DataCombo;
class DriveList;
class FileList;
class FolderList;
class OptionArray;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The members of OptBHDKollektiv: per collective a fixed choice and one whose age the user picks in the
// collective's combo (the even indexes; combo index / 2).
namespace collectiveOption {
enum Index : std::int16_t {
    StartDistribution = 1, // "Startverteilung" of the stand before intervention
    ChosenBefore = 2,
    LastStand = 3, // "Letzter Bestand" after intervention
    ChosenAfter = 4,
    AllHarvests = 5, // "Alle Nutzungen"
    ChosenHarvest = 6,
};
}

class FrmHolzernte : public QDialog
{
    Q_OBJECT
public:
    // Loading the window runs Form_Load.
    explicit FrmHolzernte(QWidget *parent = nullptr);

    // Shows the loaded hand-off window modeless, loading it first when none is loaded; a hidden one
    // comes back with its values.
    static FrmHolzernte *showModeless(QWidget *parent);

    // ---- Handlers --------------------------------------------------------------------------------
    // Selects the stored collective (which fills its ages) and places the window; errors are ignored.
    void Form_Load();
    void OptBHDKollektiv_Click(std::int16_t Index);
    // Lists the ages of the stand in the combo of the chosen user-selectable collective.
    void BHDDfAlterGet();
    void sdcHZ_CloseUp(std::int16_t Index);
    void Drive1_Change();
    void Dir1_Change();
    // Checks the stand number and the chosen file; on success records the program and hides the window.
    void CommOK_Click();
    // Hands back no confirmation and unloads the window.
    void CommAbbrech_Click();

    // The last three characters of the text (the whole text when it is shorter).
    static QString StringEXE(const QString &text);
    // Shows the window modally and returns its tag text when it closes.
    QString DirName();

    bool unloaded() const { return m_unloaded; }

    // ---- Controls ----------------------------------------------------------------------------------
    QLabel *Label1; // "Bestandskollektiv"
    QGroupBox *Frame1;
    QGroupBox *FrmeHolzErnte;
    std::array<QLabel *, 3> LblHZ; // indexes 0 to 2
    OptionArray *OptBHDKollektiv; // 1 to 6
    std::array<DataCombo *, 3> sdcHZ; // indexes 1 to 3 at positions 0 to 2
    DriveList *Drive1;
    FolderList *Dir1;
    FileList *File1;
    QPushButton *CommOK;
    QPushButton *CommAbbrech;
    std::array<QFrame *, 3> lines; // Line2 to Line4

protected:
    // Closing the window unloads it; Escape closes it too.
    void closeEvent(QCloseEvent *event) override;
    void reject() override { close(); }

private:
    DataCombo &combo(int index) const;
    void unload();

    QString m_tag;
    bool m_modal = false;
    bool m_unloaded = false;
};
