#pragma once

// The imports of the scenarios as a user goes through them: "Datei → Daten importieren", then "TXT-Daten"
// (two text files of a folder) or "BI-Daten" (a company inventory of the program's inventory database,
// tests/fixtures/inventory/repeated.sql, with its strata and species groups).
#include "ScenarioSupport.h"
#include "foundation/OpenField.h"

#include "import/windows/ChangeDirForm.h"
#include "import/windows/FrmdbAuswahl.h"
#include "import/windows/frmZefImport.h"
#include "inventory/windows/FrmBAGMain.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "inventory/windows/FrmdbBIWET.h"

#include <QTableWidget>

// A cell of a grid clicked with the mouse, as the user clicks it.
inline void clickGridCell(QTableWidget &grid, int row, int col)
{
    const QModelIndex index = grid.model()->index(row, col);
    ASSERT_TRUE(index.isValid()) << row << ',' << col;
    grid.scrollTo(index);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    QCoreApplication::processEvents();
}

// The row of a grid whose cell in the column has this text; -1 when none.
inline int gridRow(const QTableWidget &grid, int col, const QString &text)
{
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.item(r, col) && grid.item(r, col)->text() == text)
            return r;
    return -1;
}

class ImportingScenario : public Scenario
{
protected:
    // The company inventory of three repeated inventories in the program's inventory database, before the
    // program starts on its folder.
    void placeCompanyInventory()
    {
        createDatabaseFile(folder.file(dbBIFileName),
                           databaseSchema(DatabaseKind::Inventory) + u'\n'
                               + readFile(testFixture("inventory/repeated.sql")));
    }

