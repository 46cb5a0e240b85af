// Imports and deletion as a user meets them: the import dialog's data sources, the new field opened
// and evaluated, and the imported fields deleted again.
#include "ScenarioSupport.h"

namespace {

using ImportScenario = Scenario;

// Each of these goes through the import dialog ("Daten importieren") or the deletion dialog ("Daten
// löschen"), which are not part of the program yet.
TEST_F(ImportScenario, TextImport)
{
    GTEST_SKIP() << "waits for the import dialog FrmdbAuswahl and the text import (frmZefImport)";
}

TEST_F(ImportScenario, DepartmentImport)
{
    GTEST_SKIP() << "waits for the import dialog FrmdbAuswahl with its department import";
}

TEST_F(ImportScenario, CompanyInventory)
{
    GTEST_SKIP() << "waits for the import dialog FrmdbAuswahl, which opens BI-Daten";
}

TEST_F(ImportScenario, Deletion)
{
    GTEST_SKIP() << "waits for the deletion dialog FrmEntfernen";
}

} // namespace
