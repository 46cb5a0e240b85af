#pragma once

// "Daten importieren": the door to the three sources of plot data. Option 0 "Vfl-Daten" copies plots
// of the department's plot database into the project database inside this window; options 1
// "BI-Daten" and 2 "TXT-Daten" open the company-inventory import (FrmdbBIEinlesen) and the text
// import (frmZefImport) as modal dialogs, created with this window as their parent: cancelling one
// clears the option that opened it (OptdbQuelle->setValue(index, false) on the parent).
//
// Each confirmed plot is imported in one unit on the project connection: replacing deletes the
// existing field and copies the plot in the same unit, so a failed copy keeps the old field.
#include "database/ModdbManag.h"
#include "database/ModdbManagImport.h"
#include "foundation/ImportRecords.h"
#include "platform/Arrays.h"

#include <QDialog>
#include <QProgressBar>
#include <cstdint>

class CheckedListBox;
class ComboBox;
class OptionArray;
class QGroupBox;
class QLabel;
class QPushButton;

// The import's progress bar: minimum, maximum and value kept as 32-bit floats (the import advances it
// by fractions), shown rounded.
class ImportProgressBar : public QProgressBar, public ImportProgress
{
    Q_OBJECT
public:
    explicit ImportProgressBar(QWidget *parent = nullptr);

    float minimum() const override { return m_minimum; }
    float maximum() const override { return m_maximum; }
    float value() const override { return m_value; }
    void setMinimum(float minimum);
    void setMaximum(float maximum);
    void setValue(float value) override;

private:
    void show();

    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_value = 0.0f;
};

// The members of OptdbQuelle: "Vfl-Daten" (the department's plots), "BI-Daten", "TXT-Daten".
namespace dataSourceOption {
enum Index : std::int16_t { DepartmentPlots = 0, CompanyInventory = 1, TextFiles = 2 };
}

class FrmdbAuswahl : public QDialog, public FieldListDialog
{
    Q_OBJECT
public:
    // Builds the window and loads it (Form_Load).
    explicit FrmdbAuswahl(QWidget *parent = nullptr);

    // ---- Handlers and window operations ----------------------------------------------------------
    // Places the window, reads the department's plot list, disables the two buttons of the frame. A
    // department database that is missing or cannot be read leaves the list empty and says why in the
    // frame; the other sources stay usable.
    void Form_Load();
    // Fills the window's plot list (sdcVFL) and this window's nFeldID and FeldIDListe from the
    // department's plot database. A missing or unreadable database raises its error naming the path.
    void dbJQFeldGet(FieldListDialog &FrmFenster);
    void sdcVFL_CloseUp();
    // Puts the chosen plot into lbxFeld unless it is there, ticks every entry, enables ComImport.
    void ItemCheck();
    // Adds the chosen plot as the last entry of lbxFeld, ticked.
    void FeldMarkieren();
    // The field keys of the project database into FeldZEFList(1 .. AnzZeilen); without rows both keep
    // their values. False when they could not be read (the error window has told the user).
    bool FeldlisteGet(VbArray<QString> &FeldZEFList, std::int16_t &AnzZeilen);
    // The ticked entries of lbxFeld into FeldWahl, FeldErsetzen and lbxOK, asking before replacing a
    // field of the project database (keys compared as the database compares them). False, with lbxOK
    // empty, when the confirmation could not be made: without the project's keys no plot can be told
    // from a field it would replace.
    bool FeldWahlCheck();
    void ComBestaetigen_Click();
    // Imports the confirmed plots.
    void ComImport_Click();
    void CommEnde_Click();
    void OptdbQuelle_Click(std::int16_t Index);

    // ---- FieldListDialog: the plot list -----------------------------------------------------------
    void sdcVFLRemoveAll() override;
    void sdcVFLAddItem(const QString &key) override;

    // ---- Controls ---------------------------------------------------------------------------------
    QGroupBox *FrameDatenquelle;
    OptionArray *OptdbQuelle; // 0 "Vfl-Daten", 1 "BI-Daten", 2 "TXT-Daten"
    QGroupBox *FramedbJQ;
    ComboBox *sdcVFL;
    QLabel *lblFeld;
    CheckedListBox *lbxFeld;
    // lbxOK, its label and ComBestaetigen lie beyond the frame's right edge: not visible.
    QLabel *lblOK;
    CheckedListBox *lbxOK;
    QPushButton *ComBestaetigen;
    QPushButton *ComImport;
    ImportProgressBar *PrgBarImport;
    QPushButton *CommEnde;
    // In place of the plot list when the department's database cannot be read: which file was looked
    // for, what keeps it from being read and where the settings name it.
    QLabel *departmentNote;
    // Below the frame: the department's plots the list does not offer (without a name, or of a key listed
    // for another plot); hidden when it offers every plot.
    QLabel *unlistedNote;

    // ---- Window variables ---------------------------------------------------------------------------
    std::int16_t nFeldID = 0; // rows of the department's plot list
    VbArray<FeldIDSatz> FeldIDListe; // (0 to nFeldID): entry r + 1 holds row r
    VbArray<QString> FeldWahl; // (0 to entries of lbxFeld): the confirmed plots from 1
    VbArray<QString> FeldErsetzen; // the same bounds: the key of the field replaced, as stored, else ""
    // The department's plots without a name (VflName Null), by their number: no key can be formed for
    // them, so they are not listed; unlistedNote names them.
    QList<std::int32_t> unnamedPlots;
    // The department's plots whose key a plot listed before them has already (the same name and number,
    // or names that differ only in case): a key holds one field, so only the first plot is listed;
    // unlistedNote names the others, and an import of the key names them among the plots not imported,
    // with the plot that has their key.
    struct SharedKey
    {
        std::int32_t plot;
        QString name;
        std::int32_t listed; // the plot listed under the key
    };
    QList<SharedKey> sharedKeyPlots;

private:
    // Names in unlistedNote the plots of unnamedPlots and sharedKeyPlots, or hides it.
    void showUnlistedPlots();
    // How the import of one confirmed plot ended.
    enum class PlotOutcome {
        Imported,
        Refused, // its data: `refusal` says why, the user has not been told yet
        Failed // the user has been told (an error window, a failed existence test or deletion)
    };
    // One confirmed plot in one unit: the replaced field deleted and the plot copied, without its rows
    // that name nothing of it; the rows it names are in `named`. A refused plot leaves the project as it was.
    PlotOutcome importPlot(int k, Connection &cnnZEF, QString &refusal, std::vector<NamedRow> &named);
};
