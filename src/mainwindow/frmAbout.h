#pragma once

// The about box: the program's name, version, developer and rights notice, and a button that starts
// the system information program where the system has one. Shown modeless from the menu "Info".
#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Centres the box on the screen and sets its caption.
    void Form_Load();
    void CmdOK_Click();
    void cmdSysInfo_Click();

    // Starts the system information program named in the registry, or says that there is none.
    void StartSysInfo();
    // Reads a value of the registry into KeyVal; false (and KeyVal empty) when it cannot be read.
    bool GetKeyValue(std::int32_t KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal);

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QLabel *lblDisclaimer;
    std::array<QFrame *, 2> Line1;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

protected:
    // Escape presses OK.
    void keyPressEvent(QKeyEvent *event) override;
};

// The rights notice shared by the about box and the background window.
QString zefDisclaimerText();
// The product acronym followed by the version number.
QString zefTitleWithVersion();
