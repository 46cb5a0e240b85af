#include "evaluation/BaseData.h"

#include "database/ModdbManag.h"
#include "evaluation/AnnualValues.h"
#include "evaluation/CaliperedTrees.h"
#include "evaluation/IncrementFunction.h"
#include "evaluation/PeriodIncrements.h"
#include "evaluation/TallySheets.h"
#include "foundation/ClassNames.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/PassedErrors.h"
#include "foundation/modAdoFM.h"
#include "numerics/TransitionMatrix.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/VbTypes.h"

namespace {

const QString moduleName = QStringLiteral("BaseData");

// Coefficients per class of the transition arrays (index 0 unused).
constexpr int maxCoefficient = 20;
// From this many surveys on, the measured transitions are stored instead of the simulated ones.
constexpr int surveysForMeasuredCoefficients = 5;

// The transition arrays cover every class a run can reach: the field's class count may still grow while
// the calipered trees are read.
void redimCoefficients(VbArray3<double> &coefficients, int last)
{
    coefficients.ReDim(0, maxCoefficient, 0, maxClasses, 0, last);
}

// Tells the user about each pair of consecutive surveys without a growing season between them (an
// autumn survey followed by one in the next spring, or two surveys in the same months of one year):
// such a period has no length to divide its growth by.
void reportPeriodsWithoutLength(Trap &trap)
{
    for (int i = 2; i <= gBestand.nAufn; ++i) {
        if (!trap.step([&] {
                const Date earlier = gBestand.AufnDatum(i - 1);
                const Date later = gBestand.AufnDatum(i);
                if (periodLength(earlier, later) > 0.0)
                    return;
                MsgBox(
                    QStringLiteral(" Zwischen den Aufnahmen vom %1 und vom %2 liegt keine Vegetationsperiode."
                                   " Für diesen Zeitraum werden keine Zuwächse berechnet.")
                        .arg(shortDateText(earlier), shortDateText(later)),
                    vbOKOnly | vbExclamation);
            }))
            return;
    }
}

} // namespace

