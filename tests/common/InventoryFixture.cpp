/*
 * Gives each inventory test fresh databases in its own program folder and one connection to each;
 * the data environment is reset before and after, and loadAndCopy runs grouping, import and
 * copying in that order.
 */
#include "InventoryFixture.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryLoad.h"

void InventoryDatabases::SetUp()
{
    resetDataEnvironment();
    makeProgramDatabases(folder, {}, QStringLiteral("inventory/company.sql"));
    // A fatal failure inside the helper only leaves the helper, so it is checked before the files
    // are opened.
    if (HasFatalFailure())
        return;
    project.setDatabasePath(folder.file(dbZEFFileName));
    project.open();
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    inventory.setDatabasePath(folder.file(dbBIFileName));
    inventory.open();
}

void InventoryDatabases::TearDown()
{
    resetDataEnvironment();
}

void InventoryDatabases::groupBySpecies()
{
    BAGStandardSet();
    // The groups count from 1.
    for (int i = 1; i <= 4; ++i)
        StrListeHinzufuegen(gBIDat.BAGName(i), gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
}

void InventoryDatabases::loadAndCopy(const QString &key)
{
    groupBySpecies();
    gFKInventurbetrieb = 1;
    gBIDat.KeyFeld = key;
    dbBIDataBaseImportieren();
    dbBIInventurPaare(key, DataEnv1.ConndbZEF);
}
