// The data environment and the connection helpers every subsystem calls, on temporary program
// folders; and the empty databases the build ships.
#include "common/DatabaseTestSupport.h"
#include "common/FreshProcess.h"
#include "common/SmallDisks.h"
#include "common/TestSupport.h"

#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/DatabaseErrors.h"
#include "platform/ProgramInfo.h"
#include "platform/VbTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The generic message is compared character by character, including the space before the
// exclamation mark, so a change to the program's text has to be made here as well.
const QString accessFailed = QStringLiteral("Auf Datenbank konnte nicht zugegriffen werden !");

// Gives a test its own program folder with the databases createMissingDatabases makes, and a data
// environment reset before and after. The connections in DataEnv1 are global, so without the
// resets an open state or a path set by one test would reach the next.
class ConnectionHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataEnvironment();
        createMissingDatabases(folder.path());
    }
    // Runs before the member folder is destroyed, so the reset happens while the database files
    // still exist.
    void TearDown() override { resetDataEnvironment(); }

    TempProgramFolder folder;
};

} // namespace

TEST_F(ConnectionHelpers, InitDbOpensTheThreeLocalDatabases)
{
    // State 1 is an open connection and 0 a closed one. The department connection is checked for 0
    // below: this start opens the three local databases and leaves that one alone.
    EXPECT_TRUE(FnInitDB());
    for (Connection *c : {&DataEnv1.ConndbZEF, &DataEnv1.ConndbtZEF, &DataEnv1.ConndbBI})
        EXPECT_EQ(c->state(), 1) << c->name().toStdString();
    EXPECT_EQ(DataEnv1.ConndbtZEF.databasePath(), folder.file(QStringLiteral("dbtZEF.sqlite")));
    EXPECT_EQ(DataEnv1.conndbjq2k.state(), 0);
    // The first nine characters of a trace entry come before the bracketed module name and are cut
    // off, so the comparison does not depend on them.
    EXPECT_EQ(callTrace().first().mid(9), QStringLiteral("[frmZefImport] Function FnInitDB() As Boolean"));
}

TEST_F(ConnectionHelpers, InitDbIsFalseWhenTheProjectOrInventoryDatabaseIsMissingAndCreatesNone)
{
    // Without the project database the working database is not made either (the folder may be no program
    // folder at all); it is made where the project database is (DatabaseStart tests).
    const std::vector<QStringList> removed
        = {{dbZEFFileName}, {dbBIFileName}, {dbZEFFileName, dbtZEFFileName}};
    // Collects the removed files over all rounds in the order in which their messages are
    // expected. The dialog record also runs on over the rounds, so entry i here belongs to boxes
    // 2i and 2i + 1 below.
    QStringList named;
    for (const QStringList &files : removed) {
        // A round starts by closing what the last one opened and by putting back the files it
        // removed. Without this the second round would still lack the project database.
        resetDataEnvironment();
        createMissingDatabases(folder.path());
        for (const QString &file : files) {
            ASSERT_TRUE(QFile::remove(folder.file(file)));
            // Two answers for each removed file, as a missing database shows two boxes.
            scriptedDialogs().answerMsgBox(vbOK);
            scriptedDialogs().answerMsgBox(vbOK);
            named << file;
        }
        EXPECT_FALSE(FnInitDB()) << files.join(u' ').toStdString();
        for (const QString &file : files)
            EXPECT_FALSE(QFileInfo::exists(folder.file(file))) << "a missing database is never created";
    }
    // Per missing database the generic message with only an OK button and the default caption, then
    // the one that names the file.
    const auto &boxes = scriptedDialogs().msgBoxes();
    // One, one and two files are removed in the three rounds, which makes 4 names and 8 boxes. An
    // additional message, for instance about a database that is present, would break the count.
    ASSERT_EQ(boxes.size(), 2u * named.size());
    for (qsizetype i = 0; i < named.size(); ++i) {
        EXPECT_EQ(boxes[2 * i].prompt, accessFailed);
        EXPECT_EQ(boxes[2 * i].buttons, vbOKOnly);
        EXPECT_TRUE(boxes[2 * i].title.isEmpty());
        EXPECT_EQ(
            boxes[2 * i + 1].prompt,
            QStringLiteral("Die Datenbank '%1' kann nicht geöffnet werden: die Datei ist nicht vorhanden. "
                           "Bitte die Datei an diesen Ort legen, etwa aus einer Sicherung.")
                .arg(folder.file(named[i])));
    }
    // These two lines see the state after the last round, in which the project and working
    // databases were gone but the inventory database was there.
    EXPECT_EQ(DataEnv1.ConndbZEF.state(), 0);
    EXPECT_EQ(DataEnv1.ConndbBI.state(), 1) << "the others are opened all the same";
}

TEST_F(ConnectionHelpers, OpenersAndCloser)
{
    // The path is set but no file lies there, so the helpers below show how each of them reports
    // the same failed opening: by false, by an exception, or by a message and false.
    Connection missing;
    missing.setDatabasePath(folder.file(QStringLiteral("fehlt.sqlite")));
    EXPECT_FALSE(FnConnOpenQuiet(missing)) << "silently";
    // A query on a connection that cannot be opened gets the database error, not a recordset of Nothing.
    EXPECT_EQ(errorNumberOf([&] { FnRsOpen(missing, QStringLiteral("SELECT 1")); }), dbErr::FileNotFound);
    EXPECT_THROW(FnConnOpenDM(missing), RuntimeError);
    EXPECT_THROW(FnSQLExecute(QStringLiteral("DELETE FROM Feld"), missing), RuntimeError);
    // The one answer is queued only now. The list compared below holds a single prompt, which also
    // proves that the four calls above showed none.
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(FnConnOpen(missing));
    EXPECT_EQ(scriptedDialogs().prompts(), QStringList {accessFailed});

    Connection &work = DataEnv1.ConndbtZEF;
    // Closing counts as successful when there is nothing to close, so callers need not look at the
    // state first.
    EXPECT_TRUE(CloseConnDb(work)) << "a closed connection";
    EXPECT_TRUE(FnConnStringOpen(work, QStringLiteral("Admin"), QString(),
                                 folder.file(QStringLiteral("dbtZEF.sqlite"))));
    EXPECT_EQ(work.mode(), Connection::ModeReadWrite);
    EXPECT_TRUE(FnConnOpen(work)) << "an open connection stays as it is";
    EXPECT_TRUE(CloseConnDb(work));
    EXPECT_EQ(work.state(), 0);

    // FnSQLExecute reopens the connection; a statement that changes nothing gives false.
    EXPECT_FALSE(FnSQLExecute(QStringLiteral("DELETE FROM Feld WHERE KeyFeld = ?"), work, {"A"}));
    // The connection was closed two statements earlier, so state 1 shows that FnSQLExecute opened
    // it and, unlike ADOConnExecuteMsg, left it open.
    EXPECT_EQ(work.state(), 1);
    // The same table and key as in the delete above, but now one row changes, which turns the
    // result to true.
    EXPECT_TRUE(FnSQLExecute(QStringLiteral("INSERT INTO Feld (KeyFeld) VALUES (?)"), work, {"A"}));
}

