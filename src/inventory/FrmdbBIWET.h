#pragma once

// "WET-BHT-Typen": the strata dialog of the inventory import.
#include <QDialog>

class FrmdbBIEinlesen;

// stub: company inventory part 3b builds the strata dialog
class FrmdbBIWET : public QDialog
{
    Q_OBJECT
public:
    explicit FrmdbBIWET(FrmdbBIEinlesen &importDialog);
};
