#pragma once

// The inventory import dialog's tests on the fixture's company inventory.
#include "common/InventoryFixture.h"

#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryLoad.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "platform/VbTypes.h"

#include <QLineEdit>

class InventoryImportDialog : public InventoryDatabases
{
protected:
    // The state that the strata and grouping steps leave: enterprise 1's trees staged (all strata), the
    // default groups with Fi, Ta, Bu, Dgl as members, both steps done, the strata named in the dialog.
    void prepareImport(FrmdbBIEinlesen &dialog)
    {
        groupBySpecies();
        gFKInventurbetrieb = 1;
        gBIDat.FKInventurbetrieb = 1;
        dbBIDataBaseImportieren();
        gBIDat.nWETAuswahl = 1;
        gBIDat.bBAGOK = vbTrue;
        gBIDat.bBIKopiert = vbTrue;
        dialog.TxtBezeichn->setText(QStringLiteral("WET 12_a-b/07"));
        dialog.TxtNr->setText(QStringLiteral("3"));
    }

    int rowsOfField(const QString &table, const QString &key)
    {
        return intScalar(project, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table),
                         {key});
    }

    const QStringList fieldTables {"Feld",           "DatQuelle", "Baumarten", "BI_Inventur",
                                   "BI_Vorinventur", "Aufnahme",  "BI_Zuwachs"};
};
