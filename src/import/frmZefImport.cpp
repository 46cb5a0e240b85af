#include "import/frmZefImport.h"

// stub: text import part 2 builds the dialog
frmZefImport::frmZefImport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZefImport"));
    setWindowTitle(QStringLiteral("Dateiimport Textdatei"));
}