void FnBasDatBerechnen(VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod)
{
    Trap trap(moduleName, QStringLiteral("FnBasDatBerechnen"),
              QStringLiteral("[BaseData] Public Sub FnBasDatBerechnen(xAufnahme() As Aufnahme, xPeriod() As "
                             "Period)"));
    // Every survey of every species is read: one query per species instead of one per survey.
    CaliperedTreesBatch caliperedRows;
    VbArray2<ProdanDifferenz> prodan;
    VbArray3<double> smMatCoef;
    VbArray3<double> rzMat;
    const std::int16_t nAufn = gBestand.nAufn;
    const std::int16_t nBArt = gBestand.nBArt;
    // Whether any species has two consecutive calipered surveys: then the periods are stored, all
    // species together.
    bool anyPeriod = false;
    // A run in which the error window let a step pass (left or skipped) lacks trees, species or
    // coefficients: it stores nothing, so that the tables and the flag of the last complete run stay.
    PassedErrorWatch watch;

    if (!trap.step([&] {
            xPeriod.ReDim(0, nAufn, 0, nBArt);
            xAufnahme.ReDim(0, nAufn, 0, nBArt);
            prodan.ReDim(0, nAufn, 0, nBArt);
            redimCoefficients(smMatCoef, nBArt);
            redimCoefficients(rzMat, nBArt);
        }))
        return reportIncompleteResult(ComputedResult::BaseData);
    reportPeriodsWithoutLength(trap);
    if (trap.left() || watch.left())
        return reportIncompleteResult(ComputedResult::BaseData);

    for (std::int16_t s = 1; s <= nBArt; ++s) {
        if (!runUntilLeft(trap, watch,
                          {
                              [&] { FnAufnPeriodStufSet(s, xAufnahme, xPeriod); },
                              [&] { xAufnBArtGet(s, xAufnahme, xPeriod); },
                              [&] {
                                  sXKluppBerchnen(s, xAufnahme, xPeriod, smMatCoef);
                                  if (gProgSet.bPeriodOK != vbFalse)
                                      anyPeriod = true;
                              },
                              [&] { sXStrichlisteBerechnen(s, xAufnahme, prodan); },
                              [&] { SumAnnualKluppStrichliste(s, xAufnahme, prodan, xPeriod); },
                              [&] {
                                  if (nAufn > 1)
                                      iPeriodAdd(2, s, xAufnahme, xPeriod);
                              },
                              [&] {
                                  if (nAufn > 1)
                                      FnidFunktion(s, xPeriod, rzMat);
                              },
                          }))
            return reportIncompleteResult(ComputedResult::BaseData);
    }

    // The cumulative basal area reads the stand tables of every species of a survey, so it waits until
    // all of them are complete; a field with one survey gets it as well.
    for (std::int16_t i = 1; i <= nAufn; ++i) {
        if (!trap.step([&] {
                for (std::int16_t s = 1; s <= nBArt; ++s)
                    FNcmGFl(i, s, xAufnahme);
            })
            || watch.left())
            return reportIncompleteResult(ComputedResult::BaseData);
    }
    if (!watch.complete())
        return reportIncompleteResult(ComputedResult::BaseData);

    // The base data count as stored only when every save went through; otherwise the next run
    // derives them again instead of loading incomplete tables.
    bool saved = false;
    bool written = false;
    trap.run({
        [&] { gProgSet.bPeriodOK = anyPeriod ? vbTrue : vbFalse; },
        [&] { written = saved = dbAufnahmeDatSave(xAufnahme); },
        [&] {
            if (saved && nAufn > 1 && anyPeriod)
                saved = dbPeriodDatSave(xPeriod);
        },
        [&] {
            if (saved && nAufn >= surveysForMeasuredCoefficients)
                saved = dbMXCoefSave(smMatCoef);
            else if (saved && nAufn >= 2)
                saved = dbMXCoefSave(rzMat);
        },
        // A save that went on past a row stored less than the run derived.
        [&] { gStatusFlags.bBasDatOK = vbBool(saved && watch.complete()); },
    });
    if (!watch.complete())
        reportIncompleteResult(ComputedResult::BaseData, written);
}

void FnAufnPeriodStufSet(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod)
{
    Trap trap(moduleName, QStringLiteral("FnAufnPeriodStufSet"),
              QStringLiteral("[BaseData] Public Sub FnAufnPeriodStufSet(iBArt As Integer, xAufnahme() As "
                             "Aufnahme, xPeriod() As Period)"));
    for (int i = 1; i <= gBestand.nAufn; ++i) {
        if (!trap.step([&] {
                Aufnahme &a = xAufnahme(i, iBArt);
                Period &p = xPeriod(i, iBArt);
                a.KeyFeld = gBestand.KeyFeld;
                p.KeyFeld = gBestand.KeyFeld;
                for (int k = 1; k <= gBestand.nStuf; ++k) {
                    a.mBHD(k) = className(k);
                    p.mBHD(k) = CSng(gBestand.mBHD(k));
                }
            }))
            return;
    }
}

void xAufnBArtGet(std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme, VbArray2<Period> &xPeriod)
{
    Trap trap(moduleName, QStringLiteral("xAufnBArtGet"),
              QStringLiteral("[BaseData] Public Sub xAufnBArtGet(iBArt As Integer, xAufnahme() As Aufnahme, "
                             "xPeriod() As Period)"));
    Recordset rs;
    if (!trap.step([&] {
            rs = FnRsOpen(DataEnv1.ConndbtZEF,
                          QStringLiteral("SELECT KeyFeld, KeyAufnahme, Feldgroesse FROM Aufnahme "
                                         "WHERE KeyFeld = ? ORDER BY KeyAufnahme"),
                          {gBestand.KeyFeld});
            // A working database that cannot be opened reaches the error window here.
            rs.recordCount();
        })
        || rs.state() != 1)
        return;
    int n = 0;
    for (; !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                // More rows than surveys of the field fall outside the records.
                const int row = n + 1;
                Period &p = xPeriod(row, iBArt);
                Aufnahme &a = xAufnahme(row, iBArt);
                if (!rs[u"KeyAufnahme"].isNull()) {
                    const Date date = rs[u"KeyAufnahme"].toDate();
                    p.AufnahmeJahr = date;
                    a.Aufnahmejahr = date;
                }
                if (!rs[u"Feldgroesse"].isNull())
                    gBestand.Feldgroesse(row) = rs[u"Feldgroesse"].toFloat();
                n = row;
            }))
            return;
    }
    if (!trap.step([&] { rs.close(); }))
        return;
    for (int i = 1; i <= gBestand.nAufn; ++i) {
        if (!trap.step([&] {
                xAufnahme(i, iBArt).KeyBArt = gBestand.KeyBArt(iBArt);
                xPeriod(i, iBArt).KeyBArt = gBestand.KeyBArt(iBArt);
            }))
            return;
    }
}

