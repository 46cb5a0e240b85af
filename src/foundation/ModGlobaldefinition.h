#pragma once

// The shared records of the program and their globals.
//
// Conventions: integers are 16-bit unless a field says otherwise; flags are 16-bit integers holding
// -1 (vbTrue) for true and 0 for false, and readers test them for non-zero; dates are Date values;
// fixed arrays inside the records start at 1 and are bounds-checked (error 9); arrays of records
// are dimensioned by the procedure that fills them, indexed from 0 with index 0 left empty.
// Limits: 10 species, 30 surveys, 40 diameter classes, 10 strength-class limits, 20 forecast
// periods, 20 coefficients, 30 species groups of at most 35 species, 100 strata.
//
// Where parts of the program spell one field differently, the record keeps one field and lists the
// other spellings in its comment ("also ..."): use the field's name here.
#include "platform/Arrays.h"
#include "platform/VbDate.h"
#include "platform/VbTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

constexpr int maxSpecies = 10;
constexpr int maxSurveys = 30;
constexpr int maxClasses = 40;
constexpr int maxStrengthLimits = 10;
constexpr int maxForecastPeriods = 20;
constexpr int maxCoefficients = 20;
constexpr int maxSpeciesGroups = 30;
constexpr int maxGroupMembers = 35;
constexpr int maxStrata = 100;

// For the choices whose number is their place among options or menu entries: true when `all` holds the
// numbers 1, 2, … in order and `listed`, a switch over every value of the enum, accepts no number after
// them. So a value added to the enum fails the build in `listed`, and once listed there, here until `all`
// holds it as the next number.
template<typename Enum, std::size_t n, typename Listed>
constexpr bool numberedInOrder(const Enum (&all)[n], Listed listed)
{
    for (std::size_t i = 0; i < n; ++i)
        if (all[i] != Enum(i + 1) || !listed(all[i]))
            return false;
    for (int value = int(n) + 1; value <= std::numeric_limits<std::int16_t>::max(); ++value)
        if (listed(Enum(value)))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Points and fitted functions

// One point of a chart series or of a fit.
struct xyDat
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const xyDat &) const = default;
};

// A fitted function y = f(x) with up to 20 coefficients. Models (a = coef(1), b = coef(2), c = coef(3)):
// 1 a*x^b*e^(c*x) (Hugershoff), 2 a*e^(b/(x+c)), 3 a+b*x+c*x^2, 4 a*e^(b*x), 5 a*x^b.
// Status: 0 usable, 1 too few points / no fit, 2 no convergence, 3 pole inside the diameter range.
struct Regression
{
    std::int16_t imod = 0;
    // Points of the fit: a species' heights over all surveys can pass the 16-bit range.
    std::int32_t ndat = 0;
    std::int16_t np = 0;
    double R2 = 0.0;
    double Residuum = 0.0; // also: residual
    std::int16_t Status = 0; // also: status
    FixedArray<double, maxCoefficients> coef;

    bool operator==(const Regression &) const = default;
};

// ---------------------------------------------------------------------------------------------
// The open field and the run

// The open field.
struct Bestand
{
    QString KeyFeld; // empty when no field is open
    QString KeyKollektiv; // collective key
    std::int16_t PeriodMittel = 0; // mean period length in whole years
    std::int16_t nSimBaum = 0; // trees of the simulated tree list; also: nWmBaum
    float aktFeldgroesse = 0.0f; // plot area (ha) of the survey in work; also: FeldgroesseAktuell
    std::int16_t WmAlter = 0; // age of the model stand of the single-tree ingrowth model
    std::int16_t nBArt = 0; // number of species (or species groups), 0 to 10
    std::int16_t nBArt2 = 0; // entries of the second species list, 0 to 10
    FixedArray<std::int16_t, maxSpecies> nStufBArt; // classes per species (growth simulation)
    FixedArray<std::int16_t, maxSpecies> nEbStufBArt; // model classes per species (growth simulation)
    FixedArray<QString, maxSpecies> KeyBArt;
    FixedArray<QString, maxSpecies> MSTArt; // volume table (Massentafel.KeyMataName) of species i
    FixedArray<std::int16_t, maxSpecies> bMSTArt; // flag: a volume table has been taken for species i
    FixedArray<QString, maxSpecies> KeyBArt2;
    FixedArray<QString, maxSpecies> MSTArt2;
    FixedArray<std::int16_t, maxSpecies> bMSTArt2;
    FixedArray<float, maxSpecies> BArtDMin; // lower limit of the class range of species i, cm
    FixedArray<float, maxSpecies> BArtDMax; // upper limit, cm
    // Species values of the simulated stand (growth simulation), indices 0 to 10.
    FixedRangeArray<float, 0, maxSpecies> dgBArt;
    FixedRangeArray<float, 0, maxSpecies> Fkt2BArt;
    FixedRangeArray<float, 0, maxSpecies> BHDoBArt;
    FixedRangeArray<float, 0, maxSpecies> Fkt1BArt;
    float GflGesamt = 0.0f;
    FixedRangeArray<float, 0, maxSpecies> GflBArt;
    std::int16_t StufBreite = 0; // class width in use, cm
    std::int16_t nStuf = 0; // classes in use, 0 to 40
    FixedArray<double, maxClasses> mBHD; // class mid diameters, cm
    std::int16_t nSTK = 0; // strength classes
    FixedArray<std::int16_t, maxStrengthLimits> STKGrenze; // class s runs from limit s to limit s + 1
    std::int16_t nAufn = 0; // surveys, 0 to 30
    FixedArray<Date, maxSurveys> AufnDatum; // ascending: survey 1 is the earliest
    FixedArray<float, maxSurveys> Feldgroesse; // plot area of survey j, ha
    // Trees of species i in the simulated tree list (indices 0 to 10); also: nBaumBArt.
    FixedRangeArray<std::int16_t, 0, maxSpecies> nSimBaumBArt;

    bool operator==(const Bestand &) const = default;
};

// The planning mode of a run (GenProgamControlSet::KeyiModell).
namespace planningMode {
enum Mode : std::int16_t {
    None = 0, // the field's data have been cleared
    StructureAnalysis = 1, // the equilibrium curve included
    HarvestPlanning = 2,
};
// What a run in the mode shows: the structure analysis its chosen view, or the equilibrium curve when the
// curve view is chosen (GenProgamControlSet::bPlwKurve); the harvest planning its plan.
enum class Shown { Nothing, StructureView, Curve, Plan };
constexpr Shown shown(Mode mode, bool curveChosen)
{
    switch (mode) {
    case StructureAnalysis:
        return curveChosen ? Shown::Curve : Shown::StructureView;
    case HarvestPlanning:
        return Shown::Plan;
    case None:
        return Shown::Nothing;
    }
    return Shown::Nothing;
}
// The result belongs to the structure analysis: one of its views, or the equilibrium curve.
constexpr bool ofStructureAnalysis(Shown result)
{
    switch (result) {
    case Shown::StructureView:
    case Shown::Curve:
        return true;
    case Shown::Nothing:
    case Shown::Plan:
        return false;
    }
    return false;
}
// The result is a harvest plan.
constexpr bool isPlan(Shown result)
{
    switch (result) {
    case Shown::Plan:
        return true;
    case Shown::Nothing:
    case Shown::StructureView:
    case Shown::Curve:
        return false;
    }
    return false;
}
} // namespace planningMode

