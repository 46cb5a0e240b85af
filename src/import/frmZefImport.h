#pragma once

// "Dateiimport Textdatei": the text import of tree and field files.
#include <QDialog>

// stub: text import part 2 builds the dialog
// Created by the department import dialog with itself as parent; this stand-in closes at once.
class frmZefImport : public QDialog
{
    Q_OBJECT
public:
    explicit frmZefImport(QWidget *parent = nullptr);
    int exec() override { return QDialog::Rejected; }
};