TEST_F(ConnectionHelpers, ExecuteMessagesNameTheRowsAndTheAction)
{
    Connection &work = DataEnv1.ConndbtZEF;
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    work.open();
    // Trees 1 to 3 belong to the field 'Drei' and trees 4 to 12 to 'Neun', so the fields hold 3
    // and 9 rows, as their names say. The counts in the expected messages rest on this.
    for (int i = 1; i <= 12; ++i)
        work.execute(QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr, AusscheideGrund) VALUES (?, ?, '0')"),
                     {i <= 3 ? "Drei" : "Neun", i});

    // One statement with its parameters, the result expected from the helper and the exact message
    // it has to leave behind.
    struct Case
    {
        const char *sql;
        SqlParams params;
        bool result;
        const char *message;
    };
    // The order matters, as the cases work on the same rows: the third removes 3 of the 12 trees,
    // the update then reaches the 9 of 'Neun', and the last delete finds just those 9. The
    // statement word written 'Delete' still deletes and gives true, but its message ends after the
    // noun, without a verb. The update carries 'INSERT INTO' inside a value and must still be
    // reported as an update. The key 'drei' finds 'Drei', so letter case does not count in the
    // comparison.
    const Case cases[] = {
        {"INSERT INTO Feld (KeyFeld) VALUES (?)", {"A"}, true, "1 Datensatz angefügt."},
        {"DELETE FROM Feld WHERE KeyFeld = ?", {"fehlt"}, false, " Kein Datensatz gelöscht."},
        {"Delete FROM Baum WHERE KeyFeld = ?", {"drei"}, true, "3 Datensätze "},
        {"UPDATE Baum SET AusscheideGrund = 'INSERT INTO' WHERE KeyFeld = ?",
         {"Neun"},
         true,
         "9 Datensätze aktualisiert."},
        {"DELETE FROM Baum", {}, true, "9 Datensätze gelöscht."},
    };
    for (const Case &c : cases) {
        // A text left over from an earlier call has to be replaced, not extended.
        QString message = QStringLiteral("alt");
        EXPECT_EQ(ADOConnExecuteMsg(QString::fromUtf8(c.sql), work, message, c.params), c.result) << c.sql;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.sql;
        // The next case therefore starts on a closed connection, and the helper has to open it by
        // itself.
        EXPECT_EQ(work.state(), 0) << "the connection is closed after each statement";
    }

    // The helper closed the connection after the last case, so it is opened again before rows are
    // added directly.
    work.open();
    for (int i = 1; i <= 12; ++i)
        work.execute(QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr) VALUES ('Zwölf', ?)"), {i});
    QString message;
    // A count of two digits must appear whole in the message. The key is written into the
    // statement here instead of being bound, so its umlaut also has to come through the statement
    // text.
    EXPECT_TRUE(ADOConnExecuteMsg(QStringLiteral("DELETE FROM Baum WHERE KeyFeld = 'Zwölf'"), work, message));
    EXPECT_EQ(message, QStringLiteral("12 Datensätze gelöscht."));
}

TEST_F(ConnectionHelpers, ExecuteMessageAbsorbsAFailedDataActionOnly)
{
    Connection &work = DataEnv1.ConndbtZEF;
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    QString message;
    // The statement fails as a data action, which the helper turns into its message instead of an
    // error. The message repeats the statement with the values in place of the question marks,
    // text in single quotes, as the comparison below spells out.
    EXPECT_FALSE(ADOConnExecuteMsg(QStringLiteral("INSERT INTO Klupp (KeyFeld, KeyBNr) VALUES (?, ?)"), work,
                                   message, {"A", "vier"}));
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Fehler Aktion : INSERT INTO Klupp (KeyFeld, KeyBNr) VALUES "
                                          "('A', 'vier')\r\nDatensatz kann nicht angelegt werden :")))
        << message.toStdString();
    // The connection is closed after a failure too, just as after a statement that succeeded.
    EXPECT_EQ(work.state(), 0);
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    // Any other failure reaches the error window under the helper's own names.
    scriptedDialogs().answerError(Trap::Next);
    // The table does not exist, which is not a failed data action. The scripted answer Trap::Next
    // lets the helper go on behind the failing statement, so it still returns false and still
    // writes a message.
    EXPECT_FALSE(ADOConnExecuteMsg(QStringLiteral("INSERT INTO Unbekannt (KeyFeld) VALUES (?)"), work,
                                   message, {"A"}));
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, dbErr::NoTable);
    EXPECT_EQ(scriptedDialogs().errors()[0].module, QStringLiteral("modADO"));
    EXPECT_EQ(scriptedDialogs().errors()[0].procedure, QStringLiteral("ADOConnExecuteMsg"));
    // After going on, the helper has counted no rows and words its message for an insert that
    // added none. The text of the earlier failure is gone.
    EXPECT_EQ(message, QStringLiteral(" Kein Datensatz angefügt."));
}

TEST_F(ConnectionHelpers, DataSourceIsPickedByTheExactFileName)
{
    DataEnv1.ConndbtZEF.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    DataEnv1.ConndbZEF.setDatabasePath(folder.file(QStringLiteral("dbZEF.sqlite")));
    Connection other;
    other.setDatabasePath(folder.file(QStringLiteral("dbBI.sqlite")));

    // The pointer is handed over by reference: the sub either turns it to a connection of the data
    // environment or leaves it on the one the caller brought. It starts on a third connection so
    // that a change can be seen.
    Connection *conn = &other;
    ConnDataSourseOpen(programFile(QStringLiteral("dbtZEF.sqlite")), conn);
    EXPECT_EQ(conn, &DataEnv1.ConndbtZEF);
    EXPECT_EQ(conn->state(), 1);
    // A bare file name serves as well as the full path used above, since the folder is cut off
    // before the names are compared.
    ConnDataSourseOpen(QStringLiteral("dbZEF.sqlite"), conn);
    EXPECT_EQ(conn, &DataEnv1.ConndbZEF);

    // The calls above moved the pointer, so it is set back. Otherwise it would already stand on a
    // connection of the data environment and the next check would prove nothing.
    conn = &other;
    ConnDataSourseOpen(programFile(QStringLiteral("DBTZEF.SQLITE")), conn);
    EXPECT_EQ(conn, &other) << "another letter case picks neither";
    // With no match the caller's own connection is opened, so the sub leaves an open connection in
    // this case too.
    EXPECT_EQ(other.state(), 1);
    // The entry of TrimDBName is expected in front of the one of ConnDataSourseOpen. Comparing
    // only the end of an entry leaves the text before the module name unchecked.
    EXPECT_TRUE(callTrace().first().endsWith(
        QStringLiteral("[ModDatManag] Function TrimDBName(DbName As String) As String")));
    EXPECT_TRUE(callTrace().at(1).endsWith(
        QStringLiteral("[ADODBSubs] Sub ConnDataSourseOpen(tDBName As String, conn As ADODB.Connection)")));
}

