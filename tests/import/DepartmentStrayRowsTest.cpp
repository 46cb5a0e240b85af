// A department plot with a row that names a species its plot does not have is imported with the figures of the
// plot without that row, and the import names the row it left out. On the stand-in department of
// tests/fixtures/department/plots.sql (plot 101, "Mühlhalde/  3": collectives A_Gesamt, A_Z-Baum and A_Fuell,
// species Fi, Ta and Bu, trees 1 to 4, surveys of 12.10.1995 and 30.09.2005, all of 0.25 ha).
#include "common/DatabaseTestSupport.h"
#include "common/DepartmentStandIn.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "database/ModdbManagImport.h"
#include "evaluation/BaseData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ImportRecords.h"
#include "foundation/LastingState.h"
#include "foundation/Limits.h"
#include "foundation/OpenField.h"
#include "foundation/SurveyRecords.h"
#include "foundation/modAdoFM.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// What the field's evaluation gives: its stand tables and periods (the base data of every run, with the
// species together, so that each class's cumulative basal area holds all three), and the species the
// field offers.
struct Figures
{
    VbArray2<Aufnahme> stand;
    VbArray2<Period> period;
    QStringList tables; // the rows of Bestand and Period as stored, to name a difference
    QStringList species;
};

class DepartmentStrayRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeProgramDatabases(folder, QStringLiteral("department/project.sql"), {});
        if (HasFatalFailure())
            return;
        createDatabaseFile(pristine,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        ASSERT_TRUE(QFile::copy(pristine, departmentPath));
        useDepartmentDatabase(departmentPath);
        // (What the base data lack on so small a plot, said by the run.)
        scriptedDialogs().setLenientMsgBoxes(true);
    }
    void TearDown() override { resetDataEnvironment(); }

    // The department as the fixture has it, then `changes`.
    void changeDepartment(const QStringList &changes)
    {
        restoreDepartment(pristine, departmentPath, changes);
    }

    // Imports Mühlhalde and gives the texts of the rows left out; a refusal fails the test.
    QStringList import()
    {
        QStringList texts;
        for (const NamedRow &row : importMuehlhalde())
            texts << row.text;
        return texts;
    }

    // The project database, opened again after a field was opened (which closes it).
    static Connection &project()
    {
        if (DataEnv1.ConndbZEF.state() == 0)
            DataEnv1.ConndbZEF.open();
        return DataEnv1.ConndbZEF;
    }

    // The field opened with Fi, Ta and Bu and its base data derived, as a run starts.
    Figures figures()
    {
        Figures f;
        f.species = sortedRows(project(),
                               QStringLiteral("SELECT DISTINCT KeyBaumart FROM Baumarten WHERE KeyFeld = ?"),
                               {muehlhalde});
        // Each opening from the program's records as at its start.
        resetGlobalRecords();
        if (!openProjectField(muehlhalde, {"Fi", "Ta", "Bu"}))
            return f;
        gProgSet.bBArtGruppen = vbTrue;
        FnBasDatBerechnen(f.stand, f.period);
        Connection working;
        working.setDatabasePath(programFile(dbtZEFFileName));
        working.open();
        for (const char *table : {"Bestand", "Period"})
            for (const QString &row :
                 sortedRows(working, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
                f.tables << QLatin1String(table) + u':' + row;
        return f;
    }

    void removeField()
    {
        for (const QString &table : standInPlotTables())
            project().execute(QStringLiteral("DELETE FROM %1 WHERE KeyFeld = ?").arg(table), {muehlhalde});
    }

    TempProgramFolder folder;
    const QString pristine = folder.file(QStringLiteral("jqVFL-vorher.sqlite"));
    const QString departmentPath = folder.file(QStringLiteral("jqVFL.sqlite"));
};

// A list as one text of lines, so that a difference reads as text.
std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

} // namespace

// A tree whose species the plot does not have is no longer imported only to drop out of every evaluation
// without a word: it is left out, and its caliperings with it, and the import says that the plot's results
// are without it. Tree 4 (Fi) as "Ki": in 2005 the spruce holds tree 1 alone, and the basal area of all
// species together from the smallest class on is that of its class and of the fir's. By hand, from the class
// mid diameters (tree 1, 44.35 cm: 46; tree 2, 26.05 cm: 26; tree 4, 11.9 cm: 10) and the program's
// 7.853975e-5 m² per cm² of a squared diameter: (46² + 26²) · 7.853975e-5 = 0.21928 m² instead of
// (46² + 26² + 10²) · 7.853975e-5 = 0.22714 m² with tree 4.
TEST_F(DepartmentStrayRows, ATreeOfASpeciesThePlotDoesNotHaveIsLeftOutWithWhatItLacks)
{
    const auto caliperedSpruces = [](const Figures &f, int survey) {
        int trees = 0;
        for (int k = 1; k <= maxClasses; ++k)
            trees += f.stand(survey, 1).nBHDvDf(k);
        return trees;
    };
    changeDepartment({});
    import();
    const Figures plain = figures();
    removeField();
    constexpr double perSquareCm = 7.853975e-5;
    EXPECT_NEAR(plain.stand(2, 1).cmGfl(1), (46 * 46 + 26 * 26 + 10 * 10) * perSquareCm, 1e-12);
    EXPECT_EQ(caliperedSpruces(plain, 2), 2);

    changeDepartment({"UPDATE Baum SET Baumart = 'Ki' WHERE IDFeld = 101 AND KeyBNr = 4"});
    EXPECT_EQ(
        lines(import()),
        lines({
            "Baum 4 der Baumart Ki: die Versuchsfläche hat keine Baumart Ki (sie hat die Baumarten Fi, Ta "
            "und Bu); die Ergebnisse der Versuchsfläche sind ohne diesen Baum [Baum.Baumart].",
            "Kluppung von Baum 4 in der Aufnahme vom 12.10.1995 (D1 88 mm): die Versuchsfläche hat keinen "
            "Baum 4 (sie hat 3 Bäume mit den Nummern 1 bis 3; Baum 4 ist ausgelassen) [Klupp.KeyBNr].",
            "Kluppung von Baum 4 in der Aufnahme vom 30.09.2005 (D1 117 mm; D2 121 mm): die Versuchsfläche "
            "hat keinen Baum 4 (sie hat 3 Bäume mit den Nummern 1 bis 3; Baum 4 ist ausgelassen) "
            "[Klupp.KeyBNr].",
        }));
    const Figures withoutTree4 = figures();
    EXPECT_NEAR(withoutTree4.stand(2, 1).cmGfl(1), (46 * 46 + 26 * 26) * perSquareCm, 1e-12);
    EXPECT_EQ(caliperedSpruces(withoutTree4, 2), 1);
}
