#pragma once

// The species-group dialog of the inventory import.
#include <QDialog>

class FrmdbBIEinlesen;

// stub: company inventory part 4 builds the species-group dialog
class FrmBAGMain : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBAGMain(FrmdbBIEinlesen &importDialog);
    // True when loading refused the inventory; the dialog is then not shown.
    bool refused() const { return false; }
};

// stub: company inventory part 4 builds it
// Refills the group grid and the group list of the import dialog.
void BArtGrpGridFill(FrmdbBIEinlesen &importDialog);
