#pragma once

// Small fields and plan records built in the harvest tests.
#include "foundation/PlanRecords.h"
#include "foundation/SurveyRecords.h"
#include "platform/Arrays.h"

#include <QStringList>
#include <vector>

// A field of the given species with one survey (giAufnAktuell 1) on the default grid: 4 cm classes,
// species limits 4 to 120 cm, field midpoints 6, 10, 14 ... for all 40 classes; basal-area reference.
void setPlanField(const QStringList &species, std::int16_t nStuf = 30);

// Stand tables (0 to nAufn, 0 to nBArt), empty.
VbArray2<Aufnahme> emptySurveys();
// The stems after the last intervention of species i in the current survey, class by class.
void setSurveyStems(VbArray2<Aufnahme> &surveys, int i, const std::vector<int> &stems);

// Plan records (forecast periods 0 to periods, species 0 to nBArt).
VbArray2<Nutzung> emptyPlanRecords(int periods);

// The species' curve function c1 * D^c2 * e^(c3 * D).
void setCurveFunction(int i, double c1, double c2, double c3);

// Basal area of the stems on the field's midpoints (classes from 1).
double basalArea(const std::vector<double> &stems);
