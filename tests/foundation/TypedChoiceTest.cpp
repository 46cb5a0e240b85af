// The typed choices numbered as their options and menu entries: the values each lists, in order, and the
// reading of a stored number.
#include "foundation/CurveChoices.h"
#include "foundation/MainWindowControls.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Taking the array by reference lets the compiler deduce n, so a listing passes whole without a
// separate count. The range constructor turns each enumerator into an int by implicit conversion;
// a scoped enum would not compile here, nor in the expected lists below.
template<typename Enum, std::size_t n> std::vector<int> numbers(const Enum (&values)[n])
{
    return std::vector<int>(std::begin(values), std::end(values));
}

struct ListedValues
{
    // Names the listing in a failure's trace, as one loop checks them all.
    std::string name;
    std::vector<int> listed;
    std::vector<int> expected;
};

// The expected lists are the options and menu entries as the windows number them (the enum values
// spelled out), so that a listing that drops, adds or reorders a value shows here.
TEST(TypedChoice, ListsEveryOfferedValueInTheOrderOfItsNumber)
{
    using namespace structureParameter;
    // TreeCount to HarvestRate stand unqualified through the using directive above; the other rows
    // name their namespace, since names such as BasalArea and Volume occur in several of them.
    const ListedValues listings[] = {
        {"fieldSource",
         numbers(fieldSource::all),
         {fieldSource::DepartmentDatabase, fieldSource::CompanyInventory, fieldSource::TextImport}},
        {"resultForm", numbers(resultForm::all), {resultForm::Chart, resultForm::Table}},
        {"structureView",
         numbers(structureView::all),
         {structureView::CalendarYear, structureView::Diameter, structureView::Interrelation,
          structureView::Homogeneity, structureView::Curve}},
        {"structureParameter::withOption",
         numbers(withOption),
         {TreeCount, BasalArea, CumulativeBasalArea, Height, HeightDiameterRatio, Volume, DiameterIncrement,
          AnnualHarvest, IngrowthRate, HarvestRate}},
        {"classGrouping",
         numbers(classGrouping::all),
         {classGrouping::StrengthClasses, classGrouping::ClassGroup, classGrouping::OwnLimits}},
        {"classGrouping::ofInterrelation",
         numbers(classGrouping::ofInterrelation),
         {classGrouping::StrengthClasses, classGrouping::ClassGroup}},
        {"heightSurveys", numbers(heightSurveys::all), {heightSurveys::Selected, heightSurveys::All}},
        {"stockReference", numbers(stockReference::all), {stockReference::BasalArea, stockReference::Volume}},
        {"axisScale", numbers(axisScale::all), {axisScale::Variable, axisScale::Constant}},
        {"classScale", numbers(classScale::all), {classScale::Absolute, classScale::Percent}},
        {"homogeneityMeasure",
         numbers(homogeneityMeasure::all),
         {homogeneityMeasure::HValue, homogeneityMeasure::GIndex}},
        {"interrelationX",
         numbers(interrelationX::all),
         {interrelationX::Diameter, interrelationX::BasalArea, interrelationX::Volume,
          interrelationX::CumulativeBasalArea}},
        {"interrelationY",
         numbers(interrelationY::all),
         {interrelationY::BasalArea, interrelationY::Volume, interrelationY::DiameterIncrement,
          interrelationY::BasalAreaIncrement, interrelationY::VolumeIncrement, interrelationY::IngrowthRate}},
        {"curveQuantity", numbers(curveQuantity::all), {curveQuantity::TreeCount, curveQuantity::Volume}},
        {"comparisonSeries",
         numbers(comparisonSeries::all),
         {comparisonSeries::SecondarySpecies, comparisonSeries::LeavingTrees}},
        {"leavingKind",
         numbers(leavingKind::all),
         {leavingKind::Planned, leavingKind::Random, leavingKind::All}},
        {"curveDisplay", numbers(curveDisplay::all), {curveDisplay::Distribution, curveDisplay::Difference}},
        {"curveAxis", numbers(curveAxis::all), {curveAxis::Decimal, curveAxis::Logarithmic}},
        {"interventionOption",
         numbers(interventionOption::all),
         {interventionOption::Before, interventionOption::After}},
        {"lowestDiameterOption",
         numbers(lowestDiameterOption::all),
         {lowestDiameterOption::Typed, lowestDiameterOption::Fixed}},
        {"classWidthOption",
         numbers(classWidthOption::all),
         {classWidthOption::Typed, classWidthOption::Fixed}},
        {"areaOption", numbers(areaOption::all), {areaOption::PerHectare, areaOption::PerStand}},
        {"speciesOption", numbers(speciesOption::all), {speciesOption::Together, speciesOption::Single}},
    };
    for (const ListedValues &l : listings) {
        SCOPED_TRACE(l.name);
        // Comparing vectors checks length as well as order, so a dropped or added value fails here
        // even if the remaining ones agree.
        EXPECT_EQ(l.listed, l.expected);
        // Place i must hold the number i + 1: fieldSource has to read 1, 2, 3. The comparison
        // above cannot show this, because both sides use the same enumerators and would still
        // agree if these were renumbered, say from 0.
        for (std::size_t i = 0; i < l.listed.size(); ++i)
            EXPECT_EQ(l.listed[i], int(i + 1)) << "numbered as its place among the options";
    }
    // The counts must match the listings above: five views from CalendarYear to Curve, six y
    // quantities from BasalArea to IngrowthRate.
    EXPECT_EQ(structureView::count, 5);
    EXPECT_EQ(interrelationY::count, 6);
}

// A stored number names its source, and any other number none: the project database keeps the number.
TEST(TypedChoice, ReadsAStoredNumberAsItsSourceOrNone)
{
    // The rows take both edges of the valid range 1 to 3: 0 and 4 lie just outside it and give
    // None, as do -1 and the larger numbers.
    const struct
    {
        // Kept as int, wider than the enum, so that 65537 reaches fromNumber unchanged. Cut to 16
        // bits it would be 65537 - 65536 = 1 and pass for DepartmentDatabase; hence the range has
        // to be checked before any cast.
        int number;
        fieldSource::Source source;
    } cases[] = {
        {-1, fieldSource::None},
        {0, fieldSource::None},
        {1, fieldSource::DepartmentDatabase},
        {2, fieldSource::CompanyInventory},
        {3, fieldSource::TextImport},
        {4, fieldSource::None},
        {32767, fieldSource::None},
        {65537, fieldSource::None}, // not taken modulo the enum's 16 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(fieldSource::fromNumber(c.number), c.source) << c.number;
}

} // namespace