// What the surveys of the open field are (GenProgamControlSet::AufnahmeStatus), set from the field's data
// source when it is opened; the transition coefficients in the working database keep the number
// (Matrix.AufnahmeStatus).
namespace surveyKind {
enum Kind : std::int16_t {
    None = 0, // no field open
    PlotSurveys = 1, // the repeated surveys of a plot: from the department's plot database or the text import
    CompanyInventory = 2, // the stand tables of a company inventory
};
// Every kind but None.
constexpr bool isKind(Kind k)
{
    switch (k) {
    case PlotSurveys:
    case CompanyInventory:
        return true;
    case None:
        return false;
    }
    return false;
}
// The kinds whose surveys hold the trees one by one (calipered, tallied, measured for height, with the
// reason a tree left): the trees leaving the stand are known, and a species without a stand summary has
// the diameters of its trees.
constexpr bool holdsSingleTrees(Kind k)
{
    switch (k) {
    case PlotSurveys:
        return true;
    case None:
    case CompanyInventory:
        return false;
    }
    return false;
}
// The kinds whose stands and heights come from the inventory's rows (BI_Inventur), which the opening
// copies with the field.
constexpr bool readsInventoryRows(Kind k)
{
    switch (k) {
    case CompanyInventory:
        return true;
    case None:
    case PlotSurveys:
        return false;
    }
    return false;
}
} // namespace surveyKind

