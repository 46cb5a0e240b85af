// Opening the department's plot database through the data environment: Jet files (the two public
// samples in tests/fixtures/jet) as an in-memory copy, and files that are no database.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/ModdbManagImport.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/DepartmentDatabase.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/Recordset.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class DepartmentDatabase : public ::testing::Test
{
protected:
    void TearDown() override { resetDataEnvironment(); }

    // The public Jet samples hold no plot tables: they are read through the file reader beneath the
    // department's opener, which requires those tables.
    void useSample(const QString &path)
    {
        useDepartmentDatabase(path);
        DataEnv1.conndbjq2k.setOpener(readDepartmentFile);
    }

    // A copy of a shared Jet file in the program folder, with `from` replaced by `to` (same length).
    QString jetCopy(const QString &name, const QByteArray &from = {}, const QByteArray &to = {})
    {
        QFile source(testFixture(QStringLiteral("jet/") + name));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        if (!from.isEmpty())
            bytes.replace(from, to);
        const QString path = folder.file(name);
        QFile target(path);
        EXPECT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(bytes);
        return path;
    }

    static QStringList column(Recordset rs, int index = 0)
    {
        QStringList values;
        for (; !rs.eof(); rs.moveNext())
            values.append(rs.field(index).value().displayText());
        return values;
    }

    TempProgramFolder folder;
};

} // namespace

TEST_F(DepartmentDatabase, Jet4FileAnswersWithItsDates)
{
    useSample(testFixture(QStringLiteral("jet/DateTestDatabase.mdb")));
    Recordset rs = departmentRecordset(QStringLiteral(
        "SELECT IDCol, DateCol, ShortTextCol FROM DateTest WHERE IDCol IN (1, 3, 4) ORDER BY IDCol"));
    EXPECT_EQ(DataEnv1.conndbjq2k.state(), 1);
    ASSERT_EQ(rs.recordCount(), 3);
    const Date expected[] = {DateSerial(2021, 12, 2), DateSerial(1899, 1, 1), DateSerial(633, 1, 1)};
    for (const Date &date : expected) {
        EXPECT_EQ(rs[u"DateCol"].toDate().serial(), date.serial()) << rs[u"IDCol"].toInt32();
        rs.moveNext();
    }
    // Dates compare as in an SQLite file.
    EXPECT_EQ(departmentRecordset(QStringLiteral("SELECT IDCol FROM DateTest WHERE DateCol = DateValue(?)"),
                                  {DateSerial(2021, 12, 2)})
                  .recordCount(),
              3);
}

TEST_F(DepartmentDatabase, Jet3FileWithANonAsciiTableIsReadOnceAndOnlyRead)
{
    const QString path = jetCopy(QStringLiteral("nwind.mdb"));
    useSample(path);
    Connection &jq = DataEnv1.conndbjq2k;
    EXPECT_EQ(departmentRecordset(QStringLiteral("SELECT * FROM Umsätze")).recordCount(), 830);
    Recordset row = departmentRecordset(
        QStringLiteral("SELECT ShipName, ShipCity, Freight, ShipRegion FROM Umsätze WHERE OrderID = ?"),
        {10332});
    EXPECT_EQ(row[u"ShipName"].toText(), QStringLiteral("Mère Paillarde"));
    EXPECT_FLOAT_EQ(row[u"Freight"].toFloat(), 52.84f);
    EXPECT_TRUE(departmentRecordset(QStringLiteral("SELECT ShipRegion FROM Umsätze WHERE OrderID = 10331"))
                    .field(0)
                    .isNull());
    // Texts compare without regard to case, as in Jet.
    EXPECT_EQ(
        column(departmentRecordset(
            QStringLiteral("SELECT count(*) FROM Umsätze WHERE ShipCity = 'MONTRÉAL' AND ShipCountry = ?"),
            {QStringLiteral("canada")})),
        column(departmentRecordset(
            QStringLiteral("SELECT count(*) FROM Umsätze WHERE ShipCity = 'Montréal' AND ShipCountry = ?"),
            {QStringLiteral("Canada")})));
    try {
        FnSQLExecute(QStringLiteral("DELETE FROM Umsätze"), jq);
        FAIL() << "the department's copy was written";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), dbErr::DataAction);
    }

    // The copy is read when the connection opens and serves every query until it closes.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(departmentRecordset(QStringLiteral("SELECT * FROM Umsätze")).recordCount(), 830);
    CloseConnDb(jq);
    EXPECT_THROW(departmentRecordset(QStringLiteral("SELECT * FROM Umsätze")), RuntimeError);
}

