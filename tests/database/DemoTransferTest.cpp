// Each demo field moves into the working database whole, as the field selection does it.
#include "common/DatabaseTestSupport.h"
#include "common/FieldFixtures.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "database/ModdbManag.h"
#include "foundation/DataEnv1.h"
#include "foundation/OpenField.h"
#include "foundation/RunChoices.h"
#include "platform/Recordset.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoTransfer, EachDemoFieldMovesIntoTheWorkingDatabaseWhole)
{
    TempProgramFolder folder;
    ASSERT_TRUE(openDemoProject());
    gProgSet.AufnahmeStatus = surveyKind::PlotSurveys;
    Connection project, working;
    project.setDatabasePath(folder.file(dbZEFFileName));
    project.open();
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();

    // The text import's own columns stay in the project database.
    const QStringList notCopied = {QStringLiteral("VflName"), QStringLiteral("Datenstand"),
                                   QStringLiteral("HoeheMessart"), QStringLiteral("KollAnspracheA")};
    // Tables the demo fields fill; they write no height curves, unnumbered heights or tally sheets.
    const QStringList filled
        = {QStringLiteral("Feld"),      QStringLiteral("DatQuelle"), QStringLiteral("Kollektiv"),
           QStringLiteral("Aufnahme"),  QStringLiteral("Baum"),      QStringLiteral("Baumarten"),
           QStringLiteral("HoehenNum"), QStringLiteral("Klupp"),     QStringLiteral("FlaechenAuswertung")};
    // An invented field with a tally sheet and both kinds of heights fills two tables more.
    InventedFieldOptions invented;
    invented.trees = 200;
    invented.tallySurvey = 1;
    invented.heights = HeightKind::Both;
    addInventedField(folder.file(dbZEFFileName), invented);
    const QString inventedKey = inventedFieldKey(invented);
    for (const QString &key : {mixedForestKey, selectionForestKey, inventedKey, mixedForestKey}) {
        SCOPED_TRACE(qPrintable(key));
        ASSERT_TRUE(TransferdbZEFToTZEF(key));
        // The transfer put a new file in place of the one the connection had open.
        working.close();
        working.open();
        QStringList tables = filled;
        if (key == inventedKey)
            tables << QStringLiteral("HoehenUnnum") << QStringLiteral("Strichliste");
        for (const QString &table : tables) {
            SCOPED_TRACE(qPrintable(table));
            QStringList columns = working.tableColumns(table);
            for (const QString &column : notCopied)
                columns.removeAll(column);
            if (table != QLatin1String("DatQuelle"))
                columns.removeAll(QStringLiteral("dQuelle"));
            const QStringList copied = tableRows(working, table, columns);
            EXPECT_FALSE(copied.isEmpty());
            EXPECT_EQ(copied, tableRows(project, table, columns, QStringLiteral("WHERE KeyFeld = ?"), {key}));
        }
    }
    EXPECT_EQ(tableRows(working, QStringLiteral("Aufnahme"), {QStringLiteral("KeyAufnahme")}).size(), 5);
}

} // namespace