// Where the open field's data come from (Feld.dQuelle, DatQuelle.dQuelle): the project database keeps the
// number, which the imports write.
namespace fieldSource {
enum Source : std::int16_t {
    None = 0, // no known source
    DepartmentDatabase = 1, // the department's plot database
    CompanyInventory = 2, // the company inventory
    TextImport = 3, // the text import
};
// Every source but None.
constexpr bool isSource(Source s)
{
    switch (s) {
    case DepartmentDatabase:
    case CompanyInventory:
    case TextImport:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Source all[] = {DepartmentDatabase, CompanyInventory, TextImport};
static_assert(numberedInOrder(all, isSource), "all holds every source, numbered 1..count in order");
// The source a stored number names; None for a number no source has.
constexpr Source fromNumber(int number)
{
    for (const Source s : all)
        if (int(s) == number)
            return s;
    return None;
}
// What the surveys of a field of the source are.
constexpr surveyKind::Kind surveyKindOf(Source s)
{
    switch (s) {
    case DepartmentDatabase:
    case TextImport:
        return surveyKind::PlotSurveys;
    case CompanyInventory:
        return surveyKind::CompanyInventory;
    case None:
        return surveyKind::None;
    }
    return surveyKind::None;
}
} // namespace fieldSource

// The species list the company inventory's stand tables are built for (GenProgamControlSet::BIDatArt).
namespace standTableList {
enum List : std::int16_t {
    None = 0, // none chosen yet
    FieldSpecies = 1, // the field's species groups (Bestand::KeyBArt)
    SecondList = 2, // the second species list (Bestand::KeyBArt2)
};
} // namespace standTableList

// The estimate of the company inventory's increments made last (GenProgamControlSet::ZuwachsModus).
namespace incrementEstimate {
enum Estimate : std::int16_t {
    None = 0, // none made
    // 1 would be the transitions counted between the inventories, which are never made into coefficients.
    IncrementFunction = 2, // the coefficients of the groups' increment functions
};
// The estimates whose transition coefficients are stored.
constexpr bool storesCoefficients(Estimate e)
{
    switch (e) {
    case IncrementFunction:
        return true;
    case None:
        return false;
    }
    return false;
}
} // namespace incrementEstimate

// The analysis mode of the open field (GenProgamControlSet::AuswertModus), set from its species and surveys
// when it is opened (ZEFModusSet).
namespace analysisMode {
enum Mode : std::int16_t {
    None = 0, // no field opened yet
    MainSpeciesSurveys = 1, // every species "Fi", "Ta" or "Bu", several surveys
    OneSurvey = 2, // one survey, whatever the species
    OtherSpeciesSurveys = 3, // other species, several surveys
    TooFewData = 4, // no survey
};
// Every mode but None: what an opening sets.
constexpr bool isMode(Mode m)
{
    switch (m) {
    case MainSpeciesSurveys:
    case OneSurvey:
    case OtherSpeciesSurveys:
    case TooFewData:
        return true;
    case None:
        return false;
    }
    return false;
}
// The modes whose data a curve or a plan can be computed from (none set too); the run refuses the others.
constexpr bool hasEnoughData(Mode m)
{
    switch (m) {
    case None:
    case MainSpeciesSurveys:
    case OneSurvey:
    case OtherSpeciesSurveys:
        return true;
    case TooFewData:
        return false;
    }
    return false;
}
// The modes of several surveys: measured transitions exist between them.
constexpr bool hasSeveralSurveys(Mode m)
{
    switch (m) {
    case MainSpeciesSurveys:
    case OtherSpeciesSurveys:
        return true;
    case None:
    case OneSurvey:
    case TooFewData:
        return false;
    }
    return false;
}
} // namespace analysisMode

// How results are shown (GenProgamControlSet::Darstellung), numbered as the entries of the menu
// "Darstellen".
namespace resultForm {
enum Form : std::int16_t {
    None = 0, // none chosen yet
    Chart = 1,
    Table = 2,
};
// Every form but None.
constexpr bool isForm(Form f)
{
    switch (f) {
    case Chart:
    case Table:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Form all[] = {Chart, Table};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isForm), "all holds every form, numbered 1..count in order");
} // namespace resultForm

// The settings of a run.
struct GenProgamControlSet
{
    planningMode::Mode KeyiModell = planningMode::None;
    std::int16_t bPlwKurve = 0; // flag: the equilibrium curve is the chosen view
    surveyKind::Kind AufnahmeStatus = surveyKind::None;
    standTableList::List BIDatArt = standTableList::None;
    std::int16_t bPeriodOK = 0; // flag: the periods have been derived
    incrementEstimate::Estimate ZuwachsModus = incrementEstimate::None;
    analysisMode::Mode AuswertModus = analysisMode::None;
    std::int16_t bAufnAktuell = 0; // flag: charts show the selected survey only
    float DMin = 0.0f; // mid diameter of the first class, cm
    float DMax = 0.0f; // upper diameter limit, cm
    std::int16_t BHDk = 0; // class width chosen by the user, cm
    QString sBArt; // species shown when species are not grouped
    std::int16_t nMTListe = 0; // volume tables listed in gMTListe
    std::int16_t bBArtGruppen = 0; // flag: all species together ("Gruppen")
    std::int16_t bHoehenDat = 0; // flag: the field has height data
    std::int16_t bnBHDvDf = 0; // flag: the stand before intervention
    std::int16_t bPlwMittelAufn = 0; // flag: the observed curve is the mean over all surveys
    std::int16_t bxInHektar = 0; // flag: values per hectare
    std::int16_t bPlwAktiv = 0;
    resultForm::Form Darstellung = resultForm::None;
    std::int16_t lPrognose = 0; // years of one forecast period

    bool operator==(const GenProgamControlSet &) const = default;
};

// What a run of the settings shows.
constexpr planningMode::Shown shownResult(const GenProgamControlSet &settings)
{
    return planningMode::shown(settings.KeyiModell, settings.bPlwKurve != 0);
}

// The views of the structure analysis (BestandStruktur::BSAIndex), numbered from 1 in the order of
// their menu entries and option buttons.
namespace structureView {
enum View : std::int16_t {
    None = 0, // none chosen yet
    CalendarYear = 1, // a structure parameter over the survey years
    Diameter = 2, // a structure parameter over the diameter classes
    Interrelation = 3, // one stand parameter over another
    Homogeneity = 4, // Lorenz curve and homogeneity index
    Curve = 5, // the equilibrium curve
};
// Every view but None.
constexpr bool isView(View v)
{
    switch (v) {
    case CalendarYear:
    case Diameter:
    case Interrelation:
    case Homogeneity:
    case Curve:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every view once, in order: menus, options and loops over the views take their number from here. A
// view's number is its place among the menu entries and options; a new view takes the next number, after
// the curve, so that no view changes its number.
inline constexpr View all[] = {CalendarYear, Diameter, Interrelation, Homogeneity, Curve};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isView), "all holds every view, numbered 1..count in order");
// The views that show the structure result (every view but the curve).
constexpr bool showsStructureResult(View v)
{
    switch (v) {
    case CalendarYear:
    case Diameter:
    case Interrelation:
    case Homogeneity:
        return true;
    case None:
    case Curve:
        return false;
    }
    return false;
}
} // namespace structureView

// The structure parameters (BestandStruktur::BPID), numbered as the parameter options of the views
// over calendar year and diameter.
namespace structureParameter {
enum Parameter : std::int16_t {
    None = 0, // none chosen yet
    TreeCount = 1, // "Baumzahl"
    BasalArea = 2, // "Grundfläche"
    CumulativeBasalArea = 3, // "Kum. Grundfläche"
    Height = 4, // "Höhen"
    HeightDiameterRatio = 5, // "h/d"
    Volume = 6, // "Volumen"
    DiameterIncrement = 7, // "Jährlicher Durchmesserzuwachs"
    AnnualHarvest = 8, // "Jährliche Nutzung"
    IngrowthRate = 9, // "Einwuchsraten (%/Jahr)"
    HarvestRate = 10, // "Nutzungsraten (%/Jahr)"
    LeavingTrees = 11, // no option: the trees leaving a class in a period
};
// The parameters offered as options.
constexpr bool hasOption(Parameter p)
{
    switch (p) {
    case TreeCount:
    case BasalArea:
    case CumulativeBasalArea:
    case Height:
    case HeightDiameterRatio:
    case Volume:
    case DiameterIncrement:
    case AnnualHarvest:
    case IngrowthRate:
    case HarvestRate:
        return true;
    case None:
    case LeavingTrees:
        return false;
    }
    return false;
}
// Every parameter with an option once, numbered as the options.
inline constexpr Parameter withOption[]
    = {TreeCount, BasalArea,         CumulativeBasalArea, Height,       HeightDiameterRatio,
       Volume,    DiameterIncrement, AnnualHarvest,       IngrowthRate, HarvestRate};
static_assert(numberedInOrder(withOption, hasOption), "withOption holds every option, numbered in order");
// Stems, basal area and volume: the stand's stock of a class.
constexpr bool isStock(Parameter p)
{
    return p == TreeCount || p == BasalArea || p == Volume;
}
// Heights and h/d need height data.
constexpr bool isHeight(Parameter p)
{
    return p == Height || p == HeightDiameterRatio;
}
// The parameters of the periods between surveys: increment, harvest and the two rates.
constexpr bool isPeriodParameter(Parameter p)
{
    switch (p) {
    case DiameterIncrement:
    case AnnualHarvest:
    case IngrowthRate:
    case HarvestRate:
        return true;
    case None:
    case TreeCount:
    case BasalArea:
    case CumulativeBasalArea:
    case Height:
    case HeightDiameterRatio:
    case Volume:
    case LeavingTrees:
        return false;
    }
    return false;
}
} // namespace structureParameter

// How the views over calendar years and of the interrelation group the diameter classes
// (BestandStruktur::dStufArt), numbered as the options of the view over calendar years; the
// interrelation offers the first two.
namespace classGrouping {
enum Grouping : std::int16_t {
    None = 0, // none chosen yet
    StrengthClasses = 1, // the three strength classes at their standard limits
    ClassGroup = 2, // one group of classes, from a first to a last class
    OwnLimits = 3, // the three strength classes at the user's limits
};
// Every grouping but None.
constexpr bool isGrouping(Grouping g)
{
    switch (g) {
    case StrengthClasses:
    case ClassGroup:
    case OwnLimits:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every grouping once, numbered as the options; a new one takes the next number.
inline constexpr Grouping all[] = {StrengthClasses, ClassGroup, OwnLimits};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isGrouping), "all holds every grouping, numbered 1..count in order");
// The groupings the interrelation offers, numbered as its options.
constexpr bool offeredByInterrelation(Grouping g)
{
    switch (g) {
    case StrengthClasses:
    case ClassGroup:
        return true;
    case None:
    case OwnLimits:
        return false;
    }
    return false;
}
inline constexpr Grouping ofInterrelation[] = {StrengthClasses, ClassGroup};
static_assert(numberedInOrder(ofInterrelation, offeredByInterrelation),
              "ofInterrelation holds every grouping it offers, numbered in order");
// The groupings that show one series per strength class ("Schwachholz", "Mittelholz", "Starkholz"),
// whichever limits the classes have; the others show the one class group.
constexpr bool showsStrengthClasses(Grouping g)
{
    switch (g) {
    case StrengthClasses:
    case OwnLimits:
        return true;
    case None:
    case ClassGroup:
        return false;
    }
    return false;
}
} // namespace classGrouping

// The surveys whose heights (and h/d) the view over diameter shows (BestandStruktur::HWert), numbered as
// the options "Einzeln" and "Alle".
namespace heightSurveys {
enum Surveys : std::int16_t {
    None = 0, // none chosen yet
    Selected = 1, // the selected survey, stepped through
    All = 2, // every survey at once
};
// Every choice but None.
constexpr bool isChoice(Surveys s)
{
    switch (s) {
    case Selected:
    case All:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every choice once, numbered as the options; a new one takes the next number.
inline constexpr Surveys all[] = {Selected, All};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isChoice), "all holds every choice, numbered 1..count in order");
// The choices that show the selected survey alone, so that the surveys are stepped through; the others
// show one series per survey (none chosen too, as the options start at "Alle").
constexpr bool showsSelectedSurveyOnly(Surveys s)
{
    switch (s) {
    case Selected:
        return true;
    case None:
    case All:
        return false;
    }
    return false;
}
} // namespace heightSurveys

// The reference of stocks and targets (PlwNTZParameter::gwBezug), and what the Lorenz curve of the
// homogeneity cumulates (BestandStruktur::LorenzBasis); another value gives stocks of 0.
namespace stockReference {
enum Reference : std::int16_t {
    None = 0, // none chosen yet
    BasalArea = 1, // m²
    Volume = 2, // m³
};
// Every reference but None.
constexpr bool isReference(Reference r)
{
    switch (r) {
    case BasalArea:
    case Volume:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every reference once, numbered as the options of the curve's and the harvest's target panels and of the
// homogeneity's basis; the curves in the working database keep the number (Gleichgewichtskurve.gwBezug),
// so a new reference takes the next one.
inline constexpr Reference all[] = {BasalArea, Volume};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isReference), "all holds every reference, numbered 1..count in order");
// The references whose stock is the class volumes: a species without volumes has a stock of 0 there.
constexpr bool usesVolumes(Reference r)
{
    switch (r) {
    case Volume:
        return true;
    case None:
    case BasalArea:
        return false;
    }
    return false;
}
// The references whose stocks tables and reports show as basal area (m²); the others, none chosen
// too, show volumes (m³).
constexpr bool showsBasalArea(Reference r)
{
    switch (r) {
    case BasalArea:
        return true;
    case None:
    case Volume:
        return false;
    }
    return false;
}
} // namespace stockReference

// How the axes of a chart that steps through surveys or forecast periods are scaled
// (BestandStruktur::XYScale, PlwNTZParameter::NTZPeriodenArt), numbered as the options "variabel" and
// "konstant".
namespace axisScale {
enum Scale : std::int16_t {
    None = 0, // none chosen yet
    Variable = 1, // to the survey or period shown
    Constant = 2, // to every survey, or every period from the one shown
};
// Every scale but None.
constexpr bool isScale(Scale s)
{
    switch (s) {
    case Variable:
    case Constant:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Scale all[] = {Variable, Constant};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isScale), "all holds every scale, numbered 1..count in order");
// The scales whose axes span the ranges of every survey (or forecast period), so that a step keeps them.
constexpr bool commonToAll(Scale s)
{
    switch (s) {
    case Constant:
        return true;
    case None:
    case Variable:
        return false;
    }
    return false;
}
} // namespace axisScale

// The values of the class groups over calendar years (BestandStruktur::dStufScale), numbered as the options
// "absolut" and "prozentual".
namespace classScale {
enum Scale : std::int16_t {
    None = 0, // none chosen yet: no values
    Absolute = 1, // the values themselves
    Percent = 2, // each group's share of the survey's sum
};
// Every scale but None.
constexpr bool isScale(Scale s)
{
    switch (s) {
    case Absolute:
    case Percent:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Scale all[] = {Absolute, Percent};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isScale), "all holds every scale, numbered 1..count in order");
// The scales whose values are shares in percent.
constexpr bool inPercent(Scale s)
{
    switch (s) {
    case Percent:
        return true;
    case None:
    case Absolute:
        return false;
    }
    return false;
}
} // namespace classScale

// The measure of homogeneity (BestandStruktur::LorenzModus), numbered as the options "H-Wert" and
// "G-Index".
namespace homogeneityMeasure {
enum Measure : std::int16_t {
    None = 0, // none chosen yet
    HValue = 1, // the H value of the Lorenz curve's points
    GIndex = 2, // the area under the Lorenz curve
};
// Every measure but None.
constexpr bool isMeasure(Measure m)
{
    switch (m) {
    case HValue:
    case GIndex:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Measure all[] = {HValue, GIndex};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isMeasure), "all holds every measure, numbered 1..count in order");
} // namespace homogeneityMeasure

// The x quantity of the interrelation (BestandStruktur::xWert), numbered as its options.
namespace interrelationX {
enum Quantity : std::int16_t {
    None = 0, // none chosen yet: x is 0
    Diameter = 1, // "Durchmesser"
    BasalArea = 2, // "Grundfläche"
    Volume = 3, // "Volumen"
    CumulativeBasalArea = 4, // "Kum. Gfl"
};
// Every quantity but None.
constexpr bool isQuantity(Quantity q)
{
    switch (q) {
    case Diameter:
    case BasalArea:
    case Volume:
    case CumulativeBasalArea:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Quantity all[] = {Diameter, BasalArea, Volume, CumulativeBasalArea};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isQuantity), "all holds every quantity, numbered 1..count in order");
// The quantities that are class diameters, in whole centimetres.
constexpr bool isDiameter(Quantity q)
{
    switch (q) {
    case Diameter:
        return true;
    case None:
    case BasalArea:
    case Volume:
    case CumulativeBasalArea:
        return false;
    }
    return false;
}
} // namespace interrelationX

// The y quantity of the interrelation (BestandStruktur::yWert), numbered as its options.
namespace interrelationY {
enum Quantity : std::int16_t {
    None = 0, // none chosen yet: y is 0
    BasalArea = 1, // "Grundfläche"
    Volume = 2, // "Volumen"
    DiameterIncrement = 3, // "Durchmesserzuwachs"
    BasalAreaIncrement = 4, // "Grundflächenzuwachs"
    VolumeIncrement = 5, // "Volumenzuwachs"
    IngrowthRate = 6, // "Einwuchsraten"
};
// Every quantity but None.
constexpr bool isQuantity(Quantity q)
{
    switch (q) {
    case BasalArea:
    case Volume:
    case DiameterIncrement:
    case BasalAreaIncrement:
    case VolumeIncrement:
    case IngrowthRate:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Quantity all[]
    = {BasalArea, Volume, DiameterIncrement, BasalAreaIncrement, VolumeIncrement, IngrowthRate};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isQuantity), "all holds every quantity, numbered 1..count in order");
} // namespace interrelationY

// The choices of the structure analysis.
struct BestandStruktur
{
    structureView::View BSAIndex = structureView::None;
    std::int16_t AufnJahr = 0;
    std::int16_t AufnJahrAnf = 0;
    std::int16_t AufnJahrEnd = 0;
    std::int16_t bAufnEinzeln = 0; // flag: one survey rather than a range
    structureParameter::Parameter BPID = structureParameter::None;
    axisScale::Scale XYScale = axisScale::None; // also: XYSkala, YSkala
    classScale::Scale dStufScale = classScale::None; // also: StufSkala
    classGrouping::Grouping dStufArt = classGrouping::None;
    std::int16_t StufAnfang = 0; // first class of a class group; also: StufAnf
    std::int16_t StufEnd = 0;
    std::int16_t HkWahl = 0; // nothing writes it
    heightSurveys::Surveys HWert = heightSurveys::None; // also: hWert, HWertModus
    QString aktBArt; // species of the height view; also: HkBArt, sHkBArt
    interrelationX::Quantity xWert = interrelationX::None;
    interrelationY::Quantity yWert = interrelationY::None;
    // The check of the view over diameter stores its axis scale here as well, by its number.
    homogeneityMeasure::Measure LorenzModus = homogeneityMeasure::None;
    stockReference::Reference LorenzBasis = stockReference::None; // what the Lorenz curve cumulates
    FixedArray<double, maxSurveys> HomogenIndex;

    bool operator==(const BestandStruktur &) const = default;
};

// What is loaded or computed for the open field (eleven flags, in this order).
struct StatusFlags
{
    std::int16_t bParameterGeladen = 0;
    std::int16_t bFeldGeladen = 0;
    std::int16_t bBasDatOK = 0;
    std::int16_t bHkurveOK = 0;
    std::int16_t bPlwOK = 0;
    std::int16_t bNTZOK = 0;
    std::int16_t bMassenOK = 0;
    std::int16_t bBerechnet = 0; // a computation has run
    std::int16_t bStufFest = 0;
    std::int16_t bBenutzerNTZOK = 0;
    std::int16_t bPlwKoeffOK = 0; // cleared by GlobDatLoeschen only

    bool operator==(const StatusFlags &) const = default;
};

// The result shown (PlwNTZParameter::iAnsicht).
namespace resultView {
enum View : std::int16_t {
    None = 0,
    SurveyEvaluation = 1, // the surveys against the equilibrium curve
    HarvestPlan = 2,
};
// The views that show a harvest plan: their steps go through the forecast periods, and the settings panel
// shows the harvest's targets.
constexpr bool showsHarvestPlan(View v)
{
    switch (v) {
    case HarvestPlan:
        return true;
    case None:
    case SurveyEvaluation:
        return false;
    }
    return false;
}
} // namespace resultView

// The quantity the curve view shows (PlwNTZParameter::PlwGroesse), numbered as the options "Baumzahl" and
// "Volumen".
namespace curveQuantity {
enum Quantity : std::int16_t {
    None = 0, // none chosen yet: the view shows no values
    TreeCount = 1, // stem numbers
    Volume = 2, // stem numbers times the single-tree volumes
};
// Every quantity but None.
constexpr bool isQuantity(Quantity q)
{
    switch (q) {
    case TreeCount:
    case Volume:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every quantity once, numbered as the options; a new one takes the next number.
inline constexpr Quantity all[] = {TreeCount, Volume};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isQuantity), "all holds every quantity, numbered 1..count in order");
} // namespace curveQuantity

// The second series of the curve view beside the observed stand (PlwNTZParameter::iPlwVergleich),
// numbered as the options "Nebenbaumart" and "Nutzung".
namespace comparisonSeries {
enum Series : std::int16_t {
    None = 0, // none chosen yet: no second series
    SecondarySpecies = 1, // the stand of the field's second species list
    LeavingTrees = 2, // the trees that left the stand, of the kind PlwNTZParameter::AusscheidArt names
};
// Every series but None.
constexpr bool isSeries(Series s)
{
    switch (s) {
    case SecondarySpecies:
    case LeavingTrees:
        return true;
    case None:
        return false;
    }
    return false;
}
// Every series once, numbered as the options; a new one takes the next number.
inline constexpr Series all[] = {SecondarySpecies, LeavingTrees};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isSeries), "all holds every series, numbered 1..count in order");
// The series that count leaving trees, so that the kind of leaving (AusscheidArt) is chosen for them.
constexpr bool countsLeavingTrees(Series s)
{
    switch (s) {
    case LeavingTrees:
        return true;
    case None:
    case SecondarySpecies:
        return false;
    }
    return false;
}
} // namespace comparisonSeries

