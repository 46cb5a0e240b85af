#pragma once

// The stand-in department of tests/fixtures/department/plots.sql and its plot 101, "Mühlhalde/  3"
// (collectives A_Gesamt, A_Z-Baum and A_Fuell, species Fi, Ta and Bu, trees 1 to 4, surveys of 12.10.1995
// and 30.09.2005, all of 0.25 ha), for the tests that import it with a row changed.
#include "database/ModdbManagImport.h"
#include "foundation/ImportRecords.h"

#include <QString>
#include <QStringList>
#include <vector>

extern const QString muehlhalde;
extern const FeldIDSatz plotMuehlhalde;

// The tables that hold a plot's rows, in the department and in the project.
const QStringList &standInPlotTables();

class SilentBar final : public ImportProgress
{
public:
    float minimum() const override { return 0.0f; }
    float maximum() const override { return 120.0f; }
    float value() const override { return m_value; }
    void setValue(float value) override { m_value = value; }

private:
    float m_value = 0.0f;
};

// The department at `departmentPath` as `pristine` holds it, then `changes` (statements) made to it.
void restoreDepartment(const QString &pristine, const QString &departmentPath, const QStringList &changes);

// Imports Mühlhalde from the department in use into the project and gives the rows the import named; a
// refusal fails the test.
std::vector<NamedRow> importMuehlhalde();
