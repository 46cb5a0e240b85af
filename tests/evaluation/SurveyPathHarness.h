#pragma once

// The records of a survey evaluation as the base-data driver dimensions them, and the calipering and
// tally paths of one species in the driver's order, for tests on the field fixtures.
#include "evaluation/AnnualValues.h"
#include "evaluation/CaliperedTrees.h"
#include "evaluation/PeriodIncrements.h"
#include "evaluation/TallySheets.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "platform/Conversions.h"

#include <map>
#include <memory>

// The classes of a per-class array that hold a value other than 0, with their values.
template<class T> std::map<int, T> nonZero(const FixedArray<T, maxClasses> &values)
{
    std::map<int, T> result;
    for (int k = 1; k <= maxClasses; ++k)
        if (values(k) != T {})
            result[k] = values(k);
    return result;
}

struct SurveyRecords
{
    VbArray2<Aufnahme> aufnahme;
    VbArray2<Period> period;
    VbArray2<ProdanDifferenz> prodan;
    VbArray3<double> matArray; // (coefficient, class, survey) of the species last run

    // Fresh records for gBestand's surveys and species, with the class diameters of its grid.
    SurveyRecords()
    {
        aufnahme.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
        period.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
        prodan.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt);
        for (int s = 1; s <= gBestand.nBArt; ++s)
            for (int i = 1; i <= gBestand.nAufn; ++i)
                for (int k = 1; k <= maxClasses; ++k) {
                    aufnahme(i, s).mBHD(k) = CInt(gBestand.mBHD(k));
                    period(i, s).mBHD(k) = float(gBestand.mBHD(k));
                }
    }

    // The calipered trees of every survey and the increments of every pair whose surveys both hold
    // trees of the species.
    void caliperedPath(std::int16_t s)
    {
        matArray.ReDim(0, 20, 0, maxClasses + 1, 0, gBestand.nAufn);
        VbArray<baum> vor;
        VbArray<baum> nach;
        if (gBestand.nAufn == 1) {
            xBaumGet(1, s, gBestand.KeyBArt(s), vor, aufnahme);
            return;
        }
        for (std::int16_t i = 2; i <= gBestand.nAufn; ++i) {
            period(i, s).lPeriod = periodLength(gBestand.AufnDatum(i - 1), gBestand.AufnDatum(i));
            if (i == 2) {
                xBaumGet(1, s, gBestand.KeyBArt(s), vor, aufnahme);
                xBaumGet(2, s, gBestand.KeyBArt(s), nach, aufnahme);
            } else {
                vor = nach;
                xBaumGet(i, s, gBestand.KeyBArt(s), nach, aufnahme);
            }
            if (aufnahme(i - 1, s).nBaumGelesen > 0 && aufnahme(i, s).nBaumGelesen > 0)
                iPeriodZuwachs(i, s, vor, nach, aufnahme, period, matArray);
        }
    }

    // Calipering, tally sheets, annual values and the copy of the first period, as the driver runs them.
    void species(std::int16_t s)
    {
        caliperedPath(s);
        sXStrichlisteBerechnen(s, aufnahme, prodan);
        SumAnnualKluppStrichliste(s, aufnahme, prodan, period);
        if (gBestand.nAufn > 1)
            iPeriodAdd(2, s, aufnahme, period);
    }
};

// Trees of hand-made tree lists.
inline baum tree(std::int16_t number, float bhd, std::int16_t code = 0)
{
    baum b;
    b.KeyBNr = number;
    b.BHD = bhd;
    b.AusscheideGrund = code;
    return b;
}

// Two surveys of one species with the given trees and period length, on 30 classes of 4 cm from 4 cm
// (the run's grid from 6 cm).
struct TreePair
{
    TreePair(std::initializer_list<baum> earlier, std::initializer_list<baum> later, double years)
    {
        gBestand.nAufn = 2;
        gBestand.nBArt = 1;
        gBestand.KeyBArt(1) = QStringLiteral("Fi");
        gBestand.StufBreite = 4;
        gBestand.BArtDMin(1) = 4.0f;
        gBestand.BArtDMax(1) = 120.0f;
        gBestand.nStuf = 30;
        gProgSet.DMin = 6.0f;
        gProgSet.DMax = 120.0f;
        gProgSet.BHDk = 4;
        records = std::make_unique<SurveyRecords>();
        vor.ReDim(0, int(earlier.size()));
        nach.ReDim(0, int(later.size()));
        int t = 0;
        for (const baum &b : earlier)
            vor(++t) = b;
        t = 0;
        for (const baum &b : later)
            nach(++t) = b;
        records->aufnahme(1, 1).nBaumGelesen = std::int16_t(earlier.size());
        records->aufnahme(2, 1).nBaumGelesen = std::int16_t(later.size());
        records->aufnahme(1, 1).nStuf = 30;
        records->aufnahme(2, 1).nStuf = 30;
        records->period(2, 1).lPeriod = years;
        records->matArray.ReDim(0, 20, 0, 31, 0, 2);
    }

    void run() { iPeriodZuwachs(2, 1, vor, nach, records->aufnahme, records->period, records->matArray); }

    VbArray<baum> vor;
    VbArray<baum> nach;
    std::unique_ptr<SurveyRecords> records;
};
