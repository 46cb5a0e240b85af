#include "foundation/modOCcolor.h"

VbArray<std::int32_t> gOCFarbe;

void ModOCcolorSet(VbArray<std::int32_t> &OCFarbe)
{
    static constexpr std::int32_t colours[31] = {
        0xFF0000, // blue
        0x00FF00, // green
        0x0000FF, // red
        0xFF00FF, // magenta
        0x000000, // black
        0x2A2AA5, // brown
        0x2F6B55, // dark olive green
        0xDDA0DD, // plum
        0x00A5FF, // orange
        0xFFFF00, // cyan
        0x1E69D2, // chocolate
        0x8515C7, // medium violet red
        0xEE82EE, // violet
        0x4F4F2F, // dark slate grey
        0x800000, // navy
        0xEEEEAF, // pale turquoise
        0x7FFF00, // spring green
        0x006400, // dark green
        0x4763FF, // tomato
        0x2A2AA5, // brown again
        0xB48246, // steel blue
        0xEEF5FF, // seashell
        0xD5EFFF, // papaya whip
        0x8CE6F0, // khaki
        0x2FFFAD, // green yellow
        0x333333, // dark grey
        0x7A96E9, // dark salmon
        0x578B2E, // sea green
        0xCC3299, // dark orchid
        0x238E6B, // olive drab
        0x00FFFF, // yellow
    };
    OCFarbe.ReDim(1, 31);
    for (int i = 1; i <= 31; ++i)
        OCFarbe(i) = colours[i - 1];
}
