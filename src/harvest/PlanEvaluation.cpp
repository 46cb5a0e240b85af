/*
 * Lets the user look at and change the harvests of a stored plan, one forecast period at a time,
 * and stores the result. The plan lives twice: NTZEvalTab holds the records as loaded and edited,
 * NTZEvalDat a single-precision working copy on which the projection runs. Loading and table
 * filling come first, then the harvest texts are checked into NTZEvalTab. After that changeData
 * copies the records up to the period into the working copy, evaluatePeriod projects the period
 * there, and reChangeData writes it back, in this order. Saving repeats these three steps for each
 * later period, so that edits carry through to the end of the plan.
 */
#include "harvest/PlanEvaluation.h"

#include "charts/ChartSeries.h"
#include "charts/ChartTitles.h"
#include "database/ModdbManag.h"
#include "database/ModdbManagResults.h"
#include "foundation/ClassLimit.h"
#include "foundation/ClassNames.h"
#include "foundation/ErrorTrap.h"
#include "foundation/SimulatedCoefficients.h"
#include "harvest/PlanRecords.h"
#include "harvest/StandProjection.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbFormat.h"
#include "platform/VbTypes.h"

#include <QLocale>
#include <algorithm>

namespace {

const QString moduleName = QStringLiteral("FrmBenutzerNTZEvaluate");

// The period being changed must lie inside the plan.
void requirePeriod(std::int16_t p)
{
    // Both the test and the raise run inside a trap step of the caller, before that step resizes
    // or reads an array for the period.
    if (p < 1 || p > gPlanParameter.nPrognose)
        raiseError(vbErr::SubscriptOutOfRange);
}

} // namespace

// QString::number writes a decimal point whatever the locale, so the text does not depend on the
// system's settings.
QString PlanEvaluation::tableNumber(double value)
{
    // Fixed notation with the shortest digits that read back to the same double: a harvest equal to
    // the stems before the harvest then passes its check unchanged.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> PlanEvaluation::tableValue(const QString &text)
{
    // The key filter admits no sign: a leading minus comes only from a text the table wrote itself.
    if (text.startsWith(QLatin1Char('-'))) {
        // Sign and magnitude are read apart: "-3.5" gives 3.5 from the rest and then -3.5. A minus
        // with no number after it gives no value, not 0.
        const std::optional<double> magnitude = numberFromText(text.mid(1));
        if (!magnitude)
            return std::nullopt;
        return -*magnitude;
    }
    return numberFromText(text);
}

void PlanEvaluation::NTZEvalDatGet()
{
    Trap trap(moduleName, QStringLiteral("NTZEvalDatGet"),
              traceText(moduleName, "Private Sub NTZEvalDatGet()"));
    // Filled by the sorting step and read by the chart step, so these two must keep their order.
    VbArray<ldbNTZ> s;
    trap.run({
        [&] {
            // A new window holds no records even while the flag says that the plan was loaded.
            if (!gPlanParameter.bNTZEval || !NTZEvalTab.isAllocated()) {
                dbNTZOpen(NTZEvalTab);
                // Set after the open, so that an open that raises does not mark the plan as
                // loaded.
                gPlanParameter.bNTZEval = vbTrue;
            }
        },
        [&] { NTZSort(NTZEvalTab, s); },
        [&] { OlPlwNTZDefination(); },
        [&] { OlPlwNTZTitelSet(); },
        [&] { OlNTZGraphDatSet(giPrognAktuell, s); },
    });
}

// Writes the shown period as texts, one row per class, species after species. NTZAktualisieren
// walks the rows in the same order to find the record behind each one, so a change of order here
// must be made there too.
void PlanEvaluation::TblEingabe()
{
    Trap trap(moduleName, QStringLiteral("TblEingabe"), traceText(moduleName, "Private Sub TblEingabe()"));
    const std::int16_t p = giPrognAktuell;
    if (!trap.step([&] {
            int rows = 0;
            for (int i = 1; i <= gBestand.nBArt; ++i)
                rows += NTZEvalTab(p, i).nStuf;
            nTblZeilen = CInt(rows);
            // Data rows start at 1 and row 0 gets no text here; column 6, the harvest, is the one
            // read back into the records.
            TblDat.ReDim(0, 7, 0, nTblZeilen);
        }))
        return;
    int r = 0;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        if (!trap.step([&] {
                const ldbNTZ &R = NTZEvalTab(p, i);
                for (int k = 1; k <= R.nStuf; ++k) {
                    ++r;
                    TblDat(0, r) = QString::number(r);
                    TblDat(1, r) = gBestand.KeyBArt(i);
                    TblDat(2, r) = tableNumber(className(k));
                    TblDat(3, r) = tableNumber(R.nPlwk(k));
                    TblDat(4, r) = tableNumber(R.nRBHD(k));
                    TblDat(5, r) = tableNumber(R.nPBHD(k));
                    TblDat(6, r) = tableNumber(R.nSNTZ(k));
                    // From the texts, so that the difference carries the rounding of the shown values.
                    TblDat(7, r) = tableNumber(tableValue(TblDat(5, r)).value_or(0.0)
                                               - tableValue(TblDat(3, r)).value_or(0.0));
                }
            }))
            return;
    }
}