// The trees leaving the stand that the curve view's second series counts (PlwNTZParameter::AusscheidArt),
// numbered as the options "planmäßig", "zufällig" and "alle".
namespace leavingKind {
enum Kind : std::int16_t {
    None = 0, // none chosen yet: no trees
    Planned = 1, // the planned harvest
    Random = 2, // every other leaving
    All = 3, // both
};
// Every kind but None.
constexpr bool isKind(Kind k)
{
    switch (k) {
    case Planned:
    case Random:
    case All:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Kind all[] = {Planned, Random, All};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isKind), "all holds every kind, numbered 1..count in order");
// The kinds that count the planned harvest.
constexpr bool countsPlannedHarvest(Kind k)
{
    switch (k) {
    case Planned:
    case All:
        return true;
    case None:
    case Random:
        return false;
    }
    return false;
}
// The kinds that count the other leaving trees.
constexpr bool countsOtherLeaving(Kind k)
{
    switch (k) {
    case Random:
    case All:
        return true;
    case None:
    case Planned:
        return false;
    }
    return false;
}
} // namespace leavingKind

// What the curve view shows (PlwNTZParameter::PlwDarstellung), numbered as the options "Verteilung" and
// "Diff. zu GK".
namespace curveDisplay {
enum Display : std::int16_t {
    None = 0, // none chosen yet
    Distribution = 1, // the stand beside its curve
    Difference = 2, // the stand minus its curve
};
// Every display but None.
constexpr bool isDisplay(Display d)
{
    switch (d) {
    case Distribution:
    case Difference:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Display all[] = {Distribution, Difference};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isDisplay), "all holds every display, numbered 1..count in order");
// The displays that draw the curve itself beside the stand.
constexpr bool drawsCurve(Display d)
{
    switch (d) {
    case Distribution:
        return true;
    case None:
    case Difference:
        return false;
    }
    return false;
}
// The displays that draw the stand's difference to its curve, below the curve as often as above.
constexpr bool drawsDifference(Display d)
{
    switch (d) {
    case Difference:
        return true;
    case None:
    case Distribution:
        return false;
    }
    return false;
}
} // namespace curveDisplay

