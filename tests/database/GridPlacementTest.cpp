// Placing stored rows back into the records: the survey of a stored date and the class of a stored
// class diameter on the field's grid.
#include "common/TestSupport.h"

#include "database/ModdbManag.h"
#include "foundation/OpenField.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

void setGrid(double first, std::int16_t width, std::int16_t nStuf)
{
    gBestand.StufBreite = width;
    gBestand.nStuf = nStuf;
    for (int k = 1; k <= nStuf; ++k)
        gBestand.mBHD(k) = first + (k - 1) * width;
}

} // namespace

TEST(GridPlacement, SurveyIndexComparesCalendarDays)
{
    gBestand.nAufn = 3;
    gBestand.AufnDatum(1) = Date::fromYmd(1990, 5, 15);
    gBestand.AufnDatum(2) = Date::fromYmd(2000, 6, 1);
    gBestand.AufnDatum(3) = Date::fromYmd(2010, 7, 20);
    gBestand.AufnDatum(4) = Date::fromYmd(2020, 1, 1); // beyond nAufn: not a survey
    EXPECT_EQ(surveyIndexOfDate(Date::fromYmd(1990, 5, 15)), 1);
    EXPECT_EQ(surveyIndexOfDate(Date(Date::fromYmd(2010, 7, 20).serial() + 0.75)), 3);
    EXPECT_EQ(surveyIndexOfDate(Date::fromYmd(2000, 6, 2)), 0);
    EXPECT_EQ(surveyIndexOfDate(Date::fromYmd(2020, 1, 1)), 0);
    gBestand.nAufn = 0;
    EXPECT_EQ(surveyIndexOfDate(Date::fromYmd(1990, 5, 15)), 0);
}

TEST(GridPlacement, ClassOfStoredDiameterOnTheGrid)
{
    struct Case
    {
        double first;
        std::int16_t width;
        std::int16_t nStuf;
        double diameter;
        std::int16_t expected;
    };
    const Case cases[] = {
        {6, 4, 29, 6, 1},   {6, 4, 29, 10, 2},   {6, 4, 29, 122, 30}, // default grid
        {6, 2, 20, 6, 1},   {6, 2, 20, 8, 2},    {6, 2, 20, 10, 3}, // fine grid: not 3, 4, 5
        {6, 2, 20, 50, 23}, {6, 4, 29, 7.9, 1},  {6, 4, 29, 8.1, 2}, // nearest, beyond nStuf too
        {6, 4, 29, 8, 1},   {6, 4, 29, 0, 0},    {6, 4, 29, -3, 0}, // halfway goes to the lower class
        {6, 4, 29, 3.9, 0}, {6, 4, 29, 163, 40}, {6, 4, 29, 166.1, 0}, // outside 1 to 40
        {6.5, 4, 10, 6, 1}, {6.5, 4, 10, 10, 2}, // whole-cm diameters of a fractional grid
        {7, 5, 10, 12, 2},
    };
    for (const Case &c : cases) {
        setGrid(c.first, c.width, c.nStuf);
        EXPECT_EQ(classIndexOnGrid(c.diameter), c.expected)
            << "first " << c.first << " width " << c.width << " diameter " << c.diameter;
    }
}

// On grids from a half centimetre with odd class widths a class's name (the whole centimetre the stand
// tables and curves store) lies halfway between two mid diameters (1 cm classes) or nearer another class's
// (3 cm classes): it gives the class it names, while a mid diameter (of the plan) gives its own class.
TEST(GridPlacement, ClassNamesOfOddGridsGiveTheirClasses)
{
    const struct
    {
        double first;
        std::int16_t width;
        double diameter;
        std::int16_t expected;
    } cases[] = {
        {6.5, 1, 6, 1},   {6.5, 1, 7, 2},   {6.5, 1, 8, 3},    {6.5, 1, 16, 11}, // names 6, 7, 8 ...
        {6.5, 1, 7.5, 2}, {6.5, 1, 5, 0},   {6.5, 1, 5.9, 0},  {6.5, 1, 45, 40}, // 5 names no class
        {7.5, 3, 8, 1},   {7.5, 3, 11, 2},  {7.5, 3, 14, 3},   {7.5, 3, 10.5, 2}, // names 8, 11, 14 ...
        {7.5, 3, 10, 2},  {7.5, 3, 9.1, 2}, {7.5, 3, 11.9, 2}, {7.5, 3, 13.1, 3}, // nearest mid diameter
    };
    for (const auto &c : cases) {
        setGrid(c.first, c.width, 10);
        EXPECT_EQ(classIndexOnGrid(c.diameter), c.expected)
            << "first " << c.first << " width " << c.width << " diameter " << c.diameter;
    }
}

TEST(GridPlacement, GridWithoutClassesStartsAtTheThresholdDiameter)
{
    gBestand.nStuf = 0;
    gBestand.StufBreite = 2;
    gProgSet.DMin = 8.0f;
    EXPECT_EQ(classIndexOnGrid(8), 1);
    EXPECT_EQ(classIndexOnGrid(12), 3);
    EXPECT_EQ(classIndexOnGrid(6), 0);
}

TEST(GridPlacement, ZeroWidthIsAnErrorNotAClass)
{
    setGrid(6, 4, 5);
    gBestand.StufBreite = 0;
    try {
        classIndexOnGrid(10);
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), vbErr::InvalidCall);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Stufenbreite")));
    }
}
