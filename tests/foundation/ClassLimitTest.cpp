// The lower limit of the first diameter class: the lowest diameter less half the class width, for a company
// inventory the half taken to the whole centimetre (a half to the even one), as its stand tables class the
// trees. The expected limits are counted by hand.
#include "foundation/ClassLimit.h"

#include <gtest/gtest.h>

TEST(ClassLimit, TheFirstClassBeginsHalfAClassWidthBelowTheLowestDiameter)
{
    const struct
    {
        float lowest;
        std::int16_t width;
        float plots;
        float inventory;
    } cases[] = {
        {6.0f, 4, 4.0f, 4.0f}, {6.0f, 5, 3.5f, 4.0f}, // 2,5 to 2
        {6.0f, 3, 4.5f, 4.0f}, // 1,5 to 2
        {6.0f, 1, 5.5f, 6.0f}, // 0,5 to 0
        {10.0f, 2, 9.0f, 9.0f}, {7.5f, 5, 5.0f, 5.5f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lowestClassLimit(c.lowest, c.width, surveyKind::PlotSurveys), c.plots) << c.lowest << ' ' << c.width;
        EXPECT_EQ(lowestClassLimit(c.lowest, c.width, surveyKind::CompanyInventory), c.inventory) << c.lowest << ' ' << c.width;
    }
}