// The scale of the curve chart's y axes (PlwNTZParameter::YAchsenSkala), numbered as the options "dezimal"
// and "logarithmisch".
namespace curveAxis {
enum Scale : std::int16_t {
    None = 0, // none chosen yet
    Decimal = 1,
    Logarithmic = 2,
};
// Every scale but None.
constexpr bool isScale(Scale s)
{
    switch (s) {
    case Decimal:
    case Logarithmic:
        return true;
    case None:
        return false;
    }
    return false;
}
inline constexpr Scale all[] = {Decimal, Logarithmic};
inline constexpr std::int16_t count = std::int16_t(std::size(all));
static_assert(numberedInOrder(all, isScale), "all holds every scale, numbered 1..count in order");
// The scales that draw the axes logarithmically.
constexpr bool isLogarithmic(Scale s)
{
    switch (s) {
    case Logarithmic:
        return true;
    case None:
    case Decimal:
        return false;
    }
    return false;
}
} // namespace curveAxis

// The parameters and targets of the equilibrium curve and of the harvest planning.
struct PlwNTZParameter
{
    resultView::View iAnsicht = resultView::None;
    std::int16_t bZielAnteil = 0;
    stockReference::Reference gwBezug = stockReference::None;
    std::int16_t WmModell = 0;
    std::int16_t Zeitraum = 0; // planning period in years
    std::int16_t nPrognose = 0; // forecast periods, at most 20
    comparisonSeries::Series iPlwVergleich = comparisonSeries::None;
    leavingKind::Kind AusscheidArt = leavingKind::None;
    axisScale::Scale NTZPeriodenArt = axisScale::None;
    curveAxis::Scale YAchsenSkala = curveAxis::None;
    std::int16_t bNTZGraphik = 0; // the plan is shown from the plan evaluation window
    curveDisplay::Display PlwDarstellung = curveDisplay::None;
    curveQuantity::Quantity PlwGroesse = curveQuantity::None;
    std::int16_t bUserNTZSave = 0;
    std::int16_t bNTZBerechnet = 0;
    std::int16_t bNTZEval = 0;
    FixedArray<std::int16_t, maxForecastPeriods> PrognoseJahr;
    Date PrognoseBasisDatum; // date of the last survey; also: AktAufnDatum
    std::int16_t bZielBHDFest = 0;
    std::int16_t bZielGVFest = 0;
    FixedArray<float, maxSpecies> ZielBHD;
    FixedArray<float, maxSpecies> ZielGV;
    FixedArray2<float, maxSurveys, maxSpecies> PlwZielVorrat; // (survey, species)
    FixedArray<float, maxSurveys> PlwZielSumme;
    float ZielGVSumme = 0.0f;
    float WmFaktor = 0.0f;
    FixedArray<float, maxSpecies> PlwFaktor;
    FixedArray<Regression, maxSpecies> PlwKoeff;

    bool operator==(const PlwNTZParameter &) const = default;
};

// ---------------------------------------------------------------------------------------------
// Surveys and periods

// How a survey's stand table of one species was read (Aufnahme::iDatenQuelle).
namespace surveySource {
enum Source : std::int16_t {
    None = 0, // not read yet
    CaliperedTrees = 1, // from the calipered trees
    TallySheets = 2, // from tally sheets of more classes than a tally survey holds
};
} // namespace surveySource

