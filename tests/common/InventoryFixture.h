#pragma once

// The three local databases of a test's program folder, the company inventory of
// tests/fixtures/inventory/company.sql in the inventory database, and test connections to each file.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "platform/Connection.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class InventoryDatabases : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Groups Fi, Ta, Bu, Dgl (the default set) with the species of the same abbreviation.
    static void groupBySpecies();
    // Stages the trees of enterprise 1 (all strata) under the key and copies them under the same key.
    void loadAndCopy(const QString &key);

    TempProgramFolder folder;
    Connection project;
    Connection working;
    Connection inventory;
};
