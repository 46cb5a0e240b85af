#pragma once

// "Datei speichern unter": writes the result shown (structure-analysis chart data, equilibrium-curve
// table or harvest-plan table) as a text report. The user picks a folder, types a name and chooses the
// current survey or forecast period or all of them; the report writer TextExport writes the file.
// The main window sets the frame's caption and copies the shown table before it shows the dialog
// modally (openSaveDialog).
#include <QDialog>
#include <QString>
#include <cstdint>

class ComboBox;
class DriveList;
class FileList;
class FolderList;
class OptionArray;
class QGroupBox;
class QLabel;
class QPushButton;
class TextBox;

// The members of OptAufnahme: "Aktuelle" (the survey or period shown), "Alle".
namespace surveyChoiceOption {
enum Index : std::int16_t { Current = 1, All = 2 };
}

class FrmSpeichern : public QDialog
{
    Q_OBJECT
public:
    // Loading the dialog runs Form_Load.
    explicit FrmSpeichern(QWidget *parent = nullptr);

    // ---- Handlers --------------------------------------------------------------------------------
    // Centres the dialog on the screen, opens the folder of the last report (the home folder before the
    // first) and shows the type ".txt".
    void Form_Load();
    void Drive1_Change();
    // The box at the top, the folder's path and its reports follow the folder list.
    void Dir1_Change();
    void OptAufnahme_Click(std::int16_t Index);
    // Builds the path, refuses a folder that is not there, asks before replacing a file and writes the
    // report; confirms, remembers the folder and closes only when the report was written.
    void CommSave_Click();
    // Closes without writing.
    void Command2_Click();
    // Handlers of controls the dialog does not have; nothing raises them.
    void Command1_Click();
    void Combo1_Change();

    // The report's path: the name in the folder (an absolute path as it is), with ".txt" added unless
    // the name ends in exactly ".txt".
    static QString reportPath(const QString &folder, const QString &name);

    // What the last save handed to the report writer.
    const QString &dateiPfad() const { return sDateiPfad; }
    std::int16_t aufnWahl() const { return iAufnWahl; }
    bool unloaded() const { return m_unloaded; }

    // ---- Controls ----------------------------------------------------------------------------------
    QGroupBox *FramAufnahme;
    OptionArray *OptAufnahme; // 1 "Aktuelle", 2 "Alle"
    QLabel *Label1;
    TextBox *TxtFilename;
    QLabel *Label2;
    ComboBox *CombType;
    DriveList *Drive1; // shows the folder of Dir1; "/" and the home folder to pick
    QLabel *folderPath; // the folder a bare name goes to
    FolderList *Dir1;
    FileList *folderFiles; // its ".txt" files
    QPushButton *CommSave;
    QPushButton *Command2;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void unload();

    QString sDateiPfad;
    std::int16_t iAufnWahl = 0;
    bool m_unloaded = false;
};

// Loads the save dialog with the frame caption and shows it modally; it is unloaded when it closes.
void openSaveDialog(QWidget *parent, const QString &frameCaption);
