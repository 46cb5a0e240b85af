#pragma once

// The department import dialog's tests: the stand-in department of tests/fixtures/department/ (plots.sql
// and plots_extra.sql) and the project of project.sql and project_extra.sql.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/modAdoFM.h"
#include "import/windows/FrmdbAuswahl.h"
#include "platform/windows/Controls.h"

#include <gtest/gtest.h>
#include <memory>

class DepartmentImportDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDatabaseFile(folder.file(dbZEFFileName),
                           databaseSchema(DatabaseKind::Project) + u'\n'
                               + readFile(testFixture("department/project.sql")) + u'\n'
                               + readFile(testFixture("department/project_extra.sql")));
        createMissingDatabases(folder.path());
        ASSERT_TRUE(FnInitDB());
        createDatabaseFile(departmentPath,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")) + u'\n'
                               + readFile(testFixture("department/plots_extra.sql")));
        useDepartmentDatabase(departmentPath);
    }
    void TearDown() override { resetDataEnvironment(); }

    // The window as loaded: the plot "Lindenhof" without FeldNr brings one error window, answered with
    // "continue".
    std::unique_ptr<FrmdbAuswahl> loadWindow()
    {
        scriptedDialogs().answerError(Trap::Next);
        return std::make_unique<FrmdbAuswahl>();
    }

    // Chooses the plots in the combo box as the user does (the list closes on each pick).
    static void choose(FrmdbAuswahl &w, const QStringList &plots)
    {
        for (const QString &plot : plots) {
            w.sdcVFL->setText(plot);
            w.sdcVFL_CloseUp();
        }
    }

    int rowsOf(const QString &table, const QString &key)
    {
        return intScalar(DataEnv1.ConndbZEF,
                         QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table), {key});
    }

    TempProgramFolder folder;
    const QString departmentPath = folder.file(QStringLiteral("jqVFL.sqlite"));
};
