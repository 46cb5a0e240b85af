/*
 * Gives import tests a fresh department database and runs the import of one fixed plot from it.
 * restoreDepartment() comes first, so that each case starts from the pristine file plus its own
 * changes; importMuehlhalde() then returns the rows that the import put into its list.
 */
#include "common/DepartmentStandIn.h"

#include "foundation/DataEnv1.h"
#include "foundation/LastingState.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"

#include <QFile>
#include <gtest/gtest.h>

const QString muehlhalde = QStringLiteral("Mühlhalde/  3");
const FeldIDSatz plotMuehlhalde {101, muehlhalde};

const QStringList &standInPlotTables()
{
    static const QStringList tables
        = {"Feld",      "DatQuelle",          "Kollektiv",       "Aufnahme",  "Baum",
           "Baumarten", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum", "HoehenUnnum",
           "Klupp",     "Strichliste"};
    return tables;
}

void restoreDepartment(const QString &pristine, const QString &departmentPath, const QStringList &changes)
{
    // The shared connection is closed before the file under it is replaced.
    CloseConnDb(DataEnv1.conndbjq2k);
    QFile::remove(departmentPath);
    ASSERT_TRUE(QFile::copy(pristine, departmentPath));
    // QFile::copy() takes over the permissions of the source, so the copy of a read-only file
    // would refuse the changes below.
    QFile(departmentPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Connection department;
    department.setDatabasePath(departmentPath);
    department.open();
    for (const QString &change : changes)
        department.execute(change);
}

std::vector<NamedRow> importMuehlhalde()
{
    std::vector<NamedRow> rows;
    SilentBar bar;
    gnImportFelder = 1;
    try {
        EXPECT_TRUE(dbJQFeldImportieren(plotMuehlhalde, DataEnv1.ConndbZEF, bar, &rows));
    } catch (const PlotRefused &refusal) {
        // A refusal is recorded without leaving the function, so the project connection is still
        // closed.
        ADD_FAILURE() << refusal.description().toStdString();
    }
    CloseConnDb(DataEnv1.ConndbZEF);
    return rows;
}
