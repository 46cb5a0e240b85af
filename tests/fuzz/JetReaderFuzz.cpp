// Jet files: the input is a file's bytes. They are copied by the Jet reader into an SQLite database
// that already holds a table, and opened as the department database through a connection. Besides
// crashes and hangs it looks for wrong results: a file must be refused only as no database (3343), and
// a refused copy must leave the database as it was.
#include "FuzzSupport.h"

#include "foundation/DepartmentDatabase.h"
#include "platform/Connection.h"
#include "platform/DatabaseErrors.h"
#include "platform/JetReader.h"
#include "platform/RuntimeError.h"
#include "platform/SqlFunctions.h"

#include <memory>
#include <sqlite3.h>

namespace {

struct SqliteCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

void requireRefusal(const RuntimeError &error, const char *where)
{
    if (error.number() != dbErr::NotADatabase)
        fuzzFinding(QStringLiteral("%1 refused the file with error %2: %3")
                        .arg(QLatin1String(where))
                        .arg(error.number())
                        .arg(error.description()));
}

QString schemaOf(sqlite3 *db)
{
    QString schema;
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &raw, nullptr)
        != SQLITE_OK)
        fuzzFinding(QStringLiteral("the schema cannot be read: ") + QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(raw) == SQLITE_ROW)
        for (int i = 0; i < 3; ++i)
            schema += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, i))) + u'|';
    sqlite3_finalize(raw);
    return schema;
}

// Returns whether the reader accepted the file.
bool copyIntoDatabaseWithATable(const QString &path)
{
    sqlite3 *raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK)
        fuzzFinding(QStringLiteral("no memory database"));
    const std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    registerSqlExtensions(raw);
    sqlite3_exec(raw,
                 "CREATE TABLE vorhanden (IDFeld INTEGER, Name TEXT); INSERT INTO vorhanden VALUES (1, 'a')",
                 nullptr, nullptr, nullptr);
    const QString before = schemaOf(raw);
    try {
        copyJetDatabase(path, raw, JetTexts::TextKey);
        return true;
    } catch (const RuntimeError &error) {
        requireRefusal(error, "the Jet reader");
        if (schemaOf(raw) != before)
            fuzzFinding(QStringLiteral("a refused copy left tables behind"));
        return false;
    }
}

void openAsDepartmentDatabase(const QString &path)
{
    Connection connection(QStringLiteral("conndbjq2k"));
    connection.setOpener(openDepartmentDatabase);
    connection.setDatabasePath(path);
    try {
        connection.open();
    } catch (const RuntimeError &error) {
        requireRefusal(error, "the department database");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzing();
    const QString path = writeFuzzFile(QStringLiteral("urdaten.mdb"), fuzzBytes(data, size));
    if (!isJetFile(path)) {
        // Refused by the header check before libmdb sees it.
        if (copyIntoDatabaseWithATable(path))
            fuzzFinding(QStringLiteral("a file without a Jet header was copied"));
        return 0;
    }
    if (copyIntoDatabaseWithATable(path)) {
        fuzzAccepted();
        openAsDepartmentDatabase(path);
    }
    return 0;
}
