#include "inventory/FrmdbBIEinlesen.h"

// stub: company inventory part 3a builds the dialog
FrmdbBIEinlesen::FrmdbBIEinlesen(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmdbBIEinlesen"));
    setWindowTitle(QStringLiteral("BI-Daten Einlesen"));
}
