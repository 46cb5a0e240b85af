// The tables a user's runs store, on an invented field of some size: opened through the field selection
// while the demo field is open, structure view 1 (base data, height curves, volumes) and the equilibrium
// curve run by the run button. Every table of the working database must hold the same rows, byte for
// byte, as the program stored before reading the trees, heights and field rows were made faster.
//
// The golden digests were taken from commit 4f89019 (before those changes) by this same test: its
// output lists each table's digest when ZEF_PRINT_TABLE_DIGESTS is set. Matrix and Period are those of
// the field opened on its own, as a new start of the program stores them: at 4f89019 the second opening
// inherited the species limits of the first field, which widened its class grid to 120 cm.
// Gleichgewichtskurve was taken anew when the demo volume tables, which the invented field shares, came to
// start at 2 cm and at 3 m (spruce, pine) or 5 m (birch): its 6 cm class, whose curve heights of 5.41 to
// 5.75 m for Fi, Ta and Bu lay below the old tables' 6 m and got no volume, now has one (Fi 9.958, Ta
// 9.867, Bu 9.566 dm3, Brandel's functions read linearly between whole metres, worked out apart from the
// program); its vRBHD and vPlwk in that class are those volumes times nRBHD and nPlwk. BAh's curve stays
// below the birch table's 5 m there (4.96 m) and has no volume, as before; no other value of any table
// changed.
#include "ScenarioSupport.h"

#include <QCryptographicHash>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace {

// 4000 trees in 7 surveys of 4 species, numbered and unnumbered heights, the second survey a tally sheet.
InventedFieldOptions storedTablesField()
{
    InventedFieldOptions o;
    o.trees = 4000;
    o.surveys = 7;
    o.species = 4;
    o.area = 8.0;
    o.tallySurvey = 2;
    o.heights = HeightKind::Both;
    return o;
}

// A digest of every row of the table in storage order (the schema: by name, without the pages the
// tables start on), each value with its storage class, numbers in full precision.
QString tableDigest(Connection &c, const QString &table)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3 *db = c.handle();
    const QByteArray sql = (table == QLatin1String("sqlite_master")
                                ? QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                 "ORDER BY type, name")
                                : QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int col = 0; col < columns; ++col) {
            switch (sqlite3_column_type(stmt, col)) {
            case SQLITE_INTEGER:
                hash.addData(QByteArray("I") + QByteArray::number(sqlite3_column_int64(stmt, col)));
                break;
            case SQLITE_FLOAT:
                hash.addData(QByteArray("R") + QByteArray::number(sqlite3_column_double(stmt, col), 'g', 17));
                break;
            case SQLITE_TEXT:
                hash.addData(QByteArray("T")
                             + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                          sqlite3_column_bytes(stmt, col)));
                break;
            case SQLITE_BLOB:
                hash.addData(QByteArray("B")
                             + QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)),
                                          sqlite3_column_bytes(stmt, col)));
                break;
            default:
                hash.addData(QByteArray("N"));
            }
            hash.addData(QByteArray("|"));
        }
        hash.addData(QByteArray("\n"));
    }
    sqlite3_finalize(stmt);
    return QString::fromLatin1(hash.result().toHex().left(16));
}

using StoredTablesScenario = Scenario;

} // namespace

TEST_F(StoredTablesScenario, InventedFieldOpenedOverAnotherKeepsEveryTable)
{
    const InventedFieldOptions options = storedTablesField();
    addInventedField(folder.file(dbZEFFileName), options);
    const QString key = inventedFieldKey(options);
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    openField(key, {"Fi", "Ta", "Bu", "BAh"});
    menuBSA(1);
    run();
    menuBSA(5);
    run();

    // The harvest plan (table Nutzung) is not run here: its optimiser is not what this test guards.
    const std::map<QString, QString> golden = {
        {"Aufnahme", "819cbc203c738092"},
        {"BI_Inventur", "e3b0c44298fc1c14"}, // empty
        {"Baum", "672e625ff993a0b6"},
        {"Baumarten", "d441e25e94af8585"},
        {"Bestand", "49d9317012df8092"},
        {"DatQuelle", "7d79336f60d1aa67"},
        {"Feld", "ff0aac347a637274"},
        {"FlaechenAuswertung", "f37217aebb6beac2"},
        {"Gleichgewichtskurve", "464e66031b8a6b19"},
        {"HoehenNum", "13e983380b54549b"},
        {"HoehenUnnum", "fd24e72d2a1e5bfe"},
        {"HoehenkurvePara", "e3b0c44298fc1c14"}, // empty
        {"Klupp", "b3a95afb4486f789"},
        {"Kollektiv", "6a42a6b0b7571cae"},
        {"Matrix", "b8b0efe907595b89"},
        {"Period", "e7af48f9e4e6eea0"},
        {"Strichliste", "ba060d1c8f3262cc"},
        {"gEinstellen", "d05d62a66d2611f6"},
        {"sqlite_master", "9a585313309dcbe2"},
        {"sqlite_stat1", "b09ceda1748f83b0"},
    };
    Connection working(QStringLiteral("check"));
    working.setDatabasePath(folder.file(dbtZEFFileName));
    working.open();
    const bool print = qEnvironmentVariableIsSet("ZEF_PRINT_TABLE_DIGESTS");
    for (const auto &[table, digest] : golden) {
        const QString found = tableDigest(working, table);
        if (print)
            std::printf("        {\"%s\", \"%s\"},\n", qPrintable(table), qPrintable(found));
        EXPECT_EQ(found.toStdString(), digest.toStdString()) << table.toStdString();
    }
    // The field is the one opened, and the runs stored their tables.
    EXPECT_GT(intScalar(working, QStringLiteral("SELECT count(*) FROM Klupp WHERE KeyFeld = ?"), {key}),
              10000);
    EXPECT_GT(intScalar(working, QStringLiteral("SELECT count(*) FROM Bestand WHERE KeyFeld = ?"), {key}), 0);
    EXPECT_GT(intScalar(working, QStringLiteral("SELECT count(*) FROM Gleichgewichtskurve")), 0);
}
