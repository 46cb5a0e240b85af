#include "inventory/FrmdbBIWET.h"

#include "inventory/FrmdbBIEinlesen.h"

// stub: company inventory part 3b builds the strata dialog
FrmdbBIWET::FrmdbBIWET(FrmdbBIEinlesen &importDialog)
    : QDialog(&importDialog)
{
    setObjectName(QStringLiteral("FrmdbBIWET"));
    setWindowTitle(QStringLiteral("WET-BHT-Typen"));
}