// The stand table of one survey and one species.
struct Aufnahme
{
    QString KeyFeld;
    Date Aufnahmejahr; // the full survey date
    QString KeyBArt;
    std::int16_t nBaumKuppliste = 0;
    std::int16_t nBaumStrichliste = 0;
    std::int16_t nBaumGelesen = 0;
    std::int16_t iStrichMax = 0; // highest tally class; also: nStufStrichliste, nStrichlStuf
    surveySource::Source iDatenQuelle = surveySource::None;
    std::int16_t bStrichPeriode = 0; // flag, set by the tally path; also: bStrichAusKlupp
    float DMin = 0.0f;
    float DMax = 0.0f;
    std::int16_t nStuf = 0;
    FixedArray<std::int16_t, maxClasses> mBHD; // whole cm
    FixedArray<std::int16_t, maxClasses> nBHDvDf;
    FixedArray<std::int16_t, maxClasses> nBHDnDf;
    FixedArray<std::int16_t, maxClasses> nNTZ;
    FixedArray<double, maxClasses> cmGfl;
    FixedArray<double, maxClasses> hdWert;
    FixedArray<std::int16_t, maxClasses> nStrichlBB;
    FixedArray<std::int16_t, maxClasses> nStrichlAB;

    bool operator==(const Aufnahme &) const = default;
};

// The values of one species between two successive surveys.
struct Period
{
    QString KeyFeld;
    Date AufnahmeJahr; // date of the survey that ends the period
    QString KeyBArt;
    std::int16_t nStuf = 0;
    FixedArray<float, maxClasses> mBHD;
    double lPeriod = 0.0;
    FixedArray<std::int16_t, maxClasses> BVTL;
    FixedArray<std::int16_t, maxClasses> nAus;
    FixedArray<std::int16_t, maxClasses> nNutz;
    FixedArray<std::int16_t, maxClasses> nMort;
    FixedArray<std::int16_t, maxClasses> nIR; // trees in the mean iR; also: nZuw
    FixedArray<std::int16_t, maxClasses> nVerbl;
    FixedArray<std::int16_t, maxClasses> nEinw0;
    FixedArray<std::int16_t, maxClasses> nEinw1;
    FixedArray<std::int16_t, maxClasses> nEinwh;
    FixedArray<float, maxClasses> iR;
    FixedArray<float, maxClasses> iNTZ;
    FixedArray<float, maxClasses> iMort;
    FixedArray<float, maxClasses> iEinw;
    FixedArray<double, maxClasses> rEW;
    FixedArray<double, maxClasses> rNTZ;
    FixedArray<double, maxClasses> rEinw;
    FixedArray<double, maxClasses> rAus;
    FixedArray<double, maxClasses> rEinw1;
    FixedArray<double, maxClasses> rEinwh;
    FixedArray<double, maxClasses> rMort;

    bool operator==(const Period &) const = default;
};

// The state of a tree in the growth simulation (baum::iZustand).
namespace treeState {
enum State : std::int16_t {
    None = 0, // not in the simulated stand
    InStand = 1,
};
// The states whose trees take part in the stand values and the growth step.
constexpr bool takesPart(State s)
{
    switch (s) {
    case InStand:
        return true;
    case None:
        return false;
    }
    return false;
}
// A tree's weight in the dominant diameter.
constexpr float weight(State s)
{
    switch (s) {
    case InStand:
        return 1.0f;
    case None:
        return 0.0f;
    }
    return 0.0f;
}
} // namespace treeState

// One tree.
struct baum
{
    std::int16_t KeyBNr = 0;
    QString Baumart;
    treeState::State iZustand = treeState::None; // also: iStatus
    float BHD = 0.0f; // cm
    // Working values of the growth simulation.
    float EbGroesse1 = 0.0f;
    float EbWert2 = 0.0f;
    float EbGroesse2 = 0.0f;
    float WmZuwachs = 0.0f;
    float EbZuwachs1 = 0.0f;
    float RelRang = 0.0f;
    float GflGroesser = 0.0f;
    std::int16_t AusscheideGrund = 0; // leaving code; 999 not yet read; also: iAusscheideGrund

    bool operator==(const baum &) const = default;
};

// The tally-sheet differences of one species between survey j and the survey before it.
struct ProdanDifferenz
{
    std::int16_t nStuf = 0;
    std::int16_t nSprung = 0; // largest class shift used; also: nSprungMax
    FixedArray<std::int16_t, maxClasses> nDiff; // also: nBestandAlt
    FixedArray<std::int16_t, maxClasses> nBB; // also: nBestandNeu
    FixedRangeArray2<std::int16_t, 1, maxClasses, 0, 20> nShift; // (class, shift); also: nEinwStuf

    bool operator==(const ProdanDifferenz &) const = default;
};

// The per-class basis of the equilibrium curve.
struct smPeriod
{
    FixedArray<double, maxClasses> iR;
    FixedArray<double, maxClasses> EW;
    FixedArray<double, maxClasses> NTZ;
    FixedArray<double, maxClasses> NVtlg;

    bool operator==(const smPeriod &) const = default;
};

// Volume data of one species.
struct BArtVolDat
{
    double DMin = 0.0; // smallest diameter of the species' volume tables, cm
    double HMin = 0.0; // smallest height, m
    FixedArray<std::int16_t, maxClasses> hStuf; // class height, whole m
    FixedArray<std::int16_t, maxClasses> mBHD; // class mid diameter, whole cm
    FixedArray<double, maxClasses> vStuf; // volume of one tree of the class; also: vBaum

    bool operator==(const BArtVolDat &) const = default;
};

// One volume table of the project database.
struct MTSatz
{
    QString KeyBaumart;
    QString KeyMataName;

    bool operator==(const MTSatz &) const = default;
};

// ---------------------------------------------------------------------------------------------
// Curves and plans

// The transition coefficients of one species: coef(k, j) is the share of the trees of class k that
// move up j - 1 classes in one five-year step.
struct mxParameter
{
    FixedArray2<double, maxClasses, maxCoefficients> coef;

    bool operator==(const mxParameter &) const = default;
};

// The equilibrium curves of one survey and one species (stem numbers per class).
struct PLWkurve
{
    double PlwVorrat = 0.0;
    FixedArray<float, maxClasses> bStuf; // class width (simulated stand)
    FixedArray<float, maxClasses> mBHD; // class diameter (simulated stand)
    FixedArray<double, maxClasses> nBeob;
    FixedArray<double, maxClasses> iR; // growth function (simulated stand)
    FixedArray<float, maxClasses> NVtlg; // stem-number function (simulated stand)
    FixedArray<double, maxClasses> nSimStuf;
    FixedArray<double, maxClasses> nMitscherlich;
    FixedArray<double, maxClasses> nProdan;
    FixedArray<double, maxClasses> nRegression;
    FixedArray<double, maxClasses> nKombination; // also: nCombination
    FixedArray<double, maxClasses> nPlwk;
    std::int16_t nStufZiel = 0; // classes up to the target diameter; also: nZielStuf

    bool operator==(const PLWkurve &) const = default;
};

// The harvest plan of one species for one forecast period.
struct Nutzung
{
    std::int16_t nStuf = 0;
    FixedArray<float, maxClasses> nEinw;
    FixedArray<float, maxClasses> mBHD;
    FixedArray<float, maxClasses> nNBHD; // stand after the harvest; also: nBHDnNTZ
    FixedArray<float, maxClasses> nRBHD;
    FixedArray<float, maxClasses> nPBHD;
    FixedArray<float, maxClasses> nPlwk;
    FixedArray<float, maxClasses> nSNTZ;
    FixedArray<float, maxClasses> nMort;

    bool operator==(const Nutzung &) const = default;
};

// One species and survey of the stored equilibrium curve, as the chart and table windows read it.
struct ldbPlw
{
    QString KeyBArt;
    Date AufnahmeJahr;
    std::int16_t nStuf = 0;
    FixedArray<double, maxClasses> mBHD;
    FixedArray<double, maxClasses> nRBHD;
    FixedArray<double, maxClasses> nPlwk;
    FixedArray<double, maxClasses> vRBHD;
    FixedArray<double, maxClasses> vPlwk;
    FixedArray<double, maxClasses> nNb;

