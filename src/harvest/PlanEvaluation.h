#pragma once

// The records and computations behind the plan evaluation window: the stored plan as the window shows
// and edits it (one display record per forecast period and species), the text table of the shown
// period, the read-back of edited harvests with their check against the stems before the harvest, and
// the re-projection of the shown period from the period before it with the coefficients the plan was
// made with. The window (FrmBenutzerNTZEvaluate) adds the grid, the chart and the buttons.
//
// The shown forecast period is giPrognAktuell. Table texts are numbers with "." as the decimal point
// whatever the locale (the grid's key filter admits only the point) and are read back so.
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class PlanEvaluation
{
public:
    virtual ~PlanEvaluation() = default;

    // The plan as shown and edited (forecast period 0 to nPrognose, species 0 to nBArt), loaded from
    // table Nutzung.
    VbArray2<ldbNTZ> NTZEvalTab;
    // The working copy of the re-projection (same indexing); what Save stores. Unallocated until the
    // first evaluation or change of period.
    VbArray2<Nutzung> NTZEvalDat;
    // Rows of the table of the shown period.
    std::int16_t nTblZeilen = 0;
    // The table of the shown period: TblDat(column 0 to 7, row 0 to nTblZeilen), row 0 empty.
    VbArray2<QString> TblDat;

    // Loads the stored plan unless the window holds it already, then fills the chart series of the
    // shown period from the all-species records.
    void NTZEvalDatGet();
    // The table of the shown period: rows numbered by species, then class.
    void TblEingabe();

    // Takes the harvest texts of the grid (column 6 of rows 1, 2, ...) into the table, an empty text as
    // "0", and checks every row; ErrIn above 0 when the user refused a correction or a text is no number.
    void NTZAktualisieren(const QStringList &harvestTexts, std::int16_t &ErrIn);
    // Checks the harvest of table row idat (species iBArt, class iSt) against the stems before the harvest.
    void NutzungCheck(std::int16_t &iBArt, std::int16_t &idat, std::int16_t &iSt, std::int16_t &ErrIn);
    // A new working copy with the records of periods 1 to the shown one.
    void NTZDatChange();
    // Re-projects the shown period of every species in the working copy.
    void NTZEvaluate();
    // Rebuilds the working record of period iProg from the projection of the period before (from 2 on):
    // two classes more, the field's midpoints, and the projected stems as the stems before the harvest.
    void FnNTZProgDatGet(std::int16_t iProg, std::int16_t iBArt);
    // Copies the re-projected shown period back into the display records (ingrowth in class 1 only);
    // their class counts stay.
    void NTZDatReChange();

    // What a save did.
    enum class SaveResult { Stored, NothingToStore, Failed };
    // Stores the edited plan: every later period is re-projected in turn from the edits (a harvest above
    // its re-projected stems cut to them), then the working copy replaces table Nutzung. Without an
    // evaluation there is nothing to store and the table stays as it is. The shown period stays.
    SaveResult saveEditedPlan();

    // True when the working copy has been made.
    bool hasWorkingCopy() const { return NTZEvalDat.isAllocated(); }

    // A number as the table holds it: "." as the decimal point, no exponent, as short as it reads back.
    static QString tableNumber(double value);
    // A table text read back, a harvest as typed too (a comma or a point as the decimal separator);
    // nothing for a text that is no number.
    static std::optional<double> tableValue(const QString &text);

protected:
    // The steps of an evaluation for period p (the shown one, or a later one while saving).
    bool changeData(std::int16_t p);
    bool evaluatePeriod(std::int16_t p, bool capHarvests);
    bool reChangeData(std::int16_t p);
};