void PlanEvaluation::NTZAktualisieren(const QStringList &harvestTexts, std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("NTZAktualisieren"),
              traceText(moduleName, "Private Sub NTZAktualisieren(ErrIn As Integer)"));
    const std::int16_t p = giPrognAktuell;
    // Text r belongs to table row r. Rows beyond the given texts keep the harvest text they had
    // and are checked below like the others.
    for (int r = 1; r <= harvestTexts.size(); ++r) {
        if (!trap.step([&] {
                const QString &text = harvestTexts.at(r - 1);
                TblDat(6, r) = text.isEmpty() ? QStringLiteral("0") : text;
            }))
            return;
    }
    // Counts table rows across the species: with 3 classes in species 1 and 2 in species 2, row 4
    // is class 1 of species 2.
    std::int16_t idat = 0;
    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
        const std::int16_t classes = NTZEvalTab(p, i).nStuf;
        for (std::int16_t k = 1; k <= classes && idat < nTblZeilen; ++k) {
            ++idat;
            bool stop = false;
            if (!trap.step([&] {
                    if (TblDat(6, idat).isEmpty()) {
                        NTZEvalTab(p, i).nSNTZ(k) = 0.0;
                        return;
                    }
                    // NutzungCheck takes its indices by non-const reference; the copies keep the
                    // loop counters out of its reach.
                    std::int16_t iBArt = i, iSt = k, row = idat;
                    NutzungCheck(iBArt, row, iSt, ErrIn);
                    stop = ErrIn > 0;
                }))
                return;
            // The first refused row ends the walk. Harvests of the rows before it are already
            // stored in NTZEvalTab, those after it keep their old values, and ErrIn stays above 0
            // for the caller.
            if (stop)
                return;
        }
    }
}

// Checks one harvest text against the stems before the harvest and stores it in NTZEvalTab. ErrIn
// is 0 after a stored value and 1 after a refused one, in which case the record is left unchanged.
void PlanEvaluation::NutzungCheck(std::int16_t &iBArt, std::int16_t &idat, std::int16_t &iSt,
                                  std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("NutzungCheck"),
              traceText(moduleName,
                        "Private Sub NutzungCheck(iBArt As Integer, idat As Integer, iSt As Integer, "
                        "ErrIn As Integer)"));
    trap.step([&] {
        ldbNTZ &R = NTZEvalTab(giPrognAktuell, iBArt);
        const QString text = TblDat(6, idat);
        const std::optional<double> v = tableValue(text);
        if (!v) {
            // A text that is no number stops the evaluation as a refused correction does.
            MsgBox(QStringLiteral("Keine gültige Zahl: ") + text);
            ErrIn = 1;
            return;
        }
        const double m = R.nRBHD(iSt);
        // The limit itself is allowed. With 12.5 stems, "12.5" is stored as it is, while "14"
        // brings up the question and is stored as 12.5 if the user answers yes.
        if (*v <= m) {
            ErrIn = 0;
            R.nSNTZ(iSt) = *v;
            return;
        }
        const int answer = MsgBox(QStringLiteral("Beim BHD ") + generalNumber(double(className(iSt)))
                                      + QStringLiteral(" die Maximale Nutzung = ") + generalNumber(m)
                                      + QStringLiteral(" überschritten"),
                                  vbYesNoCancel);
        if (answer == vbYes) {
            ErrIn = 0;
            R.nSNTZ(iSt) = m;
        } else {
            // No and Cancel count alike: the old harvest stays and the caller stops.
            ErrIn = 1;
        }
    });
}

