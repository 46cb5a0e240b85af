// The data folder that an installed program made at its first start serves as any program folder: the user
// opens Demo_Plenterwald from it. Run by the package test (tests/package/packageTest.sh), which unpacks the
// Debian package, starts the program from it and names the folder it made in ZEF_MADE_DATA_FOLDER.
#include "ScenarioSupport.h"
#include "foundation/OpenField.h"

namespace {

class InstalledProgramScenario : public Scenario
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ZEF_MADE_DATA_FOLDER"))
            GTEST_SKIP()
                << "runs from the package test, which names the data folder an installed program made";
        Scenario::SetUp();
    }
    void placeFiles() override { setProgramFolderOverride(qEnvironmentVariable("ZEF_MADE_DATA_FOLDER")); }
};

} // namespace

TEST_F(InstalledProgramScenario, TheMadeDataFolderOpensTheSelectionForest)
{
    openField(selectionForestKey, {"Fi", "Ta", "Bu"});
    EXPECT_EQ(gBestand.nAufn, 1);
    EXPECT_EQ(workingQueryRows(QStringLiteral("SELECT KeyFeld FROM Feld")),
              QStringLiteral("'%1'").arg(selectionForestKey));
}