    bool operator==(const ldbPlw &) const = default;
};

// One species and forecast period of the stored harvest plan.
struct ldbNTZ
{
    QString KeyBArt;
    Date PrognoseJahr; // the year number itself (2013 is held as Date(2013))
    std::int16_t nStuf = 0;
    FixedArray<double, maxClasses> mBHD;
    FixedArray<double, maxClasses> nEinw;
    FixedArray<double, maxClasses> nRBHD;
    FixedArray<double, maxClasses> nPBHD;
    FixedArray<double, maxClasses> nPlwk;
    FixedArray<double, maxClasses> nSNTZ;
    FixedArray<double, maxClasses> nMort;
    FixedArray<double, maxClasses> vEinw;
    FixedArray<double, maxClasses> vRBHD;
    FixedArray<double, maxClasses> vPBHD;
    FixedArray<double, maxClasses> vPlwk;
    FixedArray<double, maxClasses> vSNTZ;
    FixedArray<double, maxClasses> vMort;

    bool operator==(const ldbNTZ &) const = default;
};

// ---------------------------------------------------------------------------------------------
// Imports and species groups

// One calipering row of the text import.
struct Kluppsatz
{
    QString KeyFeld;
    Date KeyAufnahme;
    std::int16_t KeyBNr = 0;
    float D1 = 0.0f; // mm
    float D2 = 0.0f; // mm
    QString KollAnspracheA; // "A_Z-Baum" or "A_Fuell"
    float HoeheGesamt = 0.0f; // m; 0 when none

    bool operator==(const Kluppsatz &) const = default;
};

// One tree row of the text import.
struct Baumsatz
{
    QString KeyFeld;
    std::int16_t KeyBNr = 0;
    QString Baumart;
    QString AusscheideGrund;
    Date AusscheideDatum;

    bool operator==(const Baumsatz &) const = default;
};

// One plot of the department plot database.
struct FeldIDSatz
{
    std::int32_t IDFeld = 0;
    QString KeyFeld;

    bool operator==(const FeldIDSatz &) const = default;
};

// One species group of the company inventory with its member species.
struct BAGSatz
{
    std::int16_t nBAEinzel = 0; // members, 0 to 35; also: nBA
    FixedArray<std::int16_t, maxGroupMembers> BAEinzelCode; // inventory species id; also: BACode
    FixedArray<QString, maxGroupMembers> BAEinzel; // inventory species abbreviation; also: BAName

    bool operator==(const BAGSatz &) const = default;
};

// The state of the company-inventory import of this program run.
struct BIDat
{
    std::int32_t FKInventurbetrieb = 0; // enterprise of the strata queries; also: IDBetrieb
    QString KeyFeld; // key of the pseudo-field being built
    std::int16_t nWETAuswahl = 0; // chosen strata, 0 to 100
    std::int16_t WETNr = 0;
    QString WETBezeichnung; // also: WETName
    FixedRangeArray<std::int32_t, 0, maxStrata> BHTAuswahl; // treatment types of the chosen strata
    std::int16_t nBAG = 0; // species groups, 0 to 30
    FixedArray<QString, maxSpeciesGroups> BAGName;
    std::int16_t bBAGOK = 0;
    std::int16_t bBIKopiert = 0; // strata rows copied, strata dialog finished; also: bWETOK
    FixedArray<BAGSatz, maxSpeciesGroups> BAG;
    float BIStufBreite = 0.0f;
    float DMinImport = 0.0f;
    float BIDMax = 0.0f;

    bool operator==(const BIDat &) const = default;
};

// ---------------------------------------------------------------------------------------------
// What the runs find, kept for the views of their results

// Why a survey of the last Lorenz curve has no curve: it holds no tree of the species that count (which
// every view says alike), or its trees have no basal area or volume.
struct SurveyWithoutCurve
{
    bool noTrees = false;
    QString reason;

    bool isEmpty() const { return !noTrees && reason.isEmpty(); }
    bool operator==(const SurveyWithoutCurve &) const = default;
};

// What the last structure analysis found in one survey, for a view that has nothing to show of a survey
// to say why.
struct SurveyFindings
{
    bool trees = false; // trees of the species that count
    bool pairs = false; // an interrelation pair whose values are both above 0

    bool operator==(const SurveyFindings &) const = default;
};

// The first cell a volume lookup of the run could not fill (height h m, diameter b cm).
struct VolumeLookupFailure
{
    bool any = false;
    std::int16_t h = 0;
    std::int16_t b = 0;

    bool operator==(const VolumeLookupFailure &) const = default;
};

// The transition coefficients that the harvest run simulated for its forecast periods
// (foundation/SimulatedCoefficients.h).
struct SimulatedCoefficients
{
    QString KeyFeld; // field of the run that filled the store; empty while it is empty
    // Coefficients by forecast period (1 to 20), each by species as the run used them; a period
    // without simulated coefficients is not allocated.
    FixedRangeArray<VbArray<mxParameter>, 0, maxForecastPeriods> xMXCoef;

    bool operator==(const SimulatedCoefficients &) const = default;
};

// The series of the one chart shown or about to be shown (foundation/modGrafOlect.h names them).
struct ChartSeriesData
{
    std::int16_t bBalken = 0;
    std::int16_t nKurven = 0;
    VbArray<std::int16_t> iPunkte;
    VbArray2<xyDat> GraphDat;
    VbArray<QString> sLegende;
    VbArray<std::int16_t> bReiheLinie;
    VbArray<std::int16_t> bReiheSymbol;
    VbArray<std::int32_t> lReiheFarbe;
    std::int16_t bNurLinien = 0;
    std::int16_t nKurven2 = 0;
    VbArray<std::int16_t> iPunkte2;
    VbArray<QString> sLegende2;
    std::int16_t nBalkenReihen1 = 0;
    VbArray<std::int16_t> iBalkenPunkte1;
    VbArray2<xyDat> GraphDat2;
    VbArray<QString> sBalkenLegende1;
    std::int16_t nBalkenReihen2 = 0;
    VbArray<std::int16_t> iBalkenPunkte2;
    VbArray2<xyDat> GraphDat3;
    VbArray<QString> sBalkenLegende2;
    double XMin = 0.0;
    double XMax = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;

    bool operator==(const ChartSeriesData &) const = default;
};

// ---------------------------------------------------------------------------------------------
// The open field

// Everything that belongs to the open field or to its last run, in one object. An opening makes it anew
// (GlobDatLoeschen) and then fills it; "no field open" leaves it empty; a refused opening puts the one
// before back whole. So nothing of a field outlives it, whatever member is added here. The globals the
// code reads are references to its members (below and in the headers of the units that keep them); what
// rightly lasts from field to field stays outside, each named once with its reason (see "Lasting state").
struct OpenField
{
    Bestand bestand;
    GenProgamControlSet progSet;
    BestandStruktur analyseWahl;
    StatusFlags statusFlags;
    PlwNTZParameter planParameter;

    std::int16_t iAufnAktuell = 0;
    std::int16_t iPrognAktuell = 0;
    std::int16_t iBArtAktuell = 0;

