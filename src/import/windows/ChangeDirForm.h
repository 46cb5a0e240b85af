#pragma once

// "Verzeichnis auswählen": the folder chooser of the text import. One window for the whole program,
// loaded on first use and never unloaded: "OK" and "Abbrechen" hide it, and the next DirName shows it
// again at the drive and folder last shown.
#include <QDialog>
#include <QString>

class DriveList;
class FolderList;
class QPushButton;

class ChangeDirForm : public QDialog
{
    Q_OBJECT
public:
    // The program's folder chooser (created and loaded on first use).
    static ChangeDirForm &instance();

    // Shows the chooser modally, at `startFolder` when that is a folder (else where it was last); the
    // chosen folder, or empty when the user cancelled or closed it.
    QString DirName(const QString &startFolder = {});

    // The folder list starts in the home folder, the drive list at the drive holding it.
    void Form_Load();
    // The folder list follows the chosen drive.
    void Drive1_Change();
    // "OK": the highlighted folder (the open one when none is highlighted) becomes the result.
    void Command1_Click();
    // "Abbrechen": no result.
    void Command2_Click();
    // "Neues Verzeichnis": asks for a name and makes the folder under the highlighted one.
    void Command3_Click();

    // The drives of Linux: the root "/" and the home folder.
    DriveList *Drive1;
    FolderList *Dir1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;

private:
    explicit ChangeDirForm(QWidget *parent = nullptr);

    QString m_result;
};

// The path of name inside folder, with one "/" between ("/" + "Test" is "/Test").
QString joinFolderPath(const QString &folder, const QString &name);
