/*
 * Gives each field deletion test freshly filled databases and two connections of its own beside
 * the global data environment. Tests use these to prepare rows or block a deletion, then to count
 * what the dialog left behind. The databases must be filled before the connections are opened, and
 * a dialog is created only after both steps.
 */
#pragma once

// The field deletion dialog's tests: a program folder with the two fields of
// tests/fixtures/field_spruce_fir.sql and their company-inventory rows (field_spruce_fir_inventory.sql).
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"
#include "common/windows/ControlTexts.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmEntfernen.h"
#include "platform/windows/Controls.h"

#include <gtest/gtest.h>

inline const QString departmentKey = QStringLiteral("Hohe Buche/  12");
// The apostrophe would end an SQL text literal early, so this key shows whether statements handle
// it properly.
inline const QString quoteKey = QStringLiteral("O'Briens Wald");

class FieldDeletionDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeProgramDatabases(folder, QStringLiteral("field_spruce_fir.sql"),
                             QStringLiteral("field_spruce_fir_inventory.sql"));
        // A fatal assertion in a helper only leaves that helper, so SetUp has to stop by itself.
        if (HasFatalFailure())
            return;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        inventory.setDatabasePath(folder.file(dbBIFileName));
        inventory.open();
    }
    void TearDown() override { resetDataEnvironment(); }

    static void choose(FrmEntfernen &w, const QStringList &fields)
    {
        for (const QString &field : fields) {
            w.sdcVFL->setText(field);
            w.sdcVFL_CloseUp();
        }
    }

    int rowsOf(Connection &c, const QString &table, const QString &key)
    {
        // The key is bound as a parameter and needs no quoting; a table name cannot be bound and
        // is put into the text.
        return intScalar(c, QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table), {key});
    }

    TempProgramFolder folder;
    Connection project;
    Connection inventory;
};