void PlanEvaluation::NTZDatChange()
{
    changeData(giPrognAktuell);
}

void PlanEvaluation::NTZEvaluate()
{
    evaluatePeriod(giPrognAktuell, false);
}

void PlanEvaluation::NTZDatReChange()
{
    reChangeData(giPrognAktuell);
}

// Builds the working copy anew from NTZEvalTab for the periods 1 to p. What an earlier evaluation
// left only in NTZEvalDat is lost, so results must go through reChangeData before the next call.
bool PlanEvaluation::changeData(std::int16_t p)
{
    Trap trap(moduleName, QStringLiteral("NTZDatChange"),
              traceText(moduleName, "Private Sub NTZDatChange()"));
    if (!trap.step([&] {
            requirePeriod(p);
            // Sized for the whole plan, though only the periods up to p are filled below.
            NTZEvalDat.ReDim(0, gPlanParameter.nPrognose, 0, gBestand.nBArt);
        }))
        return false;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        if (!trap.step([&] {
                const std::int16_t classes = NTZEvalTab(p, i).nStuf;
                for (int q = 1; q <= p; ++q) {
                    const ldbNTZ &T = NTZEvalTab(q, i);
                    Nutzung &D = NTZEvalDat(q, i);
                    D.nStuf = T.nStuf;
                    // The classes of the shown period, for every period.
                    for (int k = 1; k <= classes; ++k) {
                        // Ingrowth is taken over for class 1 alone; reChangeData likewise writes 0
                        // for the classes above it.
                        D.nEinw(1) = float(T.nEinw(1));
                        D.mBHD(k) = float(T.mBHD(k));
                        D.nRBHD(k) = float(T.nRBHD(k));
                        D.nPlwk(k) = float(T.nPlwk(k));
                        D.nPBHD(k) = float(T.nPBHD(k));
                        D.nSNTZ(k) = float(T.nSNTZ(k));
                        D.nMort(k) = float(T.nMort(k));
                    }
                }
            }))
            return false;
    }
    return !trap.left();
}

// Projects period p of every species in the working copy, which changeData(p) must have filled
// before. With capHarvests, harvests above the stems now present are cut back, as needed when
// edits in an earlier period have left fewer stems than the plan counted on.
bool PlanEvaluation::evaluatePeriod(std::int16_t p, bool capHarvests)
{
    Trap trap(moduleName, QStringLiteral("NTZEvaluate"), traceText(moduleName, "Private Sub NTZEvaluate()"));
    VbArray<mxParameter> coefficients;
    if (!trap.step([&] {
            requirePeriod(p);
            coefficients.ReDim(0, gBestand.nBArt);
            // The coefficients the plan was made with: those the run simulated for this period while the
            // store holds this field's run, else the stored (measured) ones.
            const VbArray<mxParameter> *simulated = findSimulatedCoefficients(gBestand.KeyFeld, p);
            // A simulated set that covers fewer species than the stand is passed over as a whole,
            // so that simulated and stored coefficients are not mixed within one projection.
            if (simulated && simulated->UBound() >= gBestand.nBArt) {
                for (int i = 1; i <= gBestand.nBArt; ++i)
                    coefficients(i) = (*simulated)(i);
            } else {
                for (std::int16_t i = 1; i <= gBestand.nBArt; ++i)
                    dbMXCoefOpen(i, coefficients);
            }
        }))
        return false;
    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
        if (!trap.step([&] {
                FnNTZProgDatGet(p, i);
                // Must follow FnNTZProgDatGet, which sets the stems before the harvest, and
                // precede the projection. A planned harvest of 15 in a class that now has 12 stems
                // becomes 12.
                if (capHarvests) {
                    Nutzung &D = NTZEvalDat(p, i);
                    for (int k = 1; k <= D.nStuf; ++k)
                        D.nSNTZ(k) = std::min(D.nSNTZ(k), D.nRBHD(k));
                }
                FnBProgPreset(p, i, NTZEvalDat);
                FnBestandPrognoseSet(p, i, NTZEvalDat, coefficients);
            }))
            return false;
    }
    return !trap.left();
}

