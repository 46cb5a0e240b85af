/*
 * Checks that filling the colour table discards the caller's array, bounds included, and leaves 31
 * entries counted from 1.
 */
#include "foundation/modOCcolor.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ModOCcolorSet, FillsTheThirtyOneSeriesColoursAfresh)
{
    VbArray<std::int32_t> colours;
    colours.ReDim(0, 50);
    // An old value at an index beyond the new upper bound must not survive.
    colours(40) = 7;
    ModOCcolorSet(colours);
    EXPECT_EQ(colours.LBound(), 1);
    EXPECT_EQ(colours.UBound(), 31);
    EXPECT_EQ(errorNumberOf([&] { colours(0); }), 9);
    EXPECT_EQ(colours(1), 0xFF0000); // blue, as &HBBGGRR
    EXPECT_EQ(colours(3), 0x0000FF); // red
    EXPECT_EQ(colours(9), 0x00A5FF); // orange
    EXPECT_EQ(colours(26), 0x333333);
    EXPECT_EQ(colours(31), 0x00FFFF);
    EXPECT_EQ(colours(6), colours(20));
}

} // namespace
