#pragma once

// The import of a loaded and grouped company inventory as a pseudo-field of the project database: its
// field, data-source and species rows, the copy of the staged trees into the inventory tables, the
// survey rows and the tree pairs. A table is written only while it holds no row of the field, so that
// an import repeated under the same key adds nothing.
#include "platform/Connection.h"

#include <QString>

class Trap;

// The plot-row writers. Each opens the connection when closed, appends its rows to the table (which
// must be the one it writes: "Feld", "DatQuelle", "Baumarten") in a unit of its own and closes the
// connection.
// Feld: the key, its VflName, the first group's code as Hauptbaumart, dQuelle 2.
void BIFeldAddNew(const QString &table, const QString &key, Connection &cnn);
// DatQuelle: the key, dQuelle 2, "BI".
void BIQuelleAddNew(const QString &table, const QString &key, Connection &cnn);
// Baumarten: one row per species group 1 to gBIDat.nBAG, in group order: the key, "A_Gesamt", the group
// code, Keimjahr -1.
void BIBaumartenAddNew(const QString &table, const QString &key, Connection &cnn);

// Writes the pseudo-field under the key in one unit on cnn (the company-inventory file attached before
// it begins): the species rows when the grouping is accepted; with the strata loaded too, the field and
// data-source rows, the copy of the staged trees, the survey rows and the tree pairs. Each part is one
// step of the caller's trap and undoes its own rows when it fails, so that "repeat" runs it again and
// "continue" goes on without it. A field that would hold no tree or no survey is refused: `refusal` gets
// the German reason. True when the unit was committed; when the trap was left or the field refused,
// nothing of the import stays.
bool importPseudoField(Trap &trap, const QString &key, Connection &cnn, QString *refusal = nullptr);
