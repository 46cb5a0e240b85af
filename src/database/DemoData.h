#pragma once

// Sample fields for the project database: the demo fields converted from real plot data, volume
// tables computed from a published volume function, and invented fields of any size for tests and
// benchmarks. A field is written the way the text import writes one (data source 3 "TXT", the three
// standard collectives, species rows and the diameter range per survey, collective and species), so
// the program lists, opens and evaluates it like an imported field.
#include "platform/VbDate.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Connection;

// ---------------------------------------------------------------------------------------------
// A field in memory, with the values the plot tables receive

struct SampleSurvey
{
    Date date;
    float area = 0; // hectares
};

struct SampleTree
{
    std::int16_t KeyBNr = 0;
    QString Baumart;
    QString AusscheideGrund; // empty while the tree stands
    Date AusscheideDatum;
};

// One calipering of a tree in a survey; a height above 0 also gives a numbered height.
struct SampleCaliper
{
    int survey = 0; // index into SampleField::surveys
    std::int16_t KeyBNr = 0;
    float D1 = 0; // mm
    float D2 = 0; // mm
    QString KollAnspracheA;
    float HoeheGesamt = 0; // m
};

struct SampleUnnumberedHeight
{
    int survey = 0;
    QString Baumart;
    float Durchmesser = 0; // mm
    float HoeheGesamt = 0; // m
};

// One class of a tally sheet: trees that stay and trees that leave at the survey.
struct SampleTallyClass
{
    int survey = 0;
    QString KeyKollektiv;
    QString KeyBaumart;
    float KeyDuStufe = 0; // cm
    std::int32_t AnzahlBB = 0;
    std::int32_t AnzahlAB = 0;
};

struct SampleField
{
    QString KeyFeld;
    Date Datenstand; // the day written as the import's day
    std::vector<SampleSurvey> surveys;
    std::vector<SampleTree> trees;
    std::vector<SampleCaliper> calipers;
    std::vector<SampleUnnumberedHeight> unnumberedHeights;
    std::vector<SampleTallyClass> tally;
};

// One row of FlaechenAuswertung as the text import derives it from the calipered trees.
struct SampleDiameterRange
{
    Date KeyAufnahme;
    QString KeyKollektiv;
    QString KeyBaumart;
    float DvDfMin = 0; // cm
    float DvDfMax = 0; // cm
};

// The smallest and largest (D1 + D2) * 0.05 per survey, calipering collective and species, in the
// order of the import's grouped query (survey date, collective, species).
std::vector<SampleDiameterRange> diameterRanges(const SampleField &field);
// The field's species keys in ascending order, as the import's species list holds them.
QStringList speciesOf(const SampleField &field);

// Writes the field into an open project database in one unit: the plot group, Feld, DatQuelle,
// Kollektiv, Aufnahme, Baum, Klupp, HoehenNum, HoehenUnnum, Strichliste, Baumarten and
// FlaechenAuswertung. A field key already in Feld is refused (error) and nothing is written.
void writeSampleField(Connection &project, const SampleField &field);

// ---------------------------------------------------------------------------------------------
// Volume tables

// The volume function: Brandel, G. (1990): Volymfunktioner för enskilda träd. Tall, gran och björk.
// Sveriges lantbruksuniversitet, Institutionen för skogsproduktion, Rapport 26, Garpenberg; all three
// from one set: the functions over bark with diameter and height for southern Sweden (below 57 degrees
// of latitude, below 100 m of altitude):
//   log10 v = a + b log10 d + c log10 (d + 20) + e log10 h + f log10 (h - 1.3)
// v stem volume over bark in dm3, d diameter at breast height in cm, h total height in m.
enum class VolumeFunction { Spruce, Pine, Birch };
// Which of the three serves a species key: spruce for spruce, fir and Douglas fir, pine for pine
// and larch, birch for every broadleaved species.
VolumeFunction volumeFunctionOf(const QString &species);
// The single-tree volume in m3.
double stemVolume(VolumeFunction function, double diameterCm, double heightM);

