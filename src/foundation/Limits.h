#pragma once

// The limits of the shared records: 10 species, 30 surveys, 40 diameter classes, 10 strength-class
// limits, 20 forecast periods, 20 coefficients, 30 species groups of at most 35 species, 100 strata.
//
// Conventions of the records (foundation/*Records.h, foundation/OpenField.h): integers are 16-bit unless
// a field says otherwise; flags are 16-bit integers holding -1 (vbTrue) for true and 0 for false, and
// readers test them for non-zero; dates are Date values; fixed arrays inside the records start at 1 and
// are bounds-checked (error 9); arrays of records are dimensioned by the procedure that fills them,
// indexed from 0 with index 0 left empty. Where parts of the program spell one field differently, the
// record keeps one field and lists the other spellings in its comment ("also ..."): use the field's name.

constexpr int maxSpecies = 10;
constexpr int maxSurveys = 30;
constexpr int maxClasses = 40;
constexpr int maxStrengthLimits = 10;
constexpr int maxForecastPeriods = 20;
constexpr int maxCoefficients = 20;
constexpr int maxSpeciesGroups = 30;
constexpr int maxGroupMembers = 35;
constexpr int maxStrata = 100;