TEST_F(ConnectionHelpers, DetachedSnapshotsAndExistenceChecks)
{
    Connection &work = DataEnv1.ConndbtZEF;
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    // A query of blanks gives a recordset that is Nothing, so a caller has to ask isNothing()
    // before reading from it.
    EXPECT_TRUE(FnRSTOpen(work, QStringLiteral("   ")).isNothing());
    EXPECT_EQ(work.state(), 0) << "an empty query does not open the connection";

    // This snapshot has no connection of its own any more, which is what lets the rows be read
    // after the connection is closed below.
    Recordset rs = FnRSTOpen(work, QStringLiteral("SELECT * FROM gEinstellen"));
    ASSERT_FALSE(rs.isNothing());
    EXPECT_EQ(rs.activeConnection(), nullptr);
    EXPECT_EQ(rs.cursorType(), Recordset::CursorStatic);
    EXPECT_EQ(rs.lockType(), Recordset::LockBatchOptimistic);
    CloseConnDb(work);
    EXPECT_EQ(rs.recordCount(), 1) << "the rows stay after the connection closed";
    // The field is asked for as bhdk while the statement further down writes BHDk: field names are
    // found without regard to letter case.
    EXPECT_EQ(rs[u"bhdk"].toInt16(), 4);

    // FnRsOpen opens the connection that was just closed and, in contrast to FnRSTOpen, leaves the
    // recordset attached to it.
    Recordset attached = FnRsOpen(work, QStringLiteral("SELECT * FROM Feld"));
    EXPECT_EQ(attached.activeConnection(), &work);
    EXPECT_EQ(attached.recordCount(), 0);

    // The settings table holds one row with the value 4, so the same query finds a record for 4
    // and none for 2.
    EXPECT_TRUE(FnExistRecord(QStringLiteral("SELECT * FROM gEinstellen WHERE BHDk = ?"), work, {4}));
    EXPECT_FALSE(FnExistRecord(QStringLiteral("SELECT * FROM gEinstellen WHERE BHDk = ?"), work, {2}));
    EXPECT_EQ(
        callTrace().first().mid(9),
        QStringLiteral("[modAdoFM] Public Function FnExistRecord(sql$, cnnZiel As Connection) As Boolean"));
}

TEST_F(ConnectionHelpers, ClosingARecordsetAsksAboutAPendingEdit)
{
    Connection &work = DataEnv1.ConndbtZEF;
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    work.open();
    const QString question
        = QStringLiteral("Achtung: Es wurden Daten in der Datenbank geändert.\r Sollen diese "
                         "Veränderungen gespeichert werden?");
    // Both answers go through the same steps, as the outcome in the table must not depend on what
    // the user chooses.
    for (const int answer : {vbYes, vbNo}) {
        Recordset rs;
        bool ok = false;
        // The optimistic lock is asked for so that the recordset can be edited. The second opening
        // below leaves the argument out.
        AdoOpenRecordset(QStringLiteral("SELECT DMin FROM gEinstellen"), work, rs, ok,
                         Recordset::LockOptimistic);
        EXPECT_EQ(rs.lockType(), Recordset::LockOptimistic);
        // The table holds 6.0. Setting 4.0 without an update leaves the edit pending, which is the
        // condition for the question on closing.
        rs.setValue(u"DMin", 4.0);
        EXPECT_EQ(rs.editMode(), Recordset::EditInProgress);
        // The answer has to be queued before the reopening, because the question comes up inside
        // it.
        scriptedDialogs().answerMsgBox(answer);
        // Reopening closes first, with the question.
        AdoOpenRecordset(QStringLiteral("SELECT DMin FROM gEinstellen"), work, rs, ok);
        EXPECT_EQ(rs[u"DMin"].toDouble(), 6.0) << "a snapshot's edits never reach the table";
        // After the reopening nothing is pending, so this close asks nothing. The prompt list
        // after the loop shows it, with one question for each of the two answers.
        AdoCloseRecordset(rs);
        EXPECT_EQ(rs.state(), 0);
    }
    EXPECT_EQ(scriptedDialogs().prompts(), (QStringList {question, question}));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbYesNo);

    Recordset atEnd;
    atEnd.open(QStringLiteral("SELECT DMin FROM gEinstellen"), work);
    // The settings table has a single row, so one step leads past it to the end.
    atEnd.moveNext();
    AdoCloseRecordset(atEnd); // at the end: no question
    EXPECT_EQ(atEnd.state(), 0);
}

TEST_F(ConnectionHelpers, DepartmentDatabaseOpensReadOnly)
{
    const QString dept = folder.file(QStringLiteral("jqVFL.sqlite"));
    createEmptyDatabase(DatabaseKind::Department, dept);
    // The opening succeeds although no workgroup file was created at the path passed last. The
    // test relies on the database file alone being needed.
    EXPECT_TRUE(OpenStdDbJQ2K(QStringLiteral("leser"), QStringLiteral("kennwort"), dept,
                              folder.file(QStringLiteral("System.mdw"))));
    Connection &c = DataEnv1.conndbjq2k;
    EXPECT_EQ(c.state(), 1);
    EXPECT_EQ(c.user(), QStringLiteral("leser"));
    // Reading works, with no rows yet, and the insert below is refused: the two together show
    // read-only access and not a connection that fails altogether.
    EXPECT_EQ(countRows(c, QStringLiteral("SELECT IDFeld, VflName, FeldNr FROM Feld")), 0);
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO Feld (IDFeld) VALUES (1)")), RuntimeError);

    // A department path set through its connection text opens the same way.
    CloseConnDb(c);
    // The path stands after a blank and ends at the next semicolon, and the parts around it are
    // settings of another database engine. The query below succeeds only if the path was taken out
    // of this text correctly.
    c.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= ") + dept
                          + QStringLiteral(";Persist Security Info=True;Jet OLEDB:System database="));
    EXPECT_FALSE(FnRsOpen(c, QStringLiteral("SELECT * FROM Massentafel")).isNothing());
    // Written as try and catch because the error number is checked as well as the fact that the
    // call throws. Without FAIL a delete that went through would pass unnoticed.
    try {
        FnSQLExecute(QStringLiteral("DELETE FROM Massentafel"), c);
        FAIL() << "the department's database was written";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), dbErr::DataAction);
    }
}

