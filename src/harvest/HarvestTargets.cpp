#include "harvest/HarvestTargets.h"

#include "equilibrium/CurveTargets.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "harvest/PlanRecords.h"
#include "harvest/StandProjection.h"
#include "numerics/Simplex.h"
#include "platform/RuntimeError.h"

double FnNTZEvaluate(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat,
                     const VbArray<mxParameter> &mMatParam, VbArray2<Nutzung> &yNTZDat,
                     const VbArray<double> &xNTZ)
{
    Trap trap(QStringLiteral("HarvestTargets"), QStringLiteral("FnNTZEvaluate"),
              QStringLiteral("[HarvestTargets] Public Function FnNTZEvaluate(iProg As Integer, iBArt As "
                             "Integer, ndat As Integer, mMatParam() As mxParameter, yNTZDat() As Nutzung, "
                             "xNTZ() As Double) As Double"));
    // A trial whose evaluation the user left must not look like the best one.
    double result = simplexNoValue;
    double sum = 0.0;
    // Steps one by one: the optimiser evaluates thousands of trial harvests.
    if (!trap.step([&] {
            Nutzung &R = yNTZDat(iProg, iBArt);
            for (int i = 1; i <= ndat; ++i)
                R.nNBHD(i) = float(double(R.nRBHD(i)) - xNTZ(i));
        }))
        return result;
    if (!trap.step([&] { FnBestandPrognoseSet(iProg, iBArt, yNTZDat, mMatParam); }))
        return result;
    if (!trap.step([&] {
            const Nutzung &R = yNTZDat(iProg, iBArt);
            double stock = 0.0;
            for (int i = 1; i <= ndat; ++i)
                stock += double(R.nPBHD(i)) * stockPerStem(iBArt, static_cast<std::int16_t>(i), R.mBHD(i));
            sum = stock;
        }))
        return result;
    trap.step([&] {
        if (gRunTargets.ZielGVSumme > 0.0f) {
            const double deviation = sum - double(gRunTargets.ZielGV(iBArt));
            result = deviation * deviation;
        } else {
            result = sum;
        }
    });
    return result;
}

namespace {

ObjectiveRecorder &recorder()
{
    static ObjectiveRecorder r;
    return r;
}

} // namespace

void setObjectiveRecorder(ObjectiveRecorder r)
{
    recorder() = std::move(r);
}

HarvestObjective::HarvestObjective(std::int16_t iProg, std::int16_t iBArt, std::int16_t ndat,
                                   const VbArray<mxParameter> &mMatParam, const VbArray2<Nutzung> &yNTZDat)
{
    const Nutzung &R = yNTZDat(iProg, iBArt);
    if (ndat < 1 || ndat > R.nStuf || ndat > maxClasses)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Zielfunktion der Nutzung hat %1 Stufen, der "
                                  "Datensatz %2.")
                       .arg(ndat)
                       .arg(R.nStuf));
    m_n = ndat;
    const mxParameter &coefficients = mMatParam(iBArt);
    for (int i = 1; i <= m_n; ++i) {
        m_before[i] = R.nRBHD(i);
        m_mortality[i] = R.nMort(i);
        m_perStem[i] = stockPerStem(iBArt, static_cast<std::int16_t>(i), R.mBHD(i));
        for (int s = 0; s <= maxClassMove && s < i; ++s)
            m_band[s][i] = coefficients.coef(i - s, s + 1);
    }
    m_ingrowth = R.nEinw(1);
    m_towardsTarget = gRunTargets.ZielGVSumme > 0.0f;
    if (m_towardsTarget)
        m_target = gRunTargets.ZielGV(iBArt);
}

double HarvestObjective::operator()(const VbArray<double> &xNTZ) const
{
    if (recorder())
        recorder()(*this, xNTZ);
    (void)xNTZ(m_n);
    const double *harvest = &xNTZ(1); // class i at harvest[i - 1]
    // The stems left, as the record holds them (single precision), and their projection as
    // FnBestandPrognoseSet makes it: the same terms added in the same order, the same floors.
    std::array<double, maxClasses + 1> left;
    std::array<double, maxClasses + 1> projected;
    for (int i = 1; i <= m_n; ++i) {
        left[i] = double(float(m_before[i] - harvest[i - 1]));
        projected[i] = 0.0;
    }
    for (int s = maxClassMove; s >= 0; --s) {
        const double *band = m_band[s].data();
        for (int i = s + 1; i <= m_n; ++i)
            projected[i] += band[i] * left[i - s];
    }
    double stock = 0.0;
    for (int i = 1; i <= m_n; ++i) {
        double c = projected[i];
        if (i == 1)
            c += m_ingrowth;
        c = c - m_mortality[i] < 0.0 ? 0.0 : c - m_mortality[i];
        float stems = float(c);
        stems = stems < 0.0f ? 0.0f : stems;
        stock += double(stems) * m_perStem[i];
    }
    if (!m_towardsTarget)
        return stock;
    const double deviation = stock - m_target;
    return deviation * deviation;
}

void deriveCurveTargets()
{
    // A split stand target gives every species its share of the curves' target stocks, settled here as
    // the curve run settles it: the curve need not have been computed in the same run.
    const PlwNTZParameter &typed = gPlanParameter;
    if (typed.bZielGVFest && typed.bZielAnteil) {
        gRunTargets.ZielGV = typed.ZielGV;
        gRunTargets.ZielGVSumme = typed.ZielGVSumme;
        FnZielAnteilSet();
        return;
    }
    const std::int16_t last = gBestand.nAufn;
    float total = 0.0f;
    for (int i = 1; i <= gBestand.nBArt; ++i) {
        // A species without a target of its own plans towards its curve's: with a target of 0 the plan
        // would take its whole stock.
        const bool own = typed.bZielGVFest && typed.ZielGV(i) > 0.0f;
        gRunTargets.ZielGV(i) = own ? typed.ZielGV(i) : gCurveDerived.PlwZielVorrat(last, i);
        total += gRunTargets.ZielGV(i);
    }
    gRunTargets.ZielGVSumme = total;
}
