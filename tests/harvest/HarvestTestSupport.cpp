/*
 * Fills the global field and builds the tables that the harvest tests work on. setPlanField comes
 * first: the empty tables take their bounds from gBestand, and the stems and basal areas use its
 * midpoints. Curve functions go into gCurveDerived, which setPlanField does not reset.
 */
#include "HarvestTestSupport.h"

#include "foundation/OpenField.h"

void setPlanField(const QStringList &species, std::int16_t nStuf)
{
    gBestand.KeyFeld = QStringLiteral("Plan");
    gBestand.StufBreite = 4;
    gBestand.nStuf = nStuf;
    gBestand.nAufn = 1;
    gBestand.nBArt = static_cast<std::int16_t>(species.size());
    for (int i = 1; i <= species.size(); ++i) {
        gBestand.KeyBArt(i) = species[i - 1];
        gBestand.BArtDMin(i) = 4.0f;
        gBestand.BArtDMax(i) = 120.0f;
    }
    for (int k = 1; k <= maxClasses; ++k)
        gBestand.mBHD(k) = 6.0 + 4.0 * (k - 1);
    giAufnAktuell = 1;
    gPlanParameter.gwBezug = stockReference::BasalArea;
}

VbArray2<Aufnahme> emptySurveys()
{
    return VbArray2<Aufnahme>(0, gBestand.nAufn, 0, gBestand.nBArt);
}

// The table must already reach the current survey and species i. Stems before and after the
// intervention are set equal, so no intervention shows.
void setSurveyStems(VbArray2<Aufnahme> &surveys, int i, const std::vector<int> &stems)
{
    Aufnahme &A = surveys(giAufnAktuell, i);
    A.nStuf = static_cast<std::int16_t>(stems.size());
    for (int k = 1; k <= A.nStuf; ++k) {
        A.mBHD(k) = static_cast<std::int16_t>(gBestand.mBHD(k));
        A.nBHDnDf(k) = static_cast<std::int16_t>(stems[size_t(k - 1)]);
        A.nBHDvDf(k) = A.nBHDnDf(k);
    }
}

VbArray2<Nutzung> emptyPlanRecords(int periods)
{
    return VbArray2<Nutzung>(0, periods, 0, gBestand.nBArt);
}

void setCurveFunction(int i, double c1, double c2, double c3)
{
    Regression &f = gCurveDerived.PlwKoeff(i);
    f.np = 3;
    f.coef(1) = c1;
    f.coef(2) = c2;
    f.coef(3) = c3;
}

double basalArea(const std::vector<double> &stems)
{
    double sum = 0.0;
    // The factor is 3.14159 / 40000, turning a diameter in cm into m²: one 30 cm stem gives about
    // 0.0707.
    for (size_t k = 0; k < stems.size(); ++k)
        sum += stems[k] * gBestand.mBHD(int(k) + 1) * gBestand.mBHD(int(k) + 1) * 7.853975e-5;
    return sum;
}
