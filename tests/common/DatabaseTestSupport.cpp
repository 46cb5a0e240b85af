#include "DatabaseTestSupport.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

QString readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

int countRows(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    return rs.recordCount();
}

double scalar(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    rs.moveFirst();
    return rs.field(0).toDouble();
}

int intScalar(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    rs.moveFirst();
    return rs.field(0).toInt32();
}

QStringList sortedRows(Connection &c, const QString &sql, const SqlParams &params)
{
    Recordset rs;
    rs.open(sql, c, params);
    QStringList result;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells.append(rs.field(i).value().displayText());
        result.append(cells.join(u'|'));
    }
    result.sort();
    return result;
}

QStringList tableRows(Connection &c, const QString &table, const QStringList &columns, const QString &where,
                      const SqlParams &params)
{
    return sortedRows(c, QStringLiteral("SELECT %1 FROM %2 %3").arg(columns.join(u','), table, where),
                      params);
}

void lockWorkingDatabaseForOneOpening()
{
    Connection &working = DataEnv1.ConndbtZEF;
    working.close();
    auto locked = std::make_shared<bool>(true);
    working.setOpener([locked](const QString &path, bool readOnly) {
        if (*locked) {
            *locked = false;
            throw openingError(sqliteError(nullptr, SQLITE_BUSY, path), path);
        }
        return Connection::openSqliteFile(path, readOnly);
    });
}

ExclusiveLock::ExclusiveLock(const QString &path)
{
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
        << path.toStdString();
}

ExclusiveLock::~ExclusiveLock()
{
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

void makeProgramDatabases(const TempProgramFolder &folder, const QString &projectFixture,
                          const QString &inventoryFixture)
{
    const auto fill = [&](const QString &name, DatabaseKind kind, const QString &fixture) {
        if (!fixture.isEmpty())
            createDatabaseFile(folder.file(name),
                               databaseSchema(kind) + u'\n' + readFile(testFixture(fixture)));
    };
    fill(dbZEFFileName, DatabaseKind::Project, projectFixture);
    fill(dbBIFileName, DatabaseKind::Inventory, inventoryFixture);
    createMissingDatabases(folder.path());
    ASSERT_TRUE(FnInitDB());
}

void ProgramDatabasesTest::SetUp()
{
    createMissingDatabases(folder.path());
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    work.open();
}

void useDepartmentDatabase(const QString &path)
{
    CloseConnDb(DataEnv1.conndbjq2k);
    QFile ini(programFile(programName() + QStringLiteral(".ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write((QStringLiteral("[datenbanken]\r\nDB_URDA=") + path + QStringLiteral("\r\n")).toUtf8());
    ini.close();
    IniDatenbankenGet();
}
