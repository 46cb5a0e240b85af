#include "inventory/InventoryIncrements.h"

#include "database/ModdbManag.h"
#include "evaluation/IncrementFunction.h"
#include "foundation/DataEnv1.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/ModDatManag.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Recordset.h"

#include <algorithm>

namespace {

// The increment coefficients take the layout of the stored transition coefficients (coefficient 0 to
// 20), whatever the number of classes.
constexpr int coefficientCount = maxCoefficients;

// Period length in years between two survey dates: whole years plus the share of the growing season
// (April to September) between the two months.
float periodYears(const Date &earlier, const Date &later)
{
    std::int16_t laterMonth = static_cast<std::int16_t>(Month(later));
    std::int16_t earlierMonth = static_cast<std::int16_t>(Month(earlier));
    return CSng(double(Year(later) - Year(earlier)) + Periodl(laterMonth, earlierMonth));
}

} // namespace

void BIZuwachsBerechnen(std::int16_t &err)
{
    const std::int16_t nAufn = gBestand.nAufn;
    const std::int16_t nBArt = gBestand.nBArt;
    const std::int16_t nStuf = gBestand.nStuf;
    VbArray2<Period> periods(0, nAufn, 0, nBArt);
    VbArray3<double> rzMat(0, coefficientCount, 0, nStuf, 0, nBArt);
    if (!gFniR.isAllocated() || gFniR.UBound() < nBArt)
        gFniR.ReDimPreserve(nBArt);
    FnConnOpenDM(DataEnv1.ConndbZEF);

    bool anyGroupWithPairs = false;
    int withoutSeason = 0;
    for (std::int16_t g = 1; g <= nBArt; ++g) {
        Recordset rs = FnRsOpen(
            DataEnv1.ConndbZEF,
            QStringLiteral("SELECT AufnahmeDatumVor, AufnahmeDatum, Dt1, Dt FROM BI_Zuwachs "
                           "WHERE KeyFeld = ? AND KeyBaumart = ? AND FK_Status = 1 "
                           "AND AufnahmeDatumVor IS NOT NULL AND AufnahmeDatum IS NOT NULL "
                           "GROUP BY AufnahmeDatumVor, AufnahmeDatum, Dt1, Dt HAVING Dt1 > 0 AND Dt > 0 "
                           "ORDER BY AufnahmeDatumVor, AufnahmeDatum, Dt1, Dt"),
            {gBestand.KeyFeld, gBestand.KeyBArt(g)});
        Period &p = periods(nAufn, g);
        FixedArray<std::int16_t, maxClasses> pairs;
        int used = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const float years = periodYears(rs[u"AufnahmeDatumVor"].toDate(), rs[u"AufnahmeDatum"].toDate());
            // Both surveys within one growing season, or the later one first: no growth to divide.
            if (years <= 0.0f) {
                ++withoutSeason;
                continue;
            }
            const float dt = rs[u"Dt"].toFloat();
            const float increment = CSng((double(rs[u"Dt1"].toFloat()) - double(dt)) / years);
            float earlier = dt;
            const std::int16_t k
                = XKlasse(gBestand.BArtDMin(g), gBestand.BArtDMax(g), float(gBestand.StufBreite), earlier);
            p.KeyFeld = gBestand.KeyFeld;
            p.KeyBArt = gBestand.KeyBArt(g);
            p.AufnahmeJahr = gBestand.AufnDatum(nAufn);
            p.lPeriod = years;
            p.BVTL(k) = ++pairs(k);
            MWSingle(pairs(k), increment, p.iR(k));
            p.nStuf = std::max(p.nStuf, k);
            ++used;
        }
        rs.close();

        if (used == 0) {
            MsgBox(QStringLiteral(" keine genügende Zuwachsdaten vorhanden "), vbOKOnly | vbExclamation);
            // What a fit without pairs leaves, without fitting (no second message, no random draws):
            // every tree stays in its class.
            gFniR(g) = Regression {};
            gFniR(g).imod = 1;
            for (int k = 1; k <= nStuf; ++k)
                rzMat(1, k, g) = 1.0;
            continue;
        }
        anyGroupWithPairs = true;
        // Class diameters on the run's grid for every class that is stored, also those without pairs.
        for (int k = 1; k <= std::max(p.nStuf, nStuf); ++k)
            p.mBHD(k) = CSng(double(gProgSet.DMin) + double(k - 1) * gProgSet.BHDk);
        gProgSet.ZuwachsModus = incrementEstimate::IncrementFunction;
        FnidFunktion(g, periods, rzMat);
        // Only the last survey holds the group's increments; the empty earlier records store no rows.
        for (int i = 1; i < nAufn; ++i)
            periods(i, g).nStuf = 0;
    }

    if (withoutSeason > 0)
        MsgBox(QStringLiteral(" %1 Baumpaare ohne Vegetationsperiode zwischen ihren Aufnahmen wurden nicht "
                              "berücksichtigt.")
                   .arg(withoutSeason),
               vbOKOnly | vbExclamation);

    err = anyGroupWithPairs ? 0 : 1;
    if (!anyGroupWithPairs)
        return;
    // The savers tell the user when they could not store; the base data then count as missing.
    bool saved = dbPeriodDatSave(periods);
    if (saved && incrementEstimate::storesCoefficients(gProgSet.ZuwachsModus))
        saved = dbMXCoefSave(rzMat);
    if (!saved)
        err = 1;
}
