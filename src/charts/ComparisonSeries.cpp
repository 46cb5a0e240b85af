#include "charts/ComparisonSeries.h"

#include "evaluation/CurveClassData.h"
#include "foundation/ErrorTrap.h"
#include "inventory/InventoryStandTables.h"
#include "platform/Conversions.h"

namespace {

const QString moduleName = QStringLiteral("ComparisonSeries");

enum class Quantity { Stems, Volume, Nothing };

// Converts the counts of record (i, s) per hectare (when asked and the survey has an area) and adds
// them, as stems or as volumes of `volumeSpecies`, to nNb. Both are written only when every class went
// through, so that repeating the pass after an error adds nothing twice.
void addComparison(int i, int s, VbArray2<Aufnahme> &records, FixedArray<double, maxClasses> &nNb,
                   Quantity quantity, int volumeSpecies)
{
    Aufnahme r = records(i, s);
    FixedArray<double, maxClasses> sum = nNb;
    const double area = gBestand.Feldgroesse(i);
    for (int k = 1; k <= r.nStuf; ++k) {
        if (area > 0.0 && gProgSet.bxInHektar != vbFalse)
            r.nBHDvDf(k) = CInt(r.nBHDvDf(k) / area);
        if (quantity == Quantity::Stems)
            sum(k) += r.nBHDvDf(k);
        else if (quantity == Quantity::Volume)
            sum(k) += r.nBHDvDf(k) * gBArtVolDat(volumeSpecies).vStuf(k);
    }
    records(i, s) = r;
    nNb = sum;
}

} // namespace

void FnNbBArtDatGet(VbArray2<ldbPlw> &sPlwk)
{
    Trap trap(moduleName, QStringLiteral("FnNbBArtDatGet"),
              QStringLiteral("[ComparisonSeries] Public Sub FnNbBArtDatGet(sPlwk() As ldbPlw)"));
    const std::int16_t comparison = gPlanParameter.iPlwVergleich;
    const std::int16_t nAufn = gBestand.nAufn;
    VbArray2<Aufnahme> records;
    bool done = false;
    const bool ok = trap.run({
        [&] {
            if (nAufn == 0)
                done = true;
            else
                gProgSet.BIDatArt = 2;
        },
        [&] {
            if (done)
                return;
            if (comparison == 1 && gBestand.nBArt2 > 0)
                records.ReDim(0, nAufn, 0, gBestand.nBArt2);
            else if (comparison == 2)
                records.ReDim(0, nAufn, 0, gBestand.nBArt);
            else
                done = true;
        },
    });
    if (!ok || done)
        return;

    const bool plots = gProgSet.AufnahmeStatus == 1;
    const bool inventory = gProgSet.AufnahmeStatus == 2;
    VbArray<baum> trees;
    for (std::int16_t i = 1; i <= nAufn; ++i) {
        if (comparison == 1) {
            for (std::int16_t s = 1; s <= gBestand.nBArt2; ++s) {
                const bool passOk = trap.run({
                    [&] {
                        // Loaded afresh, so that a repeated load counts its trees once.
                        records(i, s) = Aufnahme {};
                        if (plots) {
                            xBaumNBGet(i, s, gBestand.KeyBArt2(s), trees, records);
                            znStrichlistGet(i, s, records);
                            FnsKluppStrichlistSet(i, s, records);
                        } else if (inventory && i == nAufn) {
                            // The builder fills the last survey alone and lowers the index it is given.
                            std::int16_t group = CInt(double(gBestand.nBArt) + s);
                            BIBestandsDatGet(group, records);
                        }
                    },
                    [&] {
                        const Quantity quantity = gPlanParameter.PlwGroesse == 1 ? Quantity::Stems
                            : gPlanParameter.PlwGroesse == 2                     ? Quantity::Volume
                                                                                 : Quantity::Nothing;
                        addComparison(i, s, records, sPlwk(i, 1).nNb, quantity, 1);
                    },
                });
                if (!passOk)
                    return;
            }
        } else if (plots && i >= 2) {
            // Leaving trees of the period that ends at survey i (other reasons count into survey i - 1).
            for (std::int16_t s = 1; s <= gBestand.nBArt; ++s)
                if (!trap.step([&] { FnAusScheidenDatGet(i, s, records); }))
                    return;
        }
    }
    if (comparison != 2)
        return;
    const Quantity quantity = gPlanParameter.PlwGroesse == 1 ? Quantity::Stems : Quantity::Volume;
    for (int i = 1; i <= nAufn; ++i)
        for (int s = 1; s <= gBestand.nBArt; ++s)
            if (!trap.step([&] { addComparison(i, s, records, sPlwk(i, s).nNb, quantity, s); }))
                return;
}

void FnsKluppStrichlistSet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("FnsKluppStrichlistSet"),
              QStringLiteral("[ComparisonSeries] Public Sub FnsKluppStrichlistSet(iAufn As Integer, iBArt As "
                             "Integer, xAufnahme() As Aufnahme)"));
    const std::int16_t comparison = gPlanParameter.iPlwVergleich;
    if (comparison != 1 && comparison != 2)
        return;
    std::int16_t highest = 0;
    if (!trap.step([&] { highest = xAufnahme(iAufn, iBArt).iStrichMax; }))
        return;
    for (int k = 1; k <= highest; ++k) {
        if (!trap.step([&] {
                Aufnahme &r = xAufnahme(iAufn, iBArt);
                const std::int16_t tally = comparison == 1 ? r.nStrichlBB(k) : r.nStrichlAB(k);
                r.nBHDvDf(k) = CInt(double(r.nBHDvDf(k)) + tally);
                // Tally classes beyond the largest calipered tree count too.
                if (k > r.nStuf)
                    r.nStuf = std::int16_t(k);
            }))
            return;
    }
}
