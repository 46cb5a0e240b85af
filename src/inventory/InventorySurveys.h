#pragma once

// The survey rows and tree pairs of a pseudo-field, written after its trees were copied into the
// inventory tables: one row of Aufnahme per calendar year of the inventory dates, and in BI_Zuwachs the
// pairs of a tree in a previous inventory and the same tree in the inventory that follows it. Each runs
// in one unit on the given project connection (a savepoint inside the caller's unit) and closes the
// connection when done. No trap of their own: errors reach the calling command.
#include "platform/Connection.h"

#include <QString>

// Appends to Aufnahme (the only table accepted) one survey per calendar year of the field's trees in
// BI_Inventur: the date of the year's last plot, Feldgroesse 1 (the inventory values are per hectare).
void dbBIAufnahmeSave(const QString &table, const QString &key, Connection &cnn);

// Appends to BI_Zuwachs (the only table accepted) the pairs of the field's trees in BI_Inventur with the
// trees of BI_Vorinventur at the same place (species group, distance, direction, plot coordinates,
// enterprise), where the earlier tree's inventory is the recorded previous inventory of the later one
// (dbo_Vorinventuren; the company-inventory database is attached for it). Identical pairs count once.
void dbBIZuwachsSave(const QString &table, const QString &key, Connection &cnn);
