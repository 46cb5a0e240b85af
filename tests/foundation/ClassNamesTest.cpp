// The names of the diameter classes: whole centimetres, one a class, a class width apart.
#include "common/TestSupport.h"

#include "foundation/ClassNames.h"
#include "foundation/OpenField.h"

#include <gtest/gtest.h>
#include <vector>

// The first class is named by its mid diameter to the whole centimetre, a half to the even one; each further
// class one class width more. The expected names are counted by hand from the lowest class's mid diameter.
TEST(ClassNames, EachClassHasItsOwnWholeCentimetreAClassWidthFromTheNext)
{
    const struct
    {
        double first;
        std::int16_t width;
        std::vector<int> names;
    } cases[] = {
        {6, 4, {6, 10, 14, 18}},   {7.5, 2, {8, 10, 12, 14}}, // 7,5, 9,5 ...: every half up to the even one
        {8.5, 2, {8, 10, 12, 14}}, // 8,5, 10,5 ...: every half down to the even one
        {7.3, 2, {7, 9, 11, 13}},  {6.5, 1, {6, 7, 8, 9}}, // not 6, 8, 8, 10: two classes would share a name
        {7.5, 3, {8, 11, 14, 17}}, // not 8, 10, 14, 16
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.first << " by " << c.width);
        gBestand.StufBreite = c.width;
        gBestand.nStuf = 4;
        for (int k = 1; k <= 4; ++k)
            gBestand.mBHD(k) = c.first + (k - 1) * c.width;
        std::vector<int> names;
        for (int k = 1; k <= 4; ++k)
            names.push_back(className(k));
        EXPECT_EQ(names, c.names);
    }
}
