#pragma once

// Series models written by hand, as the view routines leave them, for the set-up and chart window tests.
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/modGrafOlect.h"

#include <algorithm>

// A line-mode model of n series with the given points each, no flags, ranges as a writer left them.
inline void lineModel(int n, int points)
{
    gbBalken = 0;
    gnKurven = static_cast<std::int16_t>(n);
    giPunkte.ReDim(0, n);
    gsLegende.ReDim(0, n);
    gbReiheLinie.ReDim(0, n);
    gbReiheSymbol.ReDim(0, n);
    glReiheFarbe.ReDim(0, n);
    gGraphDat.ReDim(0, n, 0, points);
    for (int s = 1; s <= n; ++s) {
        giPunkte(s) = static_cast<std::int16_t>(points);
        gsLegende(s) = QStringLiteral("Reihe %1").arg(s);
        glReiheFarbe(s) = 0x100 * s;
    }
}

// A bar-mode model: bar and line series over the class midpoints 10, 14, 18, ...
inline void barModel(int bars, int lines, int points)
{
    gbBalken = -1;
    gnBalkenReihen1 = static_cast<std::int16_t>(bars);
    gnBalkenReihen2 = static_cast<std::int16_t>(lines);
    giBalkenPunkte1.ReDim(0, bars);
    gsBalkenLegende1.ReDim(0, bars);
    gGraphDat2.ReDim(0, bars, 0, points);
    giBalkenPunkte2.ReDim(0, lines);
    gsBalkenLegende2.ReDim(0, lines);
    gGraphDat3.ReDim(0, lines, 0, points);
    for (int s = 1; s <= bars; ++s) {
        giBalkenPunkte1(s) = static_cast<std::int16_t>(points);
        gsBalkenLegende1(s) = QStringLiteral("Balken %1").arg(s);
    }
    for (int s = 1; s <= lines; ++s) {
        giBalkenPunkte2(s) = static_cast<std::int16_t>(points);
        gsBalkenLegende2(s) = QStringLiteral("Gleichgewichtskurve");
    }
    gBestand.nStuf = static_cast<std::int16_t>(std::min(points, maxClasses));
    for (int k = 1; k <= gBestand.nStuf; ++k)
        gBestand.mBHD(k) = 10 + 4 * (k - 1);
}
