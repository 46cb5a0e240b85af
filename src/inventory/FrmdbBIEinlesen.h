#pragma once

// "BI-Daten Einlesen": the company-inventory import dialog.
#include <QDialog>

// stub: company inventory part 3a builds the dialog
// Created by the department import dialog (FrmdbAuswahl) with itself as parent: cancelling clears the
// option that opened it there (OptdbQuelle->setValue(1, false)). This stand-in closes at once.
class FrmdbBIEinlesen : public QDialog
{
    Q_OBJECT
public:
    explicit FrmdbBIEinlesen(QWidget *parent = nullptr);
    int exec() override { return QDialog::Rejected; }
};