TEST_F(ConnectionHelpers, EmptyDatabasesHoldEveryTableAndTheSettingsRow)
{
    // A database file and the complete list of its tables.
    struct Case
    {
        const char *file;
        QStringList tables;
    };
    // These tables exist in the project database and in the working database alike, so they are
    // written once and extended for each.
    const QStringList plotTables {
        "Feld",      "DatQuelle",          "Kollektiv",       "Aufnahme",  "Baum",
        "Baumarten", "FlaechenAuswertung", "HoehenkurvePara", "HoehenNum", "HoehenUnnum",
        "Klupp",     "Strichliste",        "BI_Inventur"};
    const Case cases[] = {
        {"dbZEF.sqlite",
         plotTables
             + QStringList {"Versuchsflaeche", "Massentafel", "BI_Vorinventur", "BI_Zuwachs",
                            "BI_ZEF_BARTZuordnung", "BHD_vDf", "BHD_nDf", "BHD_aDf"}},
        {"dbtZEF.sqlite",
         plotTables
             + QStringList {"Bestand", "Period", "Matrix", "Gleichgewichtskurve", "Nutzung", "gEinstellen"}},
        {"dbBI.sqlite",
         {"BI_DataBase", "BAGruppenZuordnung", "dbo_Inventurbetriebe", "dbo_Inventuren",
          "dbo_Inventurverfahren", "dbo_Stichproben", "dbo_Bäume", "dbo_Bäume_B", "dbo_Baumarten", "dbo_RWET",
          "dbo_Behandlungstypen", "dbo_Vorinventuren"}},
    };
    // Each listed table must exist and the number of tables must be that of the list, so a table
    // added to a schema has to be added here too. SQLite's own tables, whose names begin with
    // sqlite, are left out of the count.
    for (const Case &c : cases) {
        Connection conn;
        conn.setDatabasePath(folder.file(QString::fromUtf8(c.file)));
        conn.open();
        for (const QString &table : c.tables)
            EXPECT_TRUE(conn.tableExists(table)) << c.file << " " << table.toStdString();
        EXPECT_EQ(
            countRows(conn,
                      QStringLiteral(
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")),
            c.tables.size())
            << c.file;
    }

    // Columns the readers rely on, spelled as the save and the loader spell them.
    Connection work;
    work.setDatabasePath(folder.file(QStringLiteral("dbtZEF.sqlite")));
    work.open();
    EXPECT_EQ(work.tableColumns(QStringLiteral("BI_Inventur")).size(), 23);
    Recordset rs;
    // The statement names its columns, so a column missing from the schema or spelled differently
    // would already fail at the opening.
    rs.open(
        QStringLiteral("SELECT KeyiModell, DMin, BHDk, bBArtGruppen, bxInHektar, bnBHDvDf FROM gEinstellen"),
        work);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs[u"KeyiModell"].toInt16(), 1);
    EXPECT_EQ(rs[u"DMin"].toFloat(), 6.0f);
    EXPECT_EQ(rs[u"BHDk"].toInt16(), 4);
    // A flag that is set is stored as vbTrue, which is -1 and not 1. A comparison with 1 in a
    // query would therefore miss it.
    for (const char16_t *flag : {u"bBArtGruppen", u"bxInHektar", u"bnBHDvDf"})
        EXPECT_EQ(rs[flag].toInt16(), vbTrue);
    rs.open(QStringLiteral("SELECT nPBHD, vPBHD, nstuf FROM Nutzung"), work);
    EXPECT_EQ(rs.fieldCount(), 3);

    // An existing file is never replaced.
    work.execute(QStringLiteral("DELETE FROM gEinstellen"));
    EXPECT_TRUE(createMissingDatabases(folder.path()).isEmpty());
    EXPECT_EQ(countRows(work, QStringLiteral("SELECT * FROM gEinstellen")), 0);
}

TEST_F(ConnectionHelpers, SettingsFilePreparesTheDepartmentConnection)
{
    // The name holds a semicolon, a blank and an umlaut on purpose. A semicolon separates the
    // parts of a connection text, so a path that was put into such a text without care would be
    // cut off after 'Abteilung'.
    const QString dept = folder.file(QStringLiteral("Abteilung; Versuchsflächen.sqlite"));
    createEmptyDatabase(DatabaseKind::Department, dept);
    // The settings file carries the program's name and lies in the program folder.
    QFile ini(programFile(programName() + QStringLiteral(".ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The section name is written in lower case and the lines end in CR and LF. The text is
    // encoded as UTF-8, so the umlaut in the path has to be decoded the same way.
    ini.write((QStringLiteral("[datenbanken]\r\nDB_URDA=") + dept
               + QStringLiteral("\r\nSystemDB=/x/System.mdw\r\n"))
                  .toUtf8());
    // Closing writes out what is still buffered, before the settings are read through another file
    // object.
    ini.close();

    IniDatenbankenGet();
    Connection &c = DataEnv1.conndbjq2k;
    EXPECT_EQ(c.state(), 0) << "prepared, not opened";
    EXPECT_EQ(c.databasePath(), dept);
    EXPECT_EQ(c.workgroupFile(), QStringLiteral("/x/System.mdw"));
    // The first reader opens the prepared connection, so nothing needs to be opened by hand after
    // the settings were read.
    Recordset rs = FnRsOpen(c, QStringLiteral("SELECT * FROM Feld"));
    ASSERT_FALSE(rs.isNothing());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(c.opensReadOnly());
}

// Runs the start on folders that are each damaged in one way and compares the pair of messages.
// The tests of this group use no fixture, so they reset the data environment themselves.
TEST(InitDb, NamesEachDatabaseThatCannotServeTheProgramAndWhy)
{
    // Each case spoils the program folder; every database that cannot serve gets the generic message,
    // then one that names its file and the reason.
    struct Case
    {
        const char *name;
        // Damages the complete folder it is given. The file it touches has to be the one named in
        // expected.
        std::function<void(TempProgramFolder &)> spoil;
        std::vector<std::pair<QString, QString>> expected; // file, text after its path
    };
    // Removes the file first and writes a new one. An ASSERT in here leaves the lambda only, not
    // the test, though the failure is still recorded.
    auto replaceFile = [](const QString &path, const QByteArray &bytes) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The text for the foreign schema stops at 'und' because it is looked for as a part of the
    // message: the number of further missing tables is left open, so a table added to the schema
    // does not break the case.
    const Case cases[] = {
        {"zero bytes",
         [&](TempProgramFolder &f) { replaceFile(f.file(dbZEFFileName), {}); },
         {{dbZEFFileName, QStringLiteral("' ist leer (0 Byte): sie enthält keine Tabellen des Programms.")}}},
        {"foreign schema",
         [&](TempProgramFolder &f) {
             QFile::remove(f.file(dbZEFFileName));
             createDatabaseFile(f.file(dbZEFFileName), QStringLiteral("CREATE TABLE Rechnung (Nr INTEGER);"));
         },
         {{dbZEFFileName,
           QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen "
                          "Tabellen (Feld, DatQuelle, Kollektiv, Aufnahme, Baum und ")}}},
        {"no database",
         [&](TempProgramFolder &f) { replaceFile(f.file(dbBIFileName), "KeyFeld;D1\r\n"); },
         {{dbBIFileName,
           QStringLiteral("' kann nicht geöffnet werden: die Datei ist keine Datenbank. Bitte an ihre Stelle "
                          "die Datenbank legen, die hierher gehört, etwa aus einer Sicherung.")}}},
        {"missing",
         [](TempProgramFolder &f) { QFile::remove(f.file(dbBIFileName)); },
         {{dbBIFileName,
           QStringLiteral("' kann nicht geöffnet werden: die Datei ist nicht vorhanden. Bitte die Datei an "
                          "diesen Ort legen, etwa aus einer Sicherung.")}}},
        // Something else in its place is named by its kind.
        {"a folder",
         [](TempProgramFolder &f) {
             QFile::remove(f.file(dbtZEFFileName));
             ASSERT_TRUE(QDir(f.path()).mkdir(dbtZEFFileName));
         },
         {{dbtZEFFileName,
           QStringLiteral("' ist ein Ordner, keine Datenbankdatei, und kann nicht geöffnet werden.")}}},
        {"a named pipe",
         [](TempProgramFolder &f) {
             QFile::remove(f.file(dbtZEFFileName));
             // Only the name is made and no process writes to the pipe. Opening such a pipe for
             // reading would normally wait for a writer, so the start has to recognise the kind of
             // file before it opens it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.file(dbtZEFFileName)).constData(), 0600), 0);
         },
         {{dbtZEFFileName,
           QStringLiteral(
               "' ist eine benannte Pipe (FIFO), keine Datenbankdatei, und kann nicht geöffnet werden.")}}},
        {"a link to nothing",
         [](TempProgramFolder &f) {
             QFile::remove(f.file(dbtZEFFileName));
             ASSERT_TRUE(QFile::link(QStringLiteral("/zef-nirgends/dbtZEF.sqlite"), f.file(dbtZEFFileName)));
         },
         {{dbtZEFFileName,
           QStringLiteral("' ist eine Verknüpfung auf '/zef-nirgends/dbtZEF.sqlite', die es nicht "
                          "gibt, keine Datenbankdatei, und kann nicht geöffnet werden.")}}},
        {"a loop of links",
         [](TempProgramFolder &f) {
             QFile::remove(f.file(dbtZEFFileName));
             // Two links that name each other. Their targets are relative, so they are resolved in
             // the program folder and the loop closes there.
             ASSERT_TRUE(QFile::link(QStringLiteral("kreis.sqlite"), f.file(dbtZEFFileName)));
             ASSERT_TRUE(QFile::link(dbtZEFFileName, f.file(QStringLiteral("kreis.sqlite"))));
         },
         {{dbtZEFFileName,
           QStringLiteral("' ist eine Verknüpfung, die im Kreis verweist, keine Datenbankdatei, "
                          "und kann nicht geöffnet werden.")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The environment is reset before the new folder is made, so no connection still points
        // into the folder of the previous case.
        resetDataEnvironment();
        TempProgramFolder folder;
        createMissingDatabases(folder.path());
        c.spoil(folder);
        // The dialog record grows over all cases, so the boxes of this case are those from here
        // on.
        const std::size_t before = scriptedDialogs().msgBoxes().size();
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            scriptedDialogs().answerMsgBox(), scriptedDialogs().answerMsgBox();
        EXPECT_FALSE(FnInitDB());
        // The folder is destroyed at the end of the round, so the connections are given up before
        // that.
        resetDataEnvironment();

        const auto &boxes = scriptedDialogs().msgBoxes();
        // Two boxes for the damaged database and none for the other two, which are intact.
        ASSERT_EQ(boxes.size() - before, 2 * c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto &generic = boxes[before + 2 * i];
            const auto &specific = boxes[before + 2 * i + 1];
            EXPECT_EQ(generic.prompt, accessFailed);
            // The quotation mark and the full path stand directly before the reason, so a message
            // with the right reason but about another file does not pass.
            EXPECT_TRUE(specific.prompt.contains(QStringLiteral("'%1").arg(folder.file(c.expected[i].first))
                                                 + c.expected[i].second))
                << specific.prompt.toStdString();
            EXPECT_EQ(specific.buttons, vbOKOnly | vbExclamation);
        }
    }
}

namespace {

// The bytes of a new database of the kind, changed by `change`.
QByteArray changedDatabase(DatabaseKind kind, const QString &change)
{
    // The directory disappears with this object when the function returns, so the bytes are read
    // before that and handed back by value.
    const QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("geaendert.sqlite"));
    // The change is appended to the schema and runs after it, so it can drop, rename or extend the
    // tables the schema has just made.
    createDatabaseFile(path, databaseSchema(kind) + u'\n' + change);
    return readBytes(path);
}

} // namespace

// A database file without the program's tables (of 0 bytes, a copy cut short or a full disk's; another
// program's database) or with their names but other columns is not open after the start, and every opening
// after it refuses it with the start's cause, whatever opens it: the connection's next reader, a second
// connection to the same file, an action that needs it. Nothing is written into the user's file.
TEST(InitDb, ADatabaseWithoutTheProgramsTablesOrColumnsIsRefusedByEveryOpening)
{
    struct Case
    {
        const char *name;
        QString file;
        QByteArray bytes; // the file's content, or empty for 0 bytes
        QString cause; // what the start says after the file's name
    };
    // Filled in a block of its own: the scratch folder is gone after it, and only the bytes are
    // kept for the cases.
    QByteArray foreign;
    {
        TempProgramFolder scratch;
        createDatabaseFile(
            scratch.file(QStringLiteral("f.sqlite")),
            QStringLiteral("CREATE TABLE Rechnung (Nr INTEGER); INSERT INTO Rechnung VALUES (7);"));
        foreign = readBytes(scratch.file(QStringLiteral("f.sqlite")));
    }
    const QString empty = QStringLiteral("' ist leer (0 Byte): sie enthält keine Tabellen des Programms.");
    // The text lists five names and counts the rest. In the first case with columns none of the
    // six columns of Feld is there, so five are named and '1 weitere' follows. Where both tables
    // and columns are missing they stand in one sentence, as in the Klupp case, and a column is
    // written with its table.
    const Case cases[] = {
        {"a project database of 0 bytes", dbZEFFileName, {}, empty},
        {"an inventory database of 0 bytes", dbBIFileName, {}, empty},
        {"another program's database as the project database", dbZEFFileName, foreign,
         QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen Tabellen (Feld, "
                        "DatQuelle, Kollektiv, Aufnahme, Baum und ")},
        {"another program's database as the inventory database", dbBIFileName, foreign,
         QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen Tabellen (")},
        // The program's table names with other columns: each of its columns is looked for, as every statement
        // names them.
        {"a project database whose Feld has other columns", dbZEFFileName,
         changedDatabase(DatabaseKind::Project, QStringLiteral("DROP TABLE Feld; CREATE TABLE Feld (a, b);")),
         QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen Spalten "
                        "(Feld.KeyFeld, Feld.Hauptbaumart, Feld.Zielsetzung, Feld.dQuelle, Feld.VflName und "
                        "1 weitere).")},
        {"a project database whose Klupp lacks KeyFeld and without Versuchsflaeche", dbZEFFileName,
         changedDatabase(DatabaseKind::Project,
                         QStringLiteral("DROP TABLE Versuchsflaeche; DROP TABLE Klupp; CREATE TABLE Klupp "
                                        "(KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA);")),
         QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen Tabellen "
                        "(Versuchsflaeche) und Spalten (Klupp.KeyFeld).")},
        // A view in a table's place serves only with the table's columns.
        {"a project database whose HoehenNum is a view without a column", dbZEFFileName,
         changedDatabase(DatabaseKind::Project,
                         QStringLiteral("ALTER TABLE HoehenNum RENAME TO HoehenWeg; CREATE VIEW HoehenNum AS "
                                        "SELECT KeyFeld, KeyAufnahme, KeyBNr, HoeheGesamt FROM HoehenWeg;")),
         QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen Spalten "
                        "(HoehenNum.HoeheMessart).")},
        {"an inventory database whose BI_DataBase lacks KeyFeld", dbBIFileName,
         changedDatabase(DatabaseKind::Inventory,
                         QStringLiteral("DROP INDEX BI_DataBase_KeyFeld; ALTER TABLE "
                                        "BI_DataBase DROP COLUMN KeyFeld;")),
         QStringLiteral("' ist keine Datenbank dieses Programms oder beschädigt: es fehlen Spalten "
                        "(BI_DataBase.KeyFeld).")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetDataEnvironment();
        TempProgramFolder folder;
        createMissingDatabases(folder.path());
        const QString path = folder.file(c.file);
        // Replaces the complete database made above by the bytes of the case. The same bytes are
        // compared at the end to see that nothing was written.
        writeBytes(path, c.bytes);
        // The cases spoil the project or the inventory database only, so two connections are
        // enough to choose from.
        Connection &connection = c.file == dbZEFFileName ? DataEnv1.ConndbZEF : DataEnv1.ConndbBI;

        // Two answers for the start. The action further down brings one more prompt and gets its
        // own answer there.
        scriptedDialogs().answerMsgBox(), scriptedDialogs().answerMsgBox();
        const qsizetype before = scriptedDialogs().prompts().size();
        EXPECT_FALSE(FnInitDB());
        // Only the prompts of this start, without those of earlier cases.
        const QStringList atStart = scriptedDialogs().prompts().mid(before);
        ASSERT_EQ(atStart.size(), 2) << atStart.join(u'|').toStdString();
        EXPECT_EQ(atStart[0], accessFailed);
        // Kept as the start worded it. The refusals below are compared with this text as a whole,
        // so they have to give the same cause and not merely a similar one.
        const QString cause = atStart[1];
        EXPECT_TRUE(cause.startsWith(QStringLiteral("Die Datenbank '%1").arg(path) + c.cause))
            << cause.toStdString();
        EXPECT_EQ(connection.state(), 0);

        // Opened again by its next reader, and by a second connection led to the same file.
        try {
            // The statement needs none of the program's tables and would succeed on another
            // program's database or on an empty one. If it throws, the refusal comes from the
            // opening and not from the query.
            FnRsOpen(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            ADD_FAILURE() << "the file was opened";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), dbErr::NotADatabase);
            EXPECT_EQ(e.description(), cause);
        }
        Connection second(QStringLiteral("zweite"));
        // Takes over the settings of the first connection, so the second one leads to the same
        // file under another name.
        second.setUpLike(connection);
        try {
            second.open();
            ADD_FAILURE() << "the file was opened";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.description(), cause);
        }
        // A refused opening leaves both connections closed, so a later caller does not find one
        // that is half usable.
        EXPECT_EQ(connection.state(), 0);
        EXPECT_EQ(second.state(), 0);
        // An action that needs it says the start's cause once and does not begin.
        scriptedDialogs().answerMsgBox();
        // The action names both databases, of which one is spoiled. One answer is queued because
        // only that one is to be reported.
        EXPECT_FALSE(
            databasesOpenFor(QStringLiteral("Daten löschen"), {&DataEnv1.ConndbZEF, &DataEnv1.ConndbBI}));
        EXPECT_TRUE(
            scriptedDialogs().prompts().last().endsWith(QStringLiteral("nicht geöffnet.\n\n") + cause))
            << scriptedDialogs().prompts().last().toStdString();
        EXPECT_TRUE(scriptedDialogs().errors().empty());
        // The connections are given up before the file is looked at, so the bytes and the missing
        // journal show what remains after the program is done with it.
        resetDataEnvironment();
        EXPECT_EQ(readBytes(path), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(journalPath(path)));
    }
}

// What a user may have added to a database of the program does no harm, as every statement names its
// columns: another column, another table. A table or column spelt in other case is the same to the engine,
// and a view with the table's columns serves in its place. The start takes each such database as it is.
TEST(InitDb, ADatabaseWithMoreThanTheProgramsTablesAndColumnsServes)
{
    // The change is applied to a new database of the given kind, whose content then takes the
    // place of the file.
    struct Case
    {
        const char *name;
        QString file;
        DatabaseKind kind;
        QString change;
    };
    const Case cases[] = {
        {"a column and a table added to the project database", dbZEFFileName, DatabaseKind::Project,
         QStringLiteral("ALTER TABLE Feld ADD COLUMN Bemerkung TEXT; CREATE TABLE Notizen (Text TEXT);")},
        {"a column added to the working database", dbtZEFFileName, DatabaseKind::Working,
         QStringLiteral("ALTER TABLE Bestand ADD COLUMN Bemerkung TEXT;")},
        {"a table of the inventory database spelt in other case", dbBIFileName, DatabaseKind::Inventory,
         QStringLiteral("DROP TABLE dbo_RWET; CREATE TABLE DBO_rwet (id INTEGER, BEZEICHNUNG TEXT);")},
        {"a view in place of a table of the project database", dbZEFFileName, DatabaseKind::Project,
         QStringLiteral("ALTER TABLE HoehenNum RENAME TO HoehenWeg; CREATE VIEW HoehenNum AS SELECT * FROM "
                        "HoehenWeg;")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetDataEnvironment();
        TempProgramFolder folder;
        // The changed file is written first. createMissingDatabases leaves an existing file as it
        // is and adds just the other databases, so the order keeps the change in place.
        writeBytes(folder.file(c.file), changedDatabase(c.kind, c.change));
        createMissingDatabases(folder.path());
        EXPECT_TRUE(FnInitDB());
        // The list covers all cases up to this one, so a prompt in an earlier round would show
        // here as well.
        EXPECT_EQ(scriptedDialogs().prompts(), QStringList());
        resetDataEnvironment();
    }
}

// A database the user may not read (mode 000), another user's or the user's own: the start says so once,
// with whose file it is and what to do, and an action that needs it says the same. Where the test runs as
// root, whom permissions do not bind, the start runs as the unprivileged user, whose folder it is.
TEST(InitDb, ADatabaseTheUserMayNotReadIsNamedWithItsOwnerAndWhatToDo)
{
    const bool root = ::geteuid() == 0;
    struct Case
    {
        const char *name;
        QString file;
        // The description of the database as the message of a refused action uses it. The message
        // of the start does not contain it.
        QString role;
        bool anothersFile;
    };
    const Case cases[] = {
        {"the project database, another user's", dbZEFFileName, QStringLiteral("die Projektdatenbank"), true},
        {"the company-inventory database, the user's own", dbBIFileName,
         QStringLiteral("die Datenbank der Betriebsinventuren"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Giving a file to another user needs root, so without it this case is reported as skipped
        // and the loop goes on with the user's own file.
        if (c.anothersFile && !root) {
            skippedCase("another user's database",
                        QStringLiteral("Only root can give a file to another user"));
            continue;
        }
        resetDataEnvironment();
        TempProgramFolder folder;
        createMissingDatabases(folder.path());
        const QString path = folder.file(c.file);
        if (root) {
            for (const QString &owned : {folder.path(), folder.file(dbZEFFileName),
                                         folder.file(dbtZEFFileName), folder.file(dbBIFileName)}) {
                // The folder and the files go to the unprivileged user, except the file that is to
                // belong to someone else, which stays with root.
                if (!(c.anothersFile && owned == path)) {
                    ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), nobodyUser, nobodyUser), 0);
                }
            }
        }
        // Mode 0 takes all permissions away, the owner's too, so the user's own file cannot be
        // read either.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
        // The name expected in the message: root for another user's file. For an own file it is
        // the unprivileged user if the test runs as root, and otherwise the user running the test.
        const QString owner = userName(c.anothersFile ? 0 : root ? nobodyUser : ::geteuid());
        // The user's own file the user may mend: the advice says so, instead of sending the user to its owner.
        const QString told = c.anothersFile
            ? QStringLiteral(
                  "Die Datenbank '%1' kann nicht geöffnet werden: keine Leseberechtigung (die Datei "
                  "gehört dem Benutzer „%2“). Bitte sich von ihrem Besitzer oder dem Verwalter des "
                  "Rechners das Lesen und Schreiben der Datei erlauben lassen.")
                  .arg(path, owner)
            : QStringLiteral(
                  "Die Datenbank '%1' kann nicht geöffnet werden: keine Leseberechtigung (die Datei "
                  "gehört diesem Benutzer, „%2“, selbst). Als ihr Besitzer darf sich der Benutzer das "
                  "Lesen und Schreiben der Datei selbst erlauben, in den Eigenschaften der Datei oder "
                  "mit „chmod u+rw“.")
                  .arg(path, owner);
        checkInChildProcess(
            [&] {
                // Two answers for the start and one for the refused action.
                for (int i = 0; i < 3; ++i)
                    scriptedDialogs().answerMsgBox(vbOK);
                const bool usable = FnInitDB();
                // A copy made before the action adds its own prompt. Compared below as a whole
                // list, it also shows that the start speaks of one database only.
                const QStringList atStart = scriptedDialogs().prompts();
                const bool refused = !databasesOpenFor(QStringLiteral("Daten löschen"),
                                                       {&DataEnv1.ConndbZEF, &DataEnv1.ConndbBI});
                // The check hands back just true or false, so the prompts printed here are what
                // shows which text differed.
                for (const QString &prompt : scriptedDialogs().prompts())
                    std::fprintf(stderr, "%s\n", qPrintable(prompt));
                return !usable && atStart == QStringList {accessFailed, told} && refused
                    && scriptedDialogs().prompts().last()
                    == QStringLiteral("„Daten löschen“ ist nicht möglich: %1 '%2' ist nicht geöffnet.\n\n%3")
                           .arg(c.role, path, told);
            },
            root);
        // Makes the file accessible to its owner again before the folder is cleared away.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }
}

namespace {

// Starts on the program folder, which must not be writable, and checks that each database is named.
void expectEachDatabaseNamedAsUnwritable(const TempProgramFolder &folder)
{
    // Six answers for three databases with two messages each.
    for (int i = 0; i < 6; ++i)
        scriptedDialogs().answerMsgBox();
    EXPECT_FALSE(FnInitDB());
    resetDataEnvironment();

    const auto &boxes = scriptedDialogs().msgBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    // The order in which the start is expected to report: project, working and inventory database.
    // Box 2i + 1 names file i.
    const QString files[] = {dbZEFFileName, dbtZEFFileName, dbBIFileName};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[2 * i].prompt, accessFailed);
        EXPECT_EQ(boxes[2 * i + 1].prompt,
                  QStringLiteral(
                      "In die Datenbank '%1' kann nicht geschrieben werden: keine Schreibberechtigung im "
                      "Ordner.")
                      .arg(folder.file(files[i])));
    }
}

} // namespace

TEST(InitDb, NamesEachDatabaseOfAReadOnlyProgramFolder)
{
    resetDataEnvironment();
    TempProgramFolder folder;
    createMissingDatabases(folder.path());
    // Read and execute without write: the folder can be entered and its files opened, but nothing
    // new can be created in it. That is enough to stop writing, as SQLite puts its journal beside
    // the database.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly));
    if (geteuid() != 0) {
        // The user running the test is bound by the folder's permissions, so the check can run in
        // this process.
        expectEachDatabaseNamedAsUnwritable(folder);
    } else {
        // Permissions do not bind root: the start runs in a child process as an unprivileged user, who
        // owns the database files but may not write into the folder (for the journal).
        for (const QString &name : {dbZEFFileName, dbtZEFFileName, dbBIFileName})
            ASSERT_EQ(chown(QFile::encodeName(folder.file(name)).constData(), nobodyUser, nobodyUser), 0);
        checkInChildProcess(
            [&] {
                expectEachDatabaseNamedAsUnwritable(folder);
                // Failures recorded in the child process are not seen by the parent, so they are
                // turned into the return value here.
                return !::testing::Test::HasFailure();
            },
            true);
    }
    // The write permission comes back because files cannot be deleted from a folder without it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

namespace {

// The indexes of a database, as its schema table holds them, one a line.
std::string indexesOf(const QString &path)
{
    Connection c;
    c.setDatabasePath(path);
    c.open();
    // SQLite also lists the indexes it makes itself for primary keys and unique columns. These
    // have no statement of their own, so the condition on sql leaves them out. The rows are
    // sorted, so the order of creation plays no part in a comparison.
    return sortedRows(
               c,
               QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))
        .join(u'\n')
        .toStdString();
}

// A program folder whose project database an earlier build wrote (tests/fixtures/earlier_project_schema.sql
// over volume tables), and beside it a new one of the same rows.
class EarlierProjectSchema : public ::testing::Test
{
protected:
    // The earlier schema is run over a new one, so both files hold the same rows and differ in
    // what that script changes. The indexes and volumes are recorded last, as the state before the
    // first start.
    void SetUp() override
    {
        resetDataEnvironment();
        const QString rows = databaseSchema(DatabaseKind::Project) + u'\n'
            + readFile(testFixture(QStringLiteral("volumes/project.sql")));
        createDatabaseFile(newDatabase(), rows);
        createDatabaseFile(project(), rows + u'\n' + readFile(testFixture(earlierSchema)) + u'\n' + extra());
        createMissingDatabases(folder.path());
        earlierIndexes = indexesOf(project());
        volumes = volumeRows(project());
    }
    void TearDown() override { resetDataEnvironment(); }

    // What a case adds to the earlier project database.
    virtual QString extra() const { return {}; }

    QString project() const { return folder.file(dbZEFFileName); }
    QString newDatabase() const { return folder.file(QStringLiteral("neu.sqlite")); }

    // The row number is read along with the columns, so a table that was rebuilt with new numbers
    // would differ even if its values were the same.
    static QStringList volumeRows(const QString &path)
    {
        Connection c;
        c.setDatabasePath(path);
        c.open();
        return sortedRows(c, QStringLiteral("SELECT rowid, * FROM Massentafel"));
    }

    const QString earlierSchema = QStringLiteral("earlier_project_schema.sql");
    TempProgramFolder folder;
    std::string earlierIndexes;
    QStringList volumes;
};

} // namespace

TEST_F(EarlierProjectSchema, TheStartBuildsTheIndexesOfANewDatabaseOnceAndChangesNoRow)
{
    // If the two files had the same indexes from the beginning, the comparison after the start
    // would pass without anything having been built.
    ASSERT_NE(earlierIndexes, indexesOf(newDatabase())) << "the fixture is of the earlier schema";
    EXPECT_TRUE(FnInitDB());
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
    // The connection of the start is given up before a separate one reads the file.
    resetDataEnvironment();
    EXPECT_EQ(indexesOf(project()), indexesOf(newDatabase()));
    EXPECT_EQ(volumeRows(project()), volumes);

    // A project database that has them is not written by the next start.
    const QByteArray before = readBytes(project());
    EXPECT_TRUE(FnInitDB());
    resetDataEnvironment();
    EXPECT_EQ(readBytes(project()), before);
}

TEST_F(EarlierProjectSchema, WhileAnotherProgramReadsTheFileTheStartGoesOnWithoutThem)
{
    {
        // Holds the file for reading until the end of this block. The start inside must succeed
        // without a message and leave the old indexes, and the one after the block meets no
        // reader.
        ReadingProgram reader(project());
        EXPECT_TRUE(FnInitDB()) << "the start is not held up";
        EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
        resetDataEnvironment();
        EXPECT_EQ(indexesOf(project()), earlierIndexes);
        EXPECT_EQ(volumeRows(project()), volumes);
    }
    // The next start builds them.
    EXPECT_TRUE(FnInitDB());
    resetDataEnvironment();
    EXPECT_EQ(indexesOf(project()), indexesOf(newDatabase()));
}

// Building them leaves the connection's wait for another program's lock as it was.
TEST_F(EarlierProjectSchema, TheConnectionWaitsForLocksAsBeforeOnceItHasBuiltThem)
{
    // In milliseconds, like the elapsed time it is compared with at the end.
    constexpr int wait = 300;
    Connection c;
    c.setDatabasePath(project());
    c.open();
    // Set before the build, so that a shorter wait used while building would show if it were left
    // behind.
    c.setLockWait(wait);
    ASSERT_TRUE(addMissingIndexes(c, DatabaseKind::Project));
    ASSERT_EQ(indexesOf(project()), indexesOf(newDatabase()));
    // The reader comes only after the build, which therefore meets no lock. The delete below does.
    ReadingProgram reader(project());
    QElapsedTimer clock;
    clock.start();
    // The statement and the commit both stand in the lambda, as the lock may be met at either of
    // them.
    EXPECT_EQ(errorNumberOf([&] {
                  Transaction unit(c);
                  c.execute(QStringLiteral("DELETE FROM Massentafel"));
                  unit.commit();
              }),
              dbErr::Locked);
    // With a wait of 300 the error may not come sooner than that. If the build had left no wait,
    // the delete would give up almost at once.
    EXPECT_GE(clock.elapsed(), wait);
}

namespace {

// Tables and indexes share one set of names in SQLite, so a table that already bears the name of
// an index makes the creation of that index fail.
class EarlierProjectSchemaWithANameTaken : public EarlierProjectSchema
{
protected:
    QString extra() const override
    {
        return QStringLiteral("CREATE TABLE Massentafel_KeyBaumart_KeyHoehe (x INTEGER);");
    }
};

} // namespace

TEST_F(EarlierProjectSchemaWithANameTaken, ABuildThatFailsLeavesEveryIndexAsItWas)
{
    // The last index cannot be built: the first, already replaced by its new form, comes back as it was.
    EXPECT_TRUE(FnInitDB());
    // The failed build is not shown to the user, and the start still succeeds: the indexes are not
    // a condition for working with the database.
    EXPECT_TRUE(scriptedDialogs().prompts().isEmpty());
    resetDataEnvironment();
    // The whole list is compared, so neither a new index nor a lost old one may remain from the
    // attempt.
    EXPECT_EQ(indexesOf(project()), earlierIndexes);
    EXPECT_EQ(volumeRows(project()), volumes);
}

// The tables and columns the program looks for are read from the schema's text; the engine's reading of the
// same schema gives them too.
TEST(SchemaIndexes, TheSchemasTablesColumnsAndIndexesAreThoseOfANewDatabaseOfEachKind)
{
    // The working schema drops two indexes of the plot tables and creates them again in a wider form.
    TempProgramFolder folder;
    for (const DatabaseKind kind :
         {DatabaseKind::Project, DatabaseKind::Working, DatabaseKind::Inventory, DatabaseKind::Department}) {
        // The number of the kind keeps the files of the four rounds apart within the one folder.
        const QString path = folder.file(QStringLiteral("neu%1.sqlite").arg(int(kind)));
        createEmptyDatabase(kind, path);
        QStringList fromSchema;
        // Puts name and statement in quotes with a bar between them, the form in which sortedRows
        // gives a row, so that the two lists can be compared as text.
        for (const SchemaIndex &index : schemaIndexes(kind))
            fromSchema << QStringLiteral("'%1'|'%2'").arg(index.name, index.sql);
        // Sorted like the rows from the database, as the order within the schema text need not be
        // that of the engine.
        fromSchema.sort();
        EXPECT_EQ(fromSchema.join(u'\n').toStdString(), indexesOf(path)) << int(kind);

        Connection c;
        c.setDatabasePath(path);
        c.open();
        QStringList tables;
        // Quoted for the same reason as the index rows: sortedRows returns text values in single
        // quotes.
        for (const QString &table : databaseTables(kind))
            tables << u'\'' + table + u'\'';
        tables.sort();
        EXPECT_EQ(tables,
                  sortedRows(c,
                             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite%'")))
            << int(kind);
        // The columns are not sorted on either side, so their order in the schema text must be
        // that of the table too.
        for (const TableColumns &table : databaseShape(kind)) {
            QStringList columns;
            for (const QByteArray &column : table.columns)
                columns << QString::fromUtf8(column);
            EXPECT_EQ(columns, c.tableColumns(QString::fromUtf8(table.table))) << table.table.constData();
        }
    }
}