// The name (KeyMataName) of the tables written here and the grid they cover: whole cm and whole m.
// The class grid of a field reaches past its largest tree (to 126 cm on the demo fields, by the default
// upper diameter of 120 cm) and the height curves rise with it (to 64 m there): the tables run to 150 cm
// and to 70 m, the greatest height a volume table holds. At the small end the height curves fall below
// 6 m (to 4.8 m in the 6 cm class of fir on the mixed forest). The tables start at 2 cm, so that they are
// read as tables of whole stems, which answer down to 2 m, rather than as tables of merchantable wood
// (from 7 cm), which give a tree below 5 m no volume. Each starts at the lowest whole metre from which its
// function rises with height at every diameter: nearer to breast height (1.3 m) a function leaves its
// range and gives the shorter stem the larger volume (the birch function falls as the height rises up to
// 5.2 m, spruce and pine below 3 m). A class whose curve stays below the lowest height of its table has no
// volume, as with any table.
inline const QString volumeTableName = QStringLiteral("Brandel 1990");
constexpr int volumeTableMinDiameter = 2;
constexpr int volumeTableMaxDiameter = 150;
constexpr int volumeTableMinHeight(VolumeFunction function)
{
    switch (function) {
    case VolumeFunction::Spruce:
    case VolumeFunction::Pine:
        return 3;
    case VolumeFunction::Birch:
        return 5;
    }
    return 5;
}
constexpr int volumeTableMaxHeight = 70;

// Writes a table named volumeTableName for every species that has none of that name yet; returns
// the species written. Runs inside the caller's unit when one is open.
QStringList writeVolumeTables(Connection &project, const QStringList &species);

// ---------------------------------------------------------------------------------------------
// The demo project from real plot data

// Every survey of the real plots is dated on this day of its year (the files give years only).
constexpr int demoSurveyMonth = 10;
constexpr int demoSurveyDay = 1;
inline const QString mixedForestFileName = QStringLiteral("mm_forest_1.csv");
inline const QString selectionForestFileName = QStringLiteral("selection_forest_1.csv");
inline const QString mixedForestKey = QStringLiteral("Demo_Bergmischwald");
inline const QString selectionForestKey = QStringLiteral("Demo_Plenterwald");
constexpr float mixedForestArea = 0.16761f;
constexpr float selectionForestArea = 0.49f;

// The plot of mixed mountain forest with five surveys: one row per tree and survey with tree_id,
// species_id, time_yr, dbh_cm, height_m and removal (1 = harvested at that survey). Faulty data
// raise an error with a German description naming file and line.
SampleField readMixedForest(const QString &csvPath, const Date &importDay);
// The selection-forest plot with one survey (2022): tree_id, species_id, dbh_cm, height_m.
SampleField readSelectionForest(const QString &csvPath, const Date &importDay);

// Writes a new project database at `path` (which must not exist) with both demo fields and the
// volume tables of their species. The file appears only when it is complete.
void createDemoProject(const QString &path, const QString &dataFolder, const Date &importDay = Today());
// The program folder's project database with the demo fields, written only when the folder has no
// project database yet; an existing one is never touched. True when it was written.
bool addDemoProjectIfMissing(const QString &programFolder, const QString &dataFolder);

// The day the demo fields' rows name as the day of their import (Datenstand): each row that
// writeSampleField dates so, of both demo fields, gets `day`. The prepared project database carries a fixed
// day, which the first start replaces by its own, so that the fields read as if written that day.
void setDemoImportDay(Connection &project, const Date &day);

// The databases a folder without any gets at its first start, written by the build (into the folder
// named by preparedDatabasesFolder(), platform/ProgramInfo.h): the project database with the demo fields
// (dated preparedImportDay), an empty working and an empty company-inventory database. Written anew,
// each appearing only when complete; a file there before is replaced (they are the build's, no user's).
void writePreparedDatabases(const QString &folder, const QString &dataFolder);
// A fixed day, so that the same sources give the same files.
inline Date preparedImportDay()
{
    return DateSerial(2000, 1, 1);
}

// ---------------------------------------------------------------------------------------------
// Invented fields

enum class HeightKind { None, Numbered, Unnumbered, Both };

struct InventedFieldOptions
{
    int trees = 500; // trees at the first survey; ingrowth adds more, numbers stay <= 32767
    int surveys = 3; // 1 to 30, five years apart, the last in 2020
    int species = 3; // 1 to 10
    double area = 1.0; // hectares
    int tallySurvey = 0; // the survey (1 to surveys) recorded as a tally sheet; 0 none
    HeightKind heights = HeightKind::Numbered;
    std::uint32_t seed = 1;

    // 20 000 trees, 10 surveys, 3 species on 50 ha: the benchmark field.
    static InventedFieldOptions large();
};

// Empty when the options make a field, otherwise a German message naming what is wrong.
QString checkInventedFieldOptions(const InventedFieldOptions &options);
// The field key, which says that the data are invented and names the options.
QString inventedFieldKey(const InventedFieldOptions &options);
// The invented field: the same options give the same field. Raises on options that
// checkInventedFieldOptions refuses.
SampleField inventField(const InventedFieldOptions &options);
// Adds an invented field and the volume tables of its species to the project database at `path`,
// which is written new (empty) when missing.
void addInventedField(const QString &path, const InventedFieldOptions &options);