    // "Daten importieren", "TXT-Daten": the folder chosen in the chooser, the two files picked, the import
    // started, "&End" and the import window closed. The import's last message.
    QString importTextFiles(const QString &dataFolder, const QString &fieldFile, const QString &treeFile)
    {
        w->mnuDatei->member(fileMenu::Import)->trigger();
        QCoreApplication::processEvents();
        auto *dialog = w->findChild<FrmdbAuswahl *>();
        if (!dialog) {
            ADD_FAILURE() << "no import window";
            return {};
        }
        QString told;
        scriptedDialogs().answerModal([&](QWidget &window) {
            auto &textImport = dynamic_cast<frmZefImport &>(window);
            textImport.show();
            scriptedDialogs().answerModal([&](QWidget &chooserWindow) {
                auto &chooser = dynamic_cast<ChangeDirForm &>(chooserWindow);
                chooser.show();
                chooser.Dir1->setPath(dataFolder);
                QTest::mouseClick(chooser.Command1, Qt::LeftButton);
                return 1;
            });
            QTest::mouseClick(textImport.pbtDir, Qt::LeftButton);
            QCoreApplication::processEvents();
            choose(*textImport.cbxFeld, fieldFile);
            choose(*textImport.cbxBaum, treeFile);
            scriptedDialogs().answerMsgBox(vbOK);
            QTest::mouseClick(textImport.pbtImportStart, Qt::LeftButton);
            QCoreApplication::processEvents();
            told = scriptedDialogs().prompts().last();
            QTest::mouseClick(textImport.pbtEnde, Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(dialog->OptdbQuelle->member(dataSourceOption::TextFiles), Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseClick(dialog->CommEnde, Qt::LeftButton);
        QCoreApplication::processEvents();
        return told;
    }

    // "Daten importieren" (the department database of the settings lists its plots), "BI-Daten":
    // enterprise, strata, grouping, import; the import window closed.
    void importCompanyInventory()
    {
        useDepartment();
        w->mnuDatei->member(fileMenu::Import)->trigger();
        QCoreApplication::processEvents();
        auto *selection = w->findChild<FrmdbAuswahl *>();
        ASSERT_NE(selection, nullptr);
        scriptedDialogs().answerModal([this](QWidget &window) {
            auto &dialog = dynamic_cast<FrmdbBIEinlesen &>(window);
            dialog.show();
            QCoreApplication::processEvents();
            choose(*dialog.sdcForstbetrieb, QStringLiteral("Forstbetrieb Plenterwald"));
            EXPECT_TRUE(dialog.CmdWET_BHT->isEnabled());
            scriptedDialogs().answerModal([this](QWidget &strata) {
                chooseStrata(dynamic_cast<FrmdbBIWET &>(strata));
                return 0;
            });
            QTest::mouseClick(dialog.CmdWET_BHT, Qt::LeftButton);
            EXPECT_EQ(dialog.TxtBezeichn->text(), QStringLiteral("WET 12_a-b/07"));
            EXPECT_TRUE(dialog.CmdBAG->isEnabled());
            scriptedDialogs().answerModal([this](QWidget &grouping) {
                groupSpecies(dynamic_cast<FrmBAGMain &>(grouping));
                return 0;
            });
            QTest::mouseClick(dialog.CmdBAG, Qt::LeftButton);
            EXPECT_EQ(dialog.CombBArt->text(), QStringLiteral("Fi"));
            QTest::mouseClick(dialog.CmdBIdatImportieren, Qt::LeftButton);
            EXPECT_TRUE(dialog.unloaded());
            return 0;
        });
        QTest::mouseClick(selection->OptdbQuelle->member(dataSourceOption::CompanyInventory), Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseClick(selection->CommEnde, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The grouping dialog: the default groups, each staged species put into its group, the groups
    // without a species deleted, accepted.
    void groupSpecies(FrmBAGMain &grouping)
    {
        grouping.show();
        QCoreApplication::processEvents();
        QTest::mouseClick(grouping.CommNeu, Qt::LeftButton);
        ASSERT_EQ(gBIDat.nBAG, 8);
        const std::pair<QString, QString> members[]
            = {{"Fi", "Fi"}, {"Ta", "Ta"}, {"Bu", "Bu"}, {"sNb", "Eibe"}};
        for (const auto &[group, species] : members) {
            clickGridCell(*grouping.MSFlGridBAG, gridRow(*grouping.MSFlGridBAG, 0, group), 0);
            const int row = gridRow(*grouping.MSFlGridNZB, 0, species);
            ASSERT_GE(row, 0) << species.toStdString();
            clickGridCell(*grouping.MSFlGridNZB, row, 0);
            EXPECT_EQ(gridRow(*grouping.MSFlGridBIG, 0, species), 0) << group.toStdString();
        }
        for (const QString group : {"Dgl", "Kie", "Ei", "sLb"}) {
            clickGridCell(*grouping.MSFlGridBAG, gridRow(*grouping.MSFlGridBAG, 0, group), 0);
            scriptedDialogs().answerMsgBox(vbYes);
            QTest::mouseClick(grouping.CommDelete, Qt::LeftButton);
            EXPECT_EQ(scriptedDialogs().prompts().last(),
                      QStringLiteral(" Wollen Sie diese Baumart entgültig löschen ? "));
        }
        ASSERT_EQ(gBIDat.nBAG, 4);
        QTest::mouseClick(grouping.CmdBAGMain, Qt::LeftButton);
        EXPECT_TRUE(grouping.unloaded());
    }

    // The strata dialog: the strata of WET 1 marked, the key given ("ID-Vergabe"), finished.
    void chooseStrata(FrmdbBIWET &strata)
    {
        strata.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(strata.sdgLWET->rowCount(), 3);
        for (int row = 0; row < 2; ++row) {
            ASSERT_EQ(strata.sdgLWET->item(row, 1)->text(), QStringLiteral("1"));
            clickGridCell(*strata.sdgLWET, row, 0);
        }
        EXPECT_EQ(strata.TxtWETString->text(), QStringLiteral("WET 12_a-b/07"));
        EXPECT_EQ(strata.TXTWETNR->text(), QStringLiteral("1"));
        QTest::mouseClick(strata.CmdOK, Qt::LeftButton);
        EXPECT_EQ(strata.txtStratName->text(), inventoryKey);
        QTest::mouseClick(strata.CmdFertig, Qt::LeftButton);
        EXPECT_TRUE(strata.unloaded());
    }

    // The pseudo-field of the company inventory: the strata of WET 1, groups Fi, Ta, Bu and sNb.
    const QString inventoryKey = QStringLiteral("W1ab1/  1");
};

// A program started on a folder whose company inventory is imported, its messages (too few heights, too few
// points) answered with OK.
class ImportedInventoryScenario : public ImportingScenario
{
protected:
    void SetUp() override
    {
        placeCompanyInventory();
        ASSERT_NO_FATAL_FAILURE(ImportingScenario::SetUp());
        scriptedDialogs().setLenientMsgBoxes(true);
        ASSERT_NO_FATAL_FAILURE(importCompanyInventory());
    }
};
