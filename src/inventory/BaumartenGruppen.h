#pragma once

// Species groups of a company inventory: the eight default group codes, the counted member lists,
// the lookup of a tree's group and of the members' species codes, and the storage of an accepted
// grouping in BI_ZEF_BARTZuordnung. The groups live in gBIDat (nBAG, BAGName) and gBAGDat (the members
// of group i at position i). No trap of their own: errors reach the calling command.
#include "foundation/Limits.h"
#include "platform/Arrays.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The default group codes, in their order.
const QStringList &defaultGroupCodes();

// Installs the eight default groups in gBIDat. Members stay with the group of their code: a group that
// was installed before keeps its members, a default code whose group was deleted starts empty.
void BAGStandardSet();

// Adds the text at the end of the counted list unless the list holds it already (case counts).
void StrListeHinzufuegen(const QString &name, std::int16_t &count,
                         FixedArray<QString, maxGroupMembers> &list);
// Removes the first entry equal to the text (case counts); the later entries move up.
void StrListeEntfernen(const QString &name, std::int16_t &count, FixedArray<QString, maxGroupMembers> &list);

// The code of the first group (1 to gBIDat.nBAG) with a member equal to the abbreviation, letter case
// ignored; empty when no group holds it.
QString BAGGruppeGet(const QString &kuerzel);

// Fills the species code of every member of every group from dbo_Baumarten (ConndbBI): the code of the
// first species, by ascending id, whose abbreviation equals the member's (case counts); 0 when none.
void BArtZuordnen();

// Replaces the stored grouping of the field gBIDat.KeyFeld in BI_ZEF_BARTZuordnung (project database)
// by the current groups, in one unit; on commit gBAGZuordnungKeyFeld is that key. The project
// connection stays open.
void dbBAGZuordnungSave();