// Starts period iProg from the stand that the period before it ends with. The harvests nSNTZ are
// not touched, so those copied from NTZEvalTab stay in force.
void PlanEvaluation::FnNTZProgDatGet(std::int16_t iProg, std::int16_t iBArt)
{
    Trap trap(moduleName, QStringLiteral("FnNTZProgDatGet"),
              traceText(moduleName, "Private Sub FnNTZProgDatGet(iProg As Integer, iBArt As Integer)"));
    // The first period has no predecessor in the plan and keeps the stems changeData copied.
    if (iProg < 2)
        return;
    trap.step([&] {
        const Nutzung &before = NTZEvalDat(iProg - 1, iBArt);
        Nutzung &D = NTZEvalDat(iProg, iBArt);
        // Growth moves stems into higher classes, so the record gets two more than its
        // predecessor: 18 classes become 20, subject to limitClassCount.
        D.nStuf = limitClassCount(double(before.nStuf) + 2.0);
        for (int k = 1; k <= D.nStuf; ++k) {
            D.mBHD(k) = float(gBestand.mBHD(k));
            D.nEinw(k) = before.nEinw(k);
            D.nMort(k) = before.nMort(k);
            D.nPlwk(k) = before.nPlwk(k);
            // The link between periods: the projected stems of one are the stems before harvest of
            // the next.
            D.nRBHD(k) = before.nPBHD(k);
        }
    });
}

// Writes period p of the working copy back to NTZEvalTab, where the table and the next changeData
// read it. The other periods in NTZEvalTab stay as they are.
bool PlanEvaluation::reChangeData(std::int16_t p)
{
    Trap trap(moduleName, QStringLiteral("NTZDatReChange"),
              traceText(moduleName, "Private Sub NTZDatReChange()"));
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        if (!trap.step([&] {
                requirePeriod(p);
                const Nutzung &D = NTZEvalDat(p, i);
                ldbNTZ &T = NTZEvalTab(p, i);
                for (int k = 1; k <= D.nStuf; ++k) {
                    T.nEinw(1) = D.nEinw(1);
                    if (k > 1)
                        T.nEinw(k) = 0.0;
                    T.mBHD(k) = D.mBHD(k);
                    T.nRBHD(k) = D.nRBHD(k);
                    T.nPlwk(k) = D.nPlwk(k);
                    T.nPBHD(k) = D.nPBHD(k);
                    T.nSNTZ(k) = D.nSNTZ(k);
                    T.nMort(k) = D.nMort(k);
                }
            }))
            return false;
    }
    return true;
}

PlanEvaluation::SaveResult PlanEvaluation::saveEditedPlan()
{
    if (!hasWorkingCopy())
        return SaveResult::NothingToStore;
    // The later periods follow from the edits, as a change of period would re-project them.
    for (std::int16_t q = giPrognAktuell + 1; q <= gPlanParameter.nPrognose; ++q) {
        // The write-back has to come last in each pass, because changeData(q + 1) rebuilds the
        // working copy from NTZEvalTab and would otherwise start from the old projection of q.
        // With period 2 of 4 shown, periods 3 and 4 are projected in turn. A failure ends the loop
        // before anything is saved, but periods already written back stay changed in NTZEvalTab.
        if (!changeData(q) || !evaluatePeriod(q, true) || !reChangeData(q))
            return SaveResult::Failed;
    }
    // After the loop has run, the working copy holds all periods, since its last changeData was
    // for the final one. When the final period is the one shown, the loop does nothing and the
    // copy is saved as it stands.
    return dbNTZSave(NTZEvalDat) ? SaveResult::Stored : SaveResult::Failed;
}