TEST_F(DepartmentDatabase, PlotIdentifiersOfAJetCopyAreIndexed)
{
    // nwind with its column "Region" renamed to the department's "IDFeld".
    useSample(jetCopy(QStringLiteral("nwind.mdb"), "Region", "IDFeld"));
    EXPECT_EQ(
        column(departmentRecordset(QStringLiteral("SELECT count(*) FROM Customers WHERE IDFeld = 'bc'"))),
        QStringList {"2"});
    EXPECT_EQ(column(departmentRecordset(QStringLiteral(
                  "SELECT tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY tbl_name"))),
              (QStringList {"'Customers'", "'Employees'", "'Suppliers'"}));
}

TEST_F(DepartmentDatabase, FilesThatAreNoDatabaseNameTheirPath)
{
    QFile truncated(jetCopy(QStringLiteral("nwind.mdb")));
    ASSERT_TRUE(truncated.resize(3000)); // the header stays, the catalog is gone
    // Paths that name something other than a file say what it is; a pipe is not opened (it would wait
    // for a writer) and a device is not read.
    const QString pipe = folder.file(QStringLiteral("vfl.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto kind = [](const QString &path, const char *what) {
        return QStringLiteral("'%1' ist %2, keine Datenbankdatei").arg(path, QString::fromUtf8(what));
    };
    const struct
    {
        QString path;
        std::int32_t number;
        QString text;
    } cases[] = {
        {truncated.fileName(), dbErr::NotADatabase, truncated.fileName()},
        {QString(), dbErr::FileNotFound, QStringLiteral("DB_URDA")},
        {folder.path(), dbErr::NotADatabase, kind(folder.path(), "ein Ordner")},
        {pipe, dbErr::NotADatabase, kind(pipe, "eine benannte Pipe (FIFO)")},
        {QStringLiteral("/dev/zero"), dbErr::NotADatabase,
         kind(QStringLiteral("/dev/zero"), "eine Gerätedatei")},
        {folder.file(QStringLiteral("fehlt.mdb")), dbErr::FileNotFound,
         QStringLiteral("'%1' kann nicht geöffnet werden: die Datei ist nicht vorhanden")
             .arg(folder.file(QStringLiteral("fehlt.mdb")))},
    };
    for (const auto &c : cases) {
        useDepartmentDatabase(c.path);
        Trap trap(QStringLiteral("FrmdbAuswahl"), QStringLiteral("ComImport_Click"));
        scriptedDialogs().answerError(Trap::Leave);
        trap.step([] { departmentRecordset(QStringLiteral("SELECT * FROM Feld")); });
        ASSERT_FALSE(scriptedDialogs().errors().empty());
        EXPECT_EQ(scriptedDialogs().errors().back().number, c.number);
        EXPECT_TRUE(scriptedDialogs().errors().back().description.contains(c.text))
            << scriptedDialogs().errors().back().description.toStdString();
        EXPECT_EQ(DataEnv1.conndbjq2k.state(), 0);
    }
}

TEST_F(DepartmentDatabase, FilesWithoutThePlotTablesAreRefusedNamingTheirPath)
{
    QFile empty(folder.file(QStringLiteral("leer.sqlite")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString inventory = folder.file(QStringLiteral("inventur.sqlite"));
    createEmptyDatabase(DatabaseKind::Inventory, inventory);
    // The project database has tables of the same names, but keyed by KeyFeld, not by IDFeld.
    const QString project = folder.file(QStringLiteral("projekt.sqlite"));
    createEmptyDatabase(DatabaseKind::Project, project);
    std::size_t shown = 0;
    for (const QString &path : {empty.fileName(), inventory, project, jetCopy(QStringLiteral("nwind.mdb"))}) {
        useDepartmentDatabase(path);
        Trap trap(QStringLiteral("FrmdbAuswahl"), QStringLiteral("ComImport_Click"));
        scriptedDialogs().answerError(Trap::Leave);
        trap.step([] { departmentRecordset(QStringLiteral("SELECT * FROM Feld")); });
        ASSERT_EQ(scriptedDialogs().errors().size(), ++shown) << path.toStdString();
        const ErrorReport error = scriptedDialogs().errors().back();
        EXPECT_EQ(error.number, dbErr::NotADatabase);
        EXPECT_TRUE(error.description.startsWith(
            QStringLiteral("Die Datei '%1' enthält keine Datenbank der Versuchsflächen (es fehlt: Feld, ")
                .arg(path)))
            << error.description.toStdString();
        EXPECT_EQ(DataEnv1.conndbjq2k.state(), 0);
    }

    // The department's own tables open.
    const QString department = folder.file(QStringLiteral("versuchsflaechen.sqlite"));
    createEmptyDatabase(DatabaseKind::Department, department);
    useDepartmentDatabase(department);
    EXPECT_EQ(departmentRecordset(QStringLiteral("SELECT * FROM Feld")).recordCount(), 0);
}
