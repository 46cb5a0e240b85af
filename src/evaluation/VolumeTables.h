#pragma once

// Volume tables: the single-tree volume (m³) per whole-metre height and whole-centimetre diameter of
// the table a species uses (table Massentafel of the project database), looked up cell by cell with
// the edge extrapolation, and interpolated for any height and diameter.
//
// One table is loaded at a time (gMtlVol, heights 0..70, diameters 0..the table's largest). A lookup
// writes every value it extrapolates back into its cell, so later lookups build on it until the next
// load. Listed values are always returned as listed. Beyond the largest diameter the volume grows on
// linearly from the two largest diameters (there are no cells to keep those values in).
//
// A lookup that cannot be answered gives 0 and is remembered; the volume computation shows the first
// such access once per run (warnMissingVolumes).
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>

// The loaded table: cell (h, d) holds the volume for height h m and diameter d cm, 0 where not listed.
extern VbArray2<double> gMtlVol;
// Smallest height of the loaded table, m (100 after a load without rows).
extern double gdfMiniH;
// Lower diameter limit of the loaded table: 7 when its smallest diameter is at least 6 cm, else 2
// (0 after a load without rows).
extern std::int16_t gnfDerbholz;

// The volume-table name chosen for the species (gBestand.MSTArt of its position, keys compared without
// regard to case); szfMSTArt stays as it is when the species is not in the field.
void MSTArt(const QString &BArt, QString &szfMSTArt);

// Loads the table (MataName, BArt) of the project database into MtlVol and sets nfDerbholz and dfMiniH.
// A table without rows leaves an empty table (every lookup fails) instead of the previous one.
void DBMtlDaten(const QString &MataName, const QString &BArt, std::int16_t &nfDerbholz, double &dfMiniH,
                VbArray2<double> &MtlVol);

// The volume of cell (h, b), extrapolated where the table is empty or at its edges; 0 when it cannot
// be answered (remembered for the warning).
double FNMtl_wert(std::int16_t h, std::int16_t b, double &dfMiniH, VbArray2<double> &MtlVol);

// The volume of a tree of the height (m) and diameter (cm), interpolated between the four surrounding
// cells of the loaded table; 0 below the lower limits. Goes on past any error of its own.
double FNVol(const double &Hoehe, const double &BHD);

// The failed lookups since the last clear: forgets them.
void clearVolumeLookupFailures();
// True when a lookup failed since the last clear.
bool volumeLookupFailed();
// Shows the first failed lookup since the last clear (once) and forgets the failures.
void warnMissingVolumes();

// Unloads the table and forgets failed lookups (the state at program start).
void resetVolumeTables();
