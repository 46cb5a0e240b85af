#pragma once

// "Daten löschen": deletes whole fields from the project database together with their
// company-inventory rows. The user gathers fields from the field list into lbxFeld, confirms the
// ticked ones into lbxOK and deletes the confirmed fields in one step. When the open field is among them,
// no field is open afterwards, as at a start without one.
#include "database/ModdbManag.h"
#include "platform/Arrays.h"

#include <QDialog>

class CheckedListBox;
class ComboBox;
class QLabel;
class QPushButton;

class FrmEntfernen : public QDialog, public FieldListDialog
{
    Q_OBJECT
public:
    // Builds the dialog and loads it (Form_Load).
    explicit FrmEntfernen(QWidget *parent = nullptr);

    // Centres the dialog on the screen, disables "&Löschen", fills the field list.
    void Form_Load();
    void sdcVFL_CloseUp();
    // Adds the chosen field to lbxFeld, ticked, unless it is there; the other entries keep their ticks.
    void vflCheck();
    void CommBestaetigen_Click();
    // The ticked entries of lbxFeld into the confirmed-field list and lbxOK.
    void FeldWahlCheck();
    // Deletes every confirmed field; afterwards the lists hold only fields the database still holds.
    void CommEntfernen_Click();
    void Command3_Click();

    // FieldListDialog: the field list.
    void sdcVFLRemoveAll() override;
    void sdcVFLAddItem(const QString &key) override;

    QLabel *lblVFL;
    ComboBox *sdcVFL;
    QLabel *lblFeld;
    CheckedListBox *lbxFeld;
    QLabel *lblOK;
    CheckedListBox *lbxOK;
    QPushButton *CommBestaetigen;
    QPushButton *CommEntfernen;
    QPushButton *Command3;

    // The confirmed fields, in the order of lbxOK, from 1 (resized at every confirmation).
    VbArray<QString> FeldWahl;

private:
    // After a deletion: lbxOK and FeldWahl keep only the confirmed fields still in the field list (those
    // whose deletion failed), ticked.
    void keepConfirmedFieldsStillStored();
};
