#pragma once

// Sizes and colours as the original gives them: twips (15 to a pixel) and &HBBGGRR colours.
#include <QColor>
#include <cstdint>

constexpr int twipsPerPixel = 15;
inline constexpr int twipsToPixels(double twips)
{
    return static_cast<int>(twips / twipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}
inline constexpr int pixelsToTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

// A designed size in twips.
struct TwipsSize
{
    int width = 0;
    int height = 0;
};

// A colour written as &HBBGGRR: blue in the high byte, red in the low byte.
inline QColor colorFromBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
inline std::uint32_t bgrFromColor(const QColor &c)
{
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8)
        | (static_cast<std::uint32_t>(c.blue()) << 16);
}
