#pragma once

// Loading a company inventory: the trees of one enterprise and the chosen strata into the staging table
// BI_DataBase (company-inventory database), and their copy, each tree with its species group, into the
// inventory tables BI_Inventur and BI_Vorinventur of the project database under the pseudo-field key.
// No trap of their own: an error reaches the calling command, after the unit of the failing routine has
// undone its rows.
#include "platform/Arrays.h"
#include "platform/Connection.h"

#include <QString>
#include <cstdint>

constexpr int maxInventoryAreas = 10;
constexpr int maxInventories = 100;

// The working record of one copy: the inventory areas of the staging table, and for the area being
// copied its inventories and their previous inventories (positions from 1).
struct BIInventurSatz
{
    FixedRangeArray<std::int32_t, 0, maxInventoryAreas> Bereich;
    std::int16_t nBereich = 0;
    std::int16_t nInventur = 0;
    std::int16_t nVorinventur = 0;
    FixedRangeArray<std::int32_t, 0, maxInventories> Vorinventur;
    FixedRangeArray<std::int32_t, 0, maxInventories> Inventur;
};

// The smallest diameter a load takes, cm: the lower edge of class 1 under the default settings (6 cm mid
// diameter, 4 cm classes). It is fixed, so that a load does not depend on a conversion that ran before.
constexpr float inventoryLoadLimit = 4.0f;

// Empties BI_DataBase and fills it, in one unit on ConndbBI, with every tree of the enterprise
// gFKInventurbetrieb (its id) of at least inventoryLoadLimit cm on a sample plot of one of the chosen
// treatment types (gBIDat.BHTAuswahl 1 to gBIDat.nWETAuswahl; all when none is chosen), under the key
// gBIDat.KeyFeld. ConndbBI is closed afterwards.
// A tree with a value that cannot be true (no possible survey date, ImportLimits.h; a diameter not above
// 0 or above 500 cm; a plot coordinate, direction, distance, height, volume, weight or growing space out
// of its range) is not loaded. Returns what the user should be told: those
// trees, each with its inventory, sample plot and value (the first ten), and a load that took no tree;
// empty when there is nothing to tell.
QString dbBIDataBaseImportieren();

// Copies the staged trees into the inventory tables of the project database under the key, in one unit
// on cnn with the company-inventory database attached: the previous inventories of every area into
// BI_Vorinventur, all the areas' inventories into BI_Inventur. A table that already held rows of the key
// before the call is left alone. cnn is closed afterwards (inside an open unit of the caller, the unit
// joins it; the caller must then have attached the company-inventory database before its unit began).
void dbBIInventurPaare(const QString &key, Connection &cnn);

// The inventory areas of the staging table, ascending (cnn reaches the company-inventory database
// attached).
void dbBIInventurbereicheGet(BIInventurSatz &rec, Connection &cnn);
// The inventories of area iBereich present in the staging table, and their previous inventories.
void dbBIVorinventurGet(std::int16_t iBereich, BIInventurSatz &rec, Connection &cnn);
// Appends the staged trees of the mode's list (1 previous inventories, 2 inventories) to the table
// (BI_Vorinventur or BI_Inventur) under the key, each with the group code of its species abbreviation.
// cnn stays open.
void dbBIInventurKopieren(std::int16_t mode, const QString &table, const QString &key, Connection &cnn,
                          const BIInventurSatz &rec);

// The condition "column equals one of list(1) .. list(n)", after the prefix of the mode (1 " WHERE ",
// 2 " AND ", 3 none): " AND ((c =5) OR (c =9))". Without values: " WHERE " in mode 1, else empty. The
// values are 32-bit whole numbers written in decimal.
QString orFilterText(const QString &column, std::int16_t n, const std::int32_t *values, std::int16_t mode);
template<class List>
QString SqlOderFilterBilden(const QString &column, std::int16_t n, const List &list, std::int16_t mode)
{
    std::vector<std::int32_t> values;
    for (int i = 1; i <= n; ++i)
        values.push_back(static_cast<std::int32_t>(list(i)));
    return orFilterText(column, n, values.data(), mode);
}

// "(BI_DataBase.FK_Inventur = 3) OR (BI_DataBase.FK_Inventur = 4)" for the list of the mode (1 previous
// inventories, 2 inventories); empty for an empty list or another mode.
QString SqlInventurFilterBilden(std::int16_t mode, const BIInventurSatz &rec);

// The name up to its first "/" or "\", without blanks, "_" and "-": "WET 12_a-b/07" gives "WET12ab".
QString BINameBereinigen(const QString &name);

// The message that refuses a pseudo-field key no text import would take (keyTextProblem, ImportLimits.h),
// naming the key and its problem.
QString pseudoFieldKeyRefusal(const QString &key, const QString &problem);
// "Die Bezeichnung „…“ <problem>. Bitte die Bezeichnung ändern.": the name the key would be formed from
// shows nothing (plotNameProblem).
QString pseudoFieldNameRefusal(const QString &name, const QString &problem);
