#include "evaluation/ClassVolumes.h"

#include "database/ModdbManag.h"
#include "evaluation/HeightCurves.h"
#include "evaluation/VolumeTables.h"
#include "foundation/ErrorTrap.h"
#include "foundation/FittedFunctions.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/RunMessages.h"
#include "foundation/SurveyRecords.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/RuntimeError.h"
#include "platform/VbTypes.h"

#include <utility>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("ClassVolumes");

// The mean of the stored parameters over the surveys that have a row, into the curve. False when the
// species has no stored row.
bool storedCurveMean(std::int16_t iBArt, const VbArray2<Regression> &stored, Regression &curve)
{
    int rows = 0;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int j = 1; j <= gBestand.nAufn; ++j) {
        const Regression &r = stored(j, iBArt);
        if (r.imod == 0)
            continue;
        ++rows;
        for (int k = 0; k < 3; ++k)
            sum[k] += r.coef(k + 1);
    }
    for (int k = 0; k < 3; ++k)
        curve.coef(k + 1) = rows > 0 ? sum[k] / rows : 0.0;
    curve.imod = heightCurveHyperbolic;
    curve.np = 3;
    return rows > 0;
}

// The mid diameter of class c: the field's grid, continued above it up to 40 classes.
double classDiameter(std::int16_t c)
{
    const std::int16_t top = gBestand.nStuf;
    return c <= top ? gBestand.mBHD(c) : gBestand.mBHD(top) + double(c - top) * gBestand.StufBreite;
}

// The last class that gets a volume: the grid's, or 40 where the grid can be continued.
std::int16_t lastClassWithVolume()
{
    return gBestand.nStuf >= 1 && gBestand.StufBreite > 0 ? std::int16_t(maxClasses) : gBestand.nStuf;
}

// The height (on the species' curve gHkGes) and the mid diameter of each class that gets a volume. A
// height the curve cannot give is left out: its class's step reports it.
std::vector<std::pair<double, double>> classTrees()
{
    std::vector<std::pair<double, double>> trees;
    for (std::int16_t c = 1; c <= lastClassWithVolume(); ++c) {
        try {
            const double d = classDiameter(c);
            trees.emplace_back(heightCurveValue(gHkGes, d), d);
        } catch (const RuntimeError &) { }
    }
    return trees;
}

} // namespace

void FnMassenBerechnen(std::int16_t &ErrIn)
{
    Trap trap(moduleName, QStringLiteral("FnMassenBerechnen"),
              QStringLiteral("[ClassVolumes] Public Sub FnMassenBerechnen(ErrIn As Integer)"));
    VbArray2<Regression> stored;
    // The heights of every species are read at once.
    HeightDataBatch heights;
    if (!trap.step([&] {
            gBArtVolDat.ReDim(0, gBestand.nBArt);
            stored.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
            ErrIn = 0;
            gHkGes.imod = heightCurveHyperbolic;
            clearVolumeLookupFailures();
        }))
        return;

    for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
        const QString &key = gBestand.KeyBArt(i);
        QString tableName;
        std::int16_t speciesErr = 0;
        // The height curve first: its heights of the classes tell which rows of the volume table the
        // classes' volumes can need.
        const bool done = trap.run({
            [&] { MTDminHmin(i); },
            [&] {
                // Each species is fitted on its own, with the pole test of the hyperbolic form.
                gHkGes.imod = heightCurveHyperbolic;
                FnGeshkurvenBerechnen(i, gHkGes, speciesErr);
            },
            [&] {
                if (speciesErr == 0)
                    return;
                hkParameterGet(i, stored);
                if (storedCurveMean(i, stored, gHkGes))
                    return;
                ErrIn = 1;
                // The curve and the plan each need the volumes: the run tells once.
                showOncePerRun(QStringLiteral(" keine Daten ! (Baumart %1)").arg(key));
                noteSpeciesWithoutVolumes(key);
            },
            [&] {
                MSTArt(key, tableName);
                DBMtlDaten(tableName, key, gnfDerbholz, gdfMiniH, gMtlVol, volumeTableWindow(classTrees()));
            },
        });
        if (!done)
            return;
        BArtVolDat &vol = gBArtVolDat(i);
        const auto classVolume = [&](std::int16_t c, double d) {
            return trap.step([&] {
                const double h = FnHWertGet(d, gHkGes);
                vol.mBHD(c) = CInt(d);
                vol.vStuf(c) = d < vol.DMin || h < vol.HMin ? 0.0 : FNVol(h, d);
            });
        };
        for (std::int16_t c = 1; c <= gBestand.nStuf; ++c)
            if (!classVolume(c, gBestand.mBHD(c)))
                return;
        // The plan's stems grow on above the grid, up to the last class of the records: their classes
        // continue the grid. No tree stands there yet, so a table that does not reach them is not
        // reported.
        const bool failedBefore = volumeLookupFailed();
        const std::int16_t top = gBestand.nStuf;
        for (std::int16_t c = top + 1; c <= lastClassWithVolume(); ++c)
            if (!classVolume(c, classDiameter(c)))
                return;
        if (!failedBefore)
            clearVolumeLookupFailures();
    }

    trap.step([&] {
        if (ErrIn == 0)
            gStatusFlags.bMassenOK = vbTrue;
    });
    trap.step([&] { warnMissingVolumes(); });
}