void sXKluppBerchnen(std::int16_t iBArt, VbArray2<Aufnahme> &yAufnahme, VbArray2<Period> &yPeriod,
                     VbArray3<double> &smMatCoef)
{
    Trap trap(
        moduleName, QStringLiteral("sXKluppBerchnen"),
        QStringLiteral("[BaseData] Public Sub sXKluppBerchnen(iBArt As Integer, yAufnahme() As Aufnahme, "
                       "yPeriod() As Period, smMatCoef() As Double)"));
    const std::int16_t nAufn = gBestand.nAufn;
    const QString sBArt = gBestand.KeyBArt(iBArt);
    VbArray3<double> MatArray;
    VbArray<baum> xBaumVor;
    VbArray<baum> xBaumNach;

    if (!trap.step([&] {
            // One class beyond the largest grid, as the period coefficients are addressed up to it.
            MatArray.ReDim(0, maxCoefficient, 0, maxClasses + 1, 0, nAufn);
            gProgSet.bPeriodOK = vbFalse;
        }))
        return;
    if (nAufn == 0)
        return;
    if (nAufn == 1) {
        trap.step([&] { xBaumGet(1, iBArt, sBArt, xBaumVor, yAufnahme); });
        return;
    }

    // Periods with a length and their running mean.
    std::int16_t n = 0;
    double m = 0.0;
    for (std::int16_t i = 2; i <= nAufn; ++i) {
        if (!trap.run({
                [&] {
                    yPeriod(i, iBArt).lPeriod
                        = periodLength(gBestand.AufnDatum(i - 1), gBestand.AufnDatum(i));
                },
                [&] {
                    if (i == 2) {
                        xBaumGet(1, iBArt, sBArt, xBaumVor, yAufnahme);
                        xBaumGet(2, iBArt, sBArt, xBaumNach, yAufnahme);
                    } else {
                        xBaumVor = xBaumNach;
                        xBaumGet(i, iBArt, sBArt, xBaumNach, yAufnahme);
                    }
                },
                [&] {
                    if (yAufnahme(i - 1, iBArt).nBaumGelesen > 0 && yAufnahme(i, iBArt).nBaumGelesen > 0) {
                        gProgSet.bPeriodOK = vbTrue;
                        iPeriodZuwachs(i, iBArt, xBaumVor, xBaumNach, yAufnahme, yPeriod, MatArray);
                    }
                },
                [&] {
                    // A period without a growing season has no length to average.
                    const double lPeriod = yPeriod(i, iBArt).lPeriod;
                    if (lPeriod > 0.0) {
                        const std::int16_t next = CInt(double(n) + 1.0);
                        MW(next, lPeriod, m);
                        n = next;
                    }
                },
            }))
            return;
    }

    trap.run({
        [&] {
            // Without a period of any length the mean keeps its value, as with a single survey.
            if (n > 0)
                gBestand.PeriodMittel = CInt(Int(m + 0.5));
        },
        [&] {
            if (gProgSet.bPeriodOK != vbFalse)
                MatCoeSmoothing(iBArt, yAufnahme, MatArray, smMatCoef);
        },
    });
}