    VbArray<Regression> FniR;
    VbArray2<Regression> HkFunktion;
    Regression HkGes;
    Regression WBFunktion;
    VbArray<BArtVolDat> bArtVolDat;
    VbArray<MTSatz> MTListe;
    VbArray2<ldbPlw> PlwTabDat;
    VbArray2<ldbNTZ> NTZTabDat;
    std::int16_t nGraphPunkte = 0;
    std::int16_t nGraphReihen = 0;
    QString GraphikTitel;
    QString sXTitel;
    QString sYTitel;
    VbArray<QString> BPText1;
    VbArray<QString> BPText2;
    VbArray<QString> BPText3;
    VbArray<baum> WmBaum;
    ChartSeriesData chart;

    // The company inventory made into this field, its species groups and the inventory species in none.
    BIDat biDat;
    QString BAGZuordnungKeyFeld;
    VbArray<BAGSatz> BAGDat;
    BAGSatz BAGNZB;

    // What the last run of the field left for the views of its results.
    VbArray2<double> BSAWerte; // evaluation/StructureAnalysis.h
    double BSAXMin = 0.0;
    double BSAYMin = 0.0;
    double BSAXMax = 0.0;
    double BSAYMax = 0.0;
    std::vector<SurveyFindings> surveyFindings; // by survey (0 unused)
    std::vector<SurveyWithoutCurve> surveysWithoutCurve; // of the Lorenz curve, by survey (0 unused)
    VbArray2<double> MtlVol; // the volume table loaded (evaluation/VolumeTables.h)
    double dfMiniH = 0.0;
    std::int16_t nfDerbholz = 0;
    VolumeLookupFailure volumeLookupFailure;
    bool curveVolumesMissing = false; // set by the curve run for its length
    double YMaxFit = 0.0; // numerics/CurveFits.h
    SimulatedCoefficients simulated;
    // The run's messages shown once (foundation/RunMessages.h) and the species it found without volumes.
    QSet<QString> shownRunMessages;
    QStringList speciesWithoutVolumes;

    bool operator==(const OpenField &) const = default;
};

// The one object of the open field. It stays at its address for the program's run (an opening assigns
// it anew), so that the references to its members stay valid.
extern OpenField gOpenField;

// ---------------------------------------------------------------------------------------------
// Globals of the open field: names of members of gOpenField

inline Bestand &gBestand = gOpenField.bestand;
inline GenProgamControlSet &gProgSet = gOpenField.progSet;
inline BestandStruktur &gAnalyseWahl = gOpenField.analyseWahl;
inline StatusFlags &gStatusFlags = gOpenField.statusFlags;
inline PlwNTZParameter &gPlanParameter = gOpenField.planParameter;

inline std::int16_t &giAufnAktuell = gOpenField.iAufnAktuell; // selected survey; 0 when none is selected
inline std::int16_t &giPrognAktuell = gOpenField.iPrognAktuell; // selected forecast period
inline std::int16_t &giBArtAktuell = gOpenField.iBArtAktuell; // current species

// Per species (0 to nBArt): diameter-increment function.
inline VbArray<Regression> &gFniR = gOpenField.FniR;
inline VbArray2<Regression> &gHkFunktion = gOpenField.HkFunktion; // (survey, species): height curves
inline Regression &gHkGes = gOpenField.HkGes; // overall height curve of the species in work
inline Regression &gWBFunktion = gOpenField.WBFunktion; // function fitted to the interrelation view
inline VbArray<BArtVolDat> &gBArtVolDat = gOpenField.bArtVolDat; // per species (0 to nBArt)
inline VbArray<MTSatz> &gMTListe = gOpenField.MTListe; // volume tables, entries 1 to gProgSet.nMTListe
inline VbArray2<ldbPlw> &gPlwTabDat = gOpenField.PlwTabDat; // (survey, species): the curve table shown
// (forecast period, species): the plan table shown.
inline VbArray2<ldbNTZ> &gNTZTabDat = gOpenField.NTZTabDat;
inline std::int16_t &gnGraphPunkte = gOpenField.nGraphPunkte; // points per series of the structure view
inline std::int16_t &gnGraphReihen = gOpenField.nGraphReihen; // series of the structure view
// Chart title: chart window caption, chart header, structure table title.
inline QString &gGraphikTitel = gOpenField.GraphikTitel;
inline QString &gsXTitel = gOpenField.sXTitel; // axis titles of the chart
inline QString &gsYTitel = gOpenField.sYTitel;
inline VbArray<QString> &gBPText1 = gOpenField.BPText1; // captions of the structure parameters (1 to 10)
inline VbArray<baum> &gWmBaum = gOpenField.WmBaum; // model trees per species (single-tree ingrowth model)

// Company inventory and imports.
inline BIDat &gBIDat = gOpenField.biDat;
// Field under which the last accepted grouping was stored.
inline QString &gBAGZuordnungKeyFeld = gOpenField.BAGZuordnungKeyFeld;
inline VbArray<BAGSatz> &gBAGDat = gOpenField.BAGDat; // groups 1 to gBIDat.nBAG
inline BAGSatz &gBAGNZB = gOpenField.BAGNZB; // inventory species in no group yet

// ---------------------------------------------------------------------------------------------
// Lasting state: what rightly outlives the open field, each with its reason

// The timber-harvest program and the harvest hand-off window's values: the window's choices outlive it
// and every field, as a caller sets them.
extern QString gHolzernteProg; // file of the timber-harvest program

// The timber-harvest program the hand-off window accepts (HarvestHandOff::OptHolzErnte).
namespace harvestProgram {
enum Program : std::int16_t {
    None = 0, // none chosen: no program is accepted
    Kavro = 1, // "KAVRO.EXE"
    Tesk = 2, // "TESK.EXE"
};
} // namespace harvestProgram

// The values the harvest hand-off window shares with its caller; they outlive the window. No window
// of the program sets the stand number, the ages or the program choice: a caller must.
struct HarvestHandOff
{
    std::int32_t BestNr = 0; // stand number, key of the age tables (at most 5 digits)
    std::int16_t HZEIndex = 0; // chosen collective option, 1 to 6 (0: none)
    std::int16_t HZAlter = 0; // chosen age in years (0 for all harvests)
    double Alter = 0.0; // age of the stand: the age taken for the start distribution
    double AlterMax = 0.0; // largest age: the age taken for the last stand
    harvestProgram::Program OptHolzErnte = harvestProgram::None;
    QString programFolder; // folder of the accepted program
    bool confirmed = false; // the window accepted a program (false after a cancel)
};
extern HarvestHandOff gHarvestHandOff;

// Save dialog: the folder the last report was written to (empty before the first); the next one starts
// there, whichever field it reports.
extern QString gLastReportFolder;

// Settings file, read once at start.
extern QString gDBUrdaPfad; // department plot database
extern QString gSystemDBPfad; // its workgroup file

// The inventory import windows' own state, which they keep from one showing to the next whichever field
// is open: the group shown, the group cell clicked last, the enterprise last chosen, the strata list and
// the count of the running department import.
extern std::int16_t giBAGAktuell; // group shown in the inventory import dialog, from 1
extern std::int16_t gChosenGroupRow;
extern std::int16_t gChosenGroupCol;
extern QString gsForstbetrieb; // enterprise last chosen in the inventory import dialog
extern std::int32_t gFKInventurbetrieb; // its id
extern std::int16_t gnWETListe; // rows of the strata list
extern VbArray<std::int16_t> gWETAuswahl; // (0 to gnWETListe): entry r + 1 flags row r (from 0)
extern std::int16_t gnImportFelder; // plots of the running department import

// The smaller of two singles (a when they are equal).
float FnSngMin(float a, float b);

// Resets every global of this module (the open field and the lasting state) to its state at program start.
void resetGlobalRecords();
