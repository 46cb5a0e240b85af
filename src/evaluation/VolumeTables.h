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
#include "foundation/OpenField.h"
#include "platform/Arrays.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// The loaded table: cell (h, d) holds the volume for height h m and diameter d cm, 0 where not listed.
inline VbArray2<double> &gMtlVol = gOpenField.MtlVol;
// Smallest height of the loaded table, m (100 after a load without rows).
inline double &gdfMiniH = gOpenField.dfMiniH;
// Lower diameter limit of the loaded table: 7 when its smallest diameter is at least 6 cm, else 2
// (0 after a load without rows).
inline std::int16_t &gnfDerbholz = gOpenField.nfDerbholz;

// The volume-table name chosen for the species (gBestand.MSTArt of its position, keys compared without
// regard to case); szfMSTArt stays as it is when the species is not in the field.
void MSTArt(const QString &BArt, QString &szfMSTArt);

// The cells of a volume table that the lookups of FNVol for some trees read: by default the whole table.
struct VolumeTableWindow
{
    bool whole = true;
    // The whole metres and centimetres of each tree (the cell at and below it).
    std::vector<std::pair<int, int>> trees;
};

// The window of trees of the given heights (m) and diameters (cm). Pairs that are not finite (or beyond
// the 16-bit range, where FNVol gives up) add nothing; without any the window holds no cell.
VolumeTableWindow volumeTableWindow(const std::vector<std::pair<double, double>> &heightsAndDiameters);

// Loads the table (MataName, BArt) of the project database into MtlVol and sets nfDerbholz and dfMiniH.
// A table without rows leaves an empty table (every lookup fails) instead of the previous one. Only the
// cells of the window are read: each tree's four cells and the neighbours the edge rules extrapolate from
// (three heights below and above, three diameters below, and the five largest diameters for a tree beyond
// them), so that the lookups of the window's trees find what the whole table would give them. The
// table's size, its limit and its smallest height are those of all its rows, and a row outside the array
// is still the index error it was.
void DBMtlDaten(const QString &MataName, const QString &BArt, std::int16_t &nfDerbholz, double &dfMiniH,
                VbArray2<double> &MtlVol, const VolumeTableWindow &window = {});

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
