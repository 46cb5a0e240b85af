#include "charts/ComparisonSeries.h"

#include "evaluation/CurveClassData.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "inventory/InventoryStandTables.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("ComparisonSeries");

// Converts the counts of record (i, s) per hectare (when asked and the survey has an area) and adds
// them to nNb in the curve view's quantity: as stems, or as volumes of `volumeSpecies`; with no quantity
// chosen nothing, as the view then shows no values. Both are written only when every class went through,
// so that repeating the pass after an error adds nothing twice.
void addComparison(int i, int s, VbArray2<Aufnahme> &records, FixedArray<double, maxClasses> &nNb,
                   int volumeSpecies)
{
    Aufnahme r = records(i, s);
    FixedArray<double, maxClasses> sum = nNb;
    const double area = gBestand.Feldgroesse(i);
    for (int k = 1; k <= r.nStuf; ++k) {
        if (area > 0.0 && gProgSet.bxInHektar != vbFalse)
            r.nBHDvDf(k) = CInt(r.nBHDvDf(k) / area);
        switch (gPlanParameter.PlwGroesse) {
        case curveQuantity::TreeCount:
            sum(k) += r.nBHDvDf(k);
            break;
        case curveQuantity::Volume:
            sum(k) += r.nBHDvDf(k) * gBArtVolDat(volumeSpecies).vStuf(k);
            break;
        case curveQuantity::None:
            break;
        }
    }
    records(i, s) = r;
    nNb = sum;
}

// The second species list, loaded survey by survey and summed into the records of the first species.
void addSecondList(Trap &trap, VbArray2<Aufnahme> &records, VbArray2<ldbPlw> &sPlwk)
{
    const std::int16_t nAufn = gBestand.nAufn;
    VbArray<baum> trees;
    for (std::int16_t i = 1; i <= nAufn; ++i) {
        for (std::int16_t s = 1; s <= gBestand.nBArt2; ++s) {
            const bool passOk = trap.run({
                [&] {
                    // Loaded afresh, so that a repeated load counts its trees once.
                    records(i, s) = Aufnahme {};
                    switch (gProgSet.AufnahmeStatus) {
                    case surveyKind::PlotSurveys:
                        xBaumNBGet(i, s, gBestand.KeyBArt2(s), trees, records);
                        znStrichlistGet(i, s, records);
                        FnsKluppStrichlistSet(i, s, records);
                        break;
                    case surveyKind::CompanyInventory:
                        if (i == nAufn) {
                            // The builder fills the last survey alone and lowers the index it is given.
                            std::int16_t group = CInt(double(gBestand.nBArt) + s);
                            BIBestandsDatGet(group, records);
                        }
                        break;
                    case surveyKind::None:
                        break;
                    }
                },
                [&] { addComparison(i, s, records, sPlwk(i, 1).nNb, 1); },
            });
            if (!passOk)
                return;
        }
    }
}

// The trees that left each species (surveys of single trees only), loaded for every survey, then added per
// species.
void addLeavingTrees(Trap &trap, VbArray2<Aufnahme> &records, VbArray2<ldbPlw> &sPlwk)
{
    const bool singleTrees = surveyKind::holdsSingleTrees(gProgSet.AufnahmeStatus);
    const std::int16_t nAufn = gBestand.nAufn;
    // Leaving trees of the period that ends at survey i (other reasons count into survey i - 1).
    for (std::int16_t i = 2; singleTrees && i <= nAufn; ++i)
        for (std::int16_t s = 1; s <= gBestand.nBArt; ++s)
            if (!trap.step([&] { FnAusScheidenDatGet(i, s, records); }))
                return;
    for (int i = 1; i <= nAufn; ++i)
        for (int s = 1; s <= gBestand.nBArt; ++s)
            if (!trap.step([&] { addComparison(i, s, records, sPlwk(i, s).nNb, s); }))
                return;
}

} // namespace

void FnNbBArtDatGet(VbArray2<ldbPlw> &sPlwk)
{
    Trap trap(moduleName, QStringLiteral("FnNbBArtDatGet"),
              QStringLiteral("[ComparisonSeries] Public Sub FnNbBArtDatGet(sPlwk() As ldbPlw)"));
    const comparisonSeries::Series comparison = gPlanParameter.iPlwVergleich;
    const std::int16_t nAufn = gBestand.nAufn;
    VbArray2<Aufnahme> records;
    bool done = false;
    const bool ok = trap.run({
        [&] {
            if (nAufn == 0)
                done = true;
            else
                gProgSet.BIDatArt = standTableList::SecondList;
        },
        [&] {
            if (done)
                return;
            switch (comparison) {
            case comparisonSeries::SecondarySpecies:
                if (gBestand.nBArt2 > 0)
                    records.ReDim(0, nAufn, 0, gBestand.nBArt2);
                else
                    done = true;
                break;
            case comparisonSeries::LeavingTrees:
                records.ReDim(0, nAufn, 0, gBestand.nBArt);
                break;
            case comparisonSeries::None:
                done = true;
                break;
            }
        },
    });
    if (!ok || done)
        return;

    switch (comparison) {
    case comparisonSeries::SecondarySpecies:
        addSecondList(trap, records, sPlwk);
        break;
    case comparisonSeries::LeavingTrees:
        addLeavingTrees(trap, records, sPlwk);
        break;
    case comparisonSeries::None:
        break;
    }
}

void FnsKluppStrichlistSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("FnsKluppStrichlistSet"),
              QStringLiteral("[ComparisonSeries] Public Sub FnsKluppStrichlistSet(iAufn As Integer, iBArt As "
                             "Integer, xAufnahme() As Aufnahme)"));
    const comparisonSeries::Series comparison = gPlanParameter.iPlwVergleich;
    if (!comparisonSeries::isSeries(comparison))
        return;
    std::int16_t highest = 0;
    if (!trap.step([&] { highest = xAufnahme(iAufn, iBArt).iStrichMax; }))
        return;
    for (int k = 1; k <= highest; ++k) {
        if (!trap.step([&] {
                Aufnahme &r = xAufnahme(iAufn, iBArt);
                std::int16_t tally = 0;
                switch (comparison) {
                case comparisonSeries::SecondarySpecies:
                    tally = r.nStrichlBB(k);
                    break;
                case comparisonSeries::LeavingTrees:
                    tally = r.nStrichlAB(k);
                    break;
                case comparisonSeries::None:
                    break;
                }
                r.nBHDvDf(k) = CInt(double(r.nBHDvDf(k)) + tally);
                // Tally classes beyond the largest calipered tree count too.
                if (k > r.nStuf)
                    r.nStuf = std::int16_t(k);
            }))
            return;
    }
}
