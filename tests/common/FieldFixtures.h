#pragma once

// Field fixtures: small SQL scripts in tests/fixtures/fields/ that fill the plot tables (Aufnahme,
// Baum, Klupp, Strichliste) of a working database with one field each. The header comment of each
// script says what it holds.
//
//     TempProgramFolder folder;
//     openFixtureField(QStringLiteral("two_surveys"), QStringLiteral("Zwei"), {"Fi", "Ta"});
//     // gBestand describes the field, DataEnv1.ConndbtZEF leads to its working database
#include "platform/VbDate.h"

#include <QString>
#include <QStringList>
#include <vector>

// Creates the empty working database dbtZEF.sqlite in the program folder of the running test (a
// TempProgramFolder must be alive) and runs tests/fixtures/fields/<name>.sql on it. Returns the path.
QString loadFieldFixture(const QString &name);

// Loads the fixture and sets the open field as a field selection leaves it: gBestand with the key, the
// species in the given order, the survey dates and plot areas of table Aufnahme and the default class
// grid (4 cm classes, species limits 4 to 120 cm, class mid diameters from 6 cm); gProgSet with the
// run's grid (6 to 120 cm in 4 cm classes) and all species together; DataEnv1.ConndbtZEF pointed at the
// working database (closed).
void openFixtureField(const QString &name, const QString &keyFeld, const QStringList &species);

// Runs the SQL script tests/fixtures/<relative> on the working database of the running test (after
// loadFieldFixture or openFixtureField), e.g. "structure/three_surveys_results.sql".
void runWorkingScript(const QString &relative);

// The project database of the running test with the volume tables of tests/fixtures/volumes/project.sql,
// table "Fichte A" bound to every species of gBestand (after openFixtureField).
void useFixtureVolumeTables();

// The demo project in the program folder of the running test (a TempProgramFolder must be alive), the
// other databases created empty, all opened as at the program's start. False (and the test failed) when
// a step fails.
bool openDemoProject();

// openDemoProject, then the demo field moved into the working database and set as openFixtureField sets
// a fixture's field, with 31 classes; gFniR sized for the species. False (and the test failed) when a
// step fails.
bool openDemoField(const QString &keyFeld, const QStringList &species);
// The same for a field of the project database already open (after openDemoProject, for a field added to
// it).
bool openProjectField(const QString &keyFeld, const QStringList &species);

// The settings of a run driver's test on a demo field: stem numbers before the harvest per hectare,
// basal-area reference (so no volumes are needed, gBArtVolDat only sized), message boxes answered OK.
void useDemoRunSettings();

// Only the species (in this order) and the survey dates of gBestand, as a panel reads them; the rest of
// the globals stays.
void setFieldSpecies(const QStringList &species, const std::vector<Date> &surveys = {});
