#pragma once

// Index lookups in the open field's records, used by the loaders of the working database.
#include <QString>
#include <cstdint>

// Class index of a diameter on the grid of gBestand.StufBreite: the smallest k from 1 with
// h + w k not below the diameter (h = half the width, halves to even). A diameter of exactly 0
// gives 0 and sets the flag to 1; a negative one gives 0. Callers treat a result below 1 as no class.
std::int16_t FnBHDStufGet(double diameter, std::int16_t &flag);
// The forecast period whose year is the year of the last survey plus 5 i; 0 when none.
std::int16_t FnPrognoseJahrIndexGet(std::int16_t xPrognoseJahr);
// The index of the species key (exact, case-sensitive) among gBestand.KeyBArt; 0 when none.
std::int16_t FnBArtIndexGet(const QString &xBArt);
