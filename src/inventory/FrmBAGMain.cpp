#include "inventory/FrmBAGMain.h"

#include "inventory/FrmdbBIEinlesen.h"

// stub: company inventory part 4 builds the species-group dialog
FrmBAGMain::FrmBAGMain(FrmdbBIEinlesen &importDialog)
    : QDialog(&importDialog)
{
    setObjectName(QStringLiteral("FrmBAGMain"));
}

// stub: company inventory part 4 builds it
void BArtGrpGridFill(FrmdbBIEinlesen &)
{ }
