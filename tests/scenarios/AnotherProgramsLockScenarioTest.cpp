// Every action of the menus, panels and dialogs that reads or writes a database, under a lock that another
// program (the sqlite3 program, a real second process) holds on each database the action uses: a write lock
// and an exclusive one. The action waits for the lock as the units do; then one message names the file and
// the program holding it, and says what to do. "Abbrechen" stores nothing in any of the databases, and the
// next try after the lock ends works; "Wiederholen" once the other program has ended gives what the action
// gives without a lock: the same stored rows in every database and the same messages, but the lock's. An
// action that only reads a file reads on under another program's write lock, and one works under any lock
// of a database it does not use.
//
// The rows run on a shortened wait, each from a fresh start on the same files. Every event handler of the
// program's windows is either driven by a row here or listed among those that reach no database, so that a
// new handler cannot be left out unnoticed.
#include "ScenarioSupport.h"
#include "foundation/LastingState.h"
#include "foundation/OpenField.h"
#include "platform/VbTypes.h"

#include "foundation/ErrorTrap.h"
#include "import/windows/FrmEntfernen.h"
#include "import/windows/FrmdbAuswahl.h"
#include "import/windows/frmZefImport.h"
#include "inventory/BaumartenGruppen.h"
#include "inventory/InventoryLoad.h"
#include "inventory/windows/FrmBAGMain.h"
#include "inventory/windows/FrmdbBIEinlesen.h"
#include "inventory/windows/FrmdbBIWET.h"
#include "platform/DatabaseErrors.h"
#include "simulation/windows/FrmHolzernte.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// The program waits 5 s for another program's lock; what follows the wait is the same after a shorter one,
// which keeps the table to seconds.
constexpr int lockWaitMs = 200;

enum class Db { Project, Working, Inventory, Department };

const char *dbName(Db db)
{
    switch (db) {
    case Db::Project:
        return "project";
    case Db::Working:
        return "working";
    case Db::Inventory:
        return "inventory";
    case Db::Department:
        return "department";
    }
    return "";
}

const QString departmentFileName = QStringLiteral("jqVFL.sqlite");

QString fileName(Db db)
{
    switch (db) {
    case Db::Project:
        return dbZEFFileName;
    case Db::Working:
        return dbtZEFFileName;
    case Db::Inventory:
        return dbBIFileName;
    case Db::Department:
        return departmentFileName;
    }
    return {};
}

// How an action uses a database: one that only reads it reads on under another program's write lock; one
// that writes it (or takes its write lock, as a unit does for a file attached to it) waits for it.
struct Use
{
    Db db;
    bool writes;
};

// What the user sees while a row runs, in order.
struct Shown
{
    enum Kind { Lock, Message, Error, Window } kind;
    QString text;
};

// How the user answers the lock's message.
enum class Answer { Cancel, Retry };

// The dialog service while a row runs: it answers another program's lock as the row says ("Wiederholen" once
// the other program has ended), every other message as a user who wants the action done, a modal window by
// the row's driver or by closing it at once (it has loaded), and the error window, which no row may show, by
// leaving.
class RowDialogs final : public ForwardedDialogs
{
public:
    int msgBox(const QString &prompt, int buttons, const QString &) override
    {
        if (buttons == (vbRetryCancel | vbExclamation)) {
            shown.push_back({Shown::Lock, prompt});
            // (A second message after the other program has ended is broken off: the row fails on it.)
            if (answer == Answer::Cancel || !holder)
                return vbCancel;
            std::exchange(holder, nullptr)->release();
            return vbRetry;
        }
        shown.push_back({Shown::Message, prompt});
        const int kind = buttons & 7;
        return kind == vbYesNo || kind == vbYesNoCancel ? vbYes : vbOK;
    }
    QString inputBox(const QString &prompt, const QString &, const QString &) override
    {
        shown.push_back({Shown::Message, prompt});
        return {};
    }
    int showModal(QWidget &window) override
    {
        shown.push_back({Shown::Window, window.objectName()});
        return modal ? modal(window) : 0;
    }
    int errorWindow(const ErrorReport &report) override
    {
        shown.push_back(
            {Shown::Error,
             QStringLiteral("%1 %2: %3").arg(report.number).arg(report.procedure, report.description)});
        return Trap::Leave;
    }
    void beep() override { }

    // The kinds shown since `from`, as a text for failures.
    QString since(std::size_t from) const
    {
        QStringList texts;
        const char *kinds[] = {"lock", "message", "error window", "window"};
        for (std::size_t i = from; i < shown.size(); ++i)
            texts << QStringLiteral("%1: %2").arg(QString::fromLatin1(kinds[shown[i].kind]), shown[i].text);
        return texts.join(QStringLiteral("\n"));
    }
    // What was shown since `from` but the lock's messages, as a text to compare.
    QString butTheLock(std::size_t from) const
    {
        QStringList texts;
        for (std::size_t i = from; i < shown.size(); ++i)
            if (shown[i].kind != Shown::Lock)
                texts << QStringLiteral("%1: %2").arg(int(shown[i].kind)).arg(shown[i].text);
        return texts.join(QStringLiteral("\n"));
    }

    std::vector<Shown> shown;
    std::function<int(QWidget &)> modal;
    Answer answer = Answer::Cancel;
    // The other program, which "Wiederholen" ends first.
    LockingProgram *holder = nullptr;
};

class AnotherProgramsLock;

// One action of the program: how a fresh start is brought to it, the action itself, and what it does when it
// works. Its handlers are the program's event handlers it drives.
struct Action
{
    const char *name;
    QStringList handlers;
    std::vector<Use> uses;
    std::function<void(AnotherProgramsLock &)> prepare;
    std::function<void(AnotherProgramsLock &)> run;
    std::function<bool(AnotherProgramsLock &)> worked;
    // How the lock's message of a database begins where the action meets it before it saves anything: it
    // names what cannot begin.
    std::map<Db, QString> refused = {};
};

const QString field = QStringLiteral("Hohe Buche/  12");
const QString departmentPlot = QStringLiteral("Mühlhalde/  3");
const QString inventoryKey = QStringLiteral("WET1");

class AnotherProgramsLock : public Scenario
{
public:
    // The project with two fields, ages of stand 17 for the harvest hand-off, the company inventory and the
    // department's plots; copies of the files to start each row from.
    void placeFiles() override
    {
        makeProgramDatabases(folder, QStringLiteral("field_spruce_fir.sql"),
                             QStringLiteral("inventory/company.sql"));
        Connection project;
        project.setDatabasePath(folder.file(dbZEFFileName));
        project.open();
        for (const char *sql : {"INSERT INTO BHD_nDf VALUES (17, 35)", "INSERT INTO BHD_nDf VALUES (17, 20)"})
            project.execute(QString::fromLatin1(sql));
        project.close();
        createDatabaseFile(folder.file(departmentFileName),
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        useDepartmentDatabase(folder.file(departmentFileName));
        resetDataEnvironment();
        for (Db db : {Db::Project, Db::Working, Db::Inventory})
            pristine[db] = readBytes(path(db));
        writeBytes(folder.file(QStringLiteral("kiefer.txt")), "Ki\tKiefer\t25\t30\t0,9\r\n");
        writeBytes(folder.file(QStringLiteral("felder.txt")), "F1\t2500\r\n");
        writeBytes(folder.file(QStringLiteral("baeume.txt")), "F1\t15.09.2004\t1\t\tFi\t30\t30\t25\t\t\r\n");
    }

    QString path(Db db) const { return folder.file(fileName(db)); }
    MDIFormZEF &main() { return *w; }

    // A new start on the files as placed.
    void freshStart()
    {
        w.reset();
        resetDataEnvironment();
        for (const auto &[db, bytes] : pristine) {
            writeBytes(path(db), bytes);
            QFile::remove(journalPath(path(db)));
        }
        ASSERT_NO_FATAL_FAILURE(startAgain());
    }

    // What the three local databases hold, row for row: each table's rows (in an order of their own, as the
    // engine may place them otherwise), keyed by database and table.
    std::map<QString, QString> storedRows() const
    {
        std::map<QString, QString> rows;
        for (Db db : {Db::Project, Db::Working, Db::Inventory}) {
            Connection c;
            c.setDatabasePath(path(db));
            c.open();
            const Connection::Rows tables = c.fetchAll(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            for (const SqlValue &table : tables.cells) {
                QStringList values;
                for (const QString &column : c.tableColumns(table.text()))
                    values << QStringLiteral("quote(%1)").arg(quotedSqlName(column));
                const Connection::Rows lines = c.fetchAll(
                    QStringLiteral("SELECT %1 AS line FROM %2 ORDER BY line")
                        .arg(values.join(QStringLiteral(" || '|' || ")), quotedSqlName(table.text())));
                QStringList text;
                for (const SqlValue &line : lines.cells)
                    text << line.text();
                rows[QStringLiteral("%1 %2").arg(QString::fromLatin1(dbName(db)), table.text())]
                    = text.join(u'\n');
            }
        }
        return rows;
    }

    // What the three local databases hold, byte for byte.
    QByteArray stored() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (Db db : {Db::Project, Db::Working, Db::Inventory})
            hash.addData(readBytes(path(db)));
        return hash.result();
    }

    // Rows of the project database's table for the key, read by a connection of the test's own.
    int rowsOf(const QString &table, const QString &key)
    {
        return projectCount(QStringLiteral("SELECT count(*) FROM %1 WHERE KeyFeld = ?").arg(table), {key});
    }
    int projectCount(const QString &sql, const SqlParams &params = {})
    {
        Connection project;
        project.setDatabasePath(path(Db::Project));
        project.open();
        return intScalar(project, sql, params);
    }
    int workingRows(const QString &table)
    {
        Connection working;
        working.setDatabasePath(path(Db::Working));
        working.open();
        return intScalar(working, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    }
    int inventoryRows(const QString &table)
    {
        Connection inventory;
        inventory.setDatabasePath(path(Db::Inventory));
        inventory.open();
        return intScalar(inventory, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    }

    // ---- Bringing the program to an action -------------------------------------------------------------

    FrmFeldAusWahl &fieldSelection() { return *w->fieldSelectionDialog(); }
    void showFieldSelection() { w->mnuDatei->member(fileMenu::Open)->trigger(); }
    void chooseField() { choose(*fieldSelection().sdcVFL, field); }
    void openField()
    {
        showFieldSelection();
        chooseField();
        FrmFeldAusWahl &dialog = fieldSelection();
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(gBestand.KeyFeld, field);
    }
    void run() { QTest::mouseClick(w->CommBerechnen, Qt::LeftButton); }
    // The volume-table file of the program folder checked in the field selection.
    void checkVolumeTableFile()
    {
        showFieldSelection();
        FrmFeldAusWahl &dialog = fieldSelection();
        dialog.showVolumeTableFiles();
        dialog.FilexMST->refresh();
        for (int i = 0; i < dialog.FilexMST->listCount(); ++i)
            if (dialog.FilexMST->list(i) == QStringLiteral("kiefer.txt"))
                dialog.FilexMST->setListIndex(i);
        std::int16_t ierr = 0;
        dialog.xMSTCheck(ierr);
        ASSERT_EQ(ierr, 0);
        ASSERT_TRUE(dialog.volumeTableImport->isEnabled());
    }

    FrmdbAuswahl *importWindow()
    {
        return qobject_cast<FrmdbAuswahl *>(w->loadedWindow(QStringLiteral("FrmdbAuswahl")));
    }
    void showImportWindow()
    {
        w->mnuDatei->member(fileMenu::Import)->trigger();
        ASSERT_NE(importWindow(), nullptr);
    }
    void choosePlot()
    {
        importWindow()->sdcVFL->setText(departmentPlot);
        importWindow()->sdcVFL_CloseUp();
    }

    // The inventory import dialog with enterprise 1 chosen.
    void showInventoryImport()
    {
        inventoryImport = std::make_unique<FrmdbBIEinlesen>(w.get());
        inventoryImport->sdcForstbetrieb->pick(0);
    }
    // Its trees staged and grouped by species, the strata named: what the import needs.
    void prepareInventoryImport()
    {
        showInventoryImport();
        BAGStandardSet();
        for (int i = 1; i <= 4; ++i)
            StrListeHinzufuegen(gBIDat.BAGName(i), gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
        gFKInventurbetrieb = 1;
        gBIDat.FKInventurbetrieb = 1;
        gBIDat.KeyFeld.clear();
        dbBIDataBaseImportieren();
        gBIDat.nWETAuswahl = 1;
        gBIDat.bBAGOK = vbTrue;
        gBIDat.bBIKopiert = vbTrue;
        inventoryImport->TxtBezeichn->setText(QStringLiteral("WET"));
        inventoryImport->TxtNr->setText(QStringLiteral("1"));
    }

    void showTextImport()
    {
        textImport = std::make_unique<frmZefImport>(w.get());
        ASSERT_TRUE(textImport->loaded());
        textImport->txtTextQuelle->setText(folder.path());
        textImport->txtTextQuelle_Return();
        for (auto [box, name] : {std::pair {textImport->cbxFeld, QStringLiteral("felder.txt")},
                                 std::pair {textImport->cbxBaum, QStringLiteral("baeume.txt")}}) {
            const int index = box->findText(name);
            ASSERT_GE(index, 0) << name.toStdString();
            box->setListIndex(index);
        }
    }

    const ShortLockWait wait {lockWaitMs};
    std::map<Db, QByteArray> pristine;
    std::unique_ptr<FrmdbBIEinlesen> inventoryImport;
    std::unique_ptr<FrmdbBIWET> strata;
    std::unique_ptr<FrmBAGMain> grouping;
    std::unique_ptr<FrmEntfernen> deletion;
    std::unique_ptr<frmZefImport> textImport;
    QPointer<FrmHolzernte> harvestHandOff;
    RowDialogs *rowDialogs = nullptr;
    // What a modal window showed when it was loaded (its list's rows).
    int listedInWindow = -1;

    // Runs every row of the actions: each database it uses under both locks, each other one under the
    // exclusive lock; where the action waits for the lock, answered with "Abbrechen" and with "Wiederholen".
    void runRows(const std::vector<Action> &actions);

private:
    // What an action gave: the messages and windows shown (as RowDialogs::butTheLock gives them), the rows
    // stored and whether it worked.
    struct Outcome
    {
        QString shown;
        std::map<QString, QString> rows;
        bool worked = false;
    };
    Outcome withoutLock(const Action &action);
    void runRow(const Action &action, const Use &use, LockingProgram::Lock lock, bool used);
    void retryRow(const Action &action, const Use &use, LockingProgram::Lock lock, const Outcome &unlocked);
    void clearWindows()
    {
        harvestHandOff.clear();
        textImport.reset();
        deletion.reset();
        grouping.reset();
        strata.reset();
        inventoryImport.reset();
    }
};

// Names the tables whose rows differ.
QString differentTables(const std::map<QString, QString> &rows, const std::map<QString, QString> &expected)
{
    QStringList names;
    for (const auto &[table, text] : expected)
        if (const auto it = rows.find(table); it == rows.end() || it->second != text)
            names << table;
    for (const auto &[table, text] : rows)
        if (!expected.count(table))
            names << table;
    return names.join(QStringLiteral(", "));
}

void AnotherProgramsLock::runRows(const std::vector<Action> &actions)
{
    for (const Action &action : actions) {
        SCOPED_TRACE(action.name);
        const Outcome unlocked = withoutLock(action);
        ASSERT_TRUE(unlocked.worked) << "without a lock: " << unlocked.shown.toStdString();
        for (Db db : {Db::Project, Db::Working, Db::Inventory, Db::Department}) {
            const auto use = std::find_if(action.uses.begin(), action.uses.end(),
                                          [db](const Use &u) { return u.db == db; });
            const bool used = use != action.uses.end();
            for (LockingProgram::Lock lock : {LockingProgram::Lock::Write, LockingProgram::Lock::Exclusive}) {
                // A database the action does not use: it works under any lock of it, as under the strongest.
                if (!used && lock == LockingProgram::Lock::Write)
                    continue;
                const bool waits = used && (use->writes || lock == LockingProgram::Lock::Exclusive);
                for (Answer answer : {Answer::Cancel, Answer::Retry}) {
                    if (answer == Answer::Retry && !waits)
                        continue;
                    SCOPED_TRACE(QStringLiteral("%1 database%2, %3 lock%4")
                                     .arg(QString::fromLatin1(dbName(db)),
                                          used ? QString() : QStringLiteral(" (not used)"),
                                          lock == LockingProgram::Lock::Write ? QStringLiteral("write")
                                                                              : QStringLiteral("exclusive"),
                                          !waits                         ? QString()
                                              : answer == Answer::Cancel ? QStringLiteral(", „Abbrechen“")
                                                                         : QStringLiteral(", „Wiederholen“"))
                                     .toStdString());
                    if (answer == Answer::Cancel)
                        runRow(action, used ? *use : Use {db, false}, lock, used);
                    else
                        retryRow(action, *use, lock, unlocked);
                    clearWindows();
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
}

AnotherProgramsLock::Outcome AnotherProgramsLock::withoutLock(const Action &action)
{
    Outcome outcome;
    freshStart();
    if (HasFatalFailure())
        return outcome;
    RowDialogs row;
    rowDialogs = &row;
    const auto end = qScopeGuard([&] {
        rowDialogs = nullptr;
        clearWindows();
    });
    action.prepare(*this);
    if (HasFatalFailure())
        return outcome;
    const std::size_t before = row.shown.size();
    listedInWindow = -1;
    action.run(*this);
    QCoreApplication::processEvents();
    outcome.shown = row.butTheLock(before);
    outcome.rows = storedRows();
    outcome.worked = action.worked(*this);
    return outcome;
}

void AnotherProgramsLock::runRow(const Action &action, const Use &use, LockingProgram::Lock lock, bool used)
{
    ASSERT_NO_FATAL_FAILURE(freshStart());
    RowDialogs row;
    rowDialogs = &row;
    const auto end = qScopeGuard([&] { rowDialogs = nullptr; });
    ASSERT_NO_FATAL_FAILURE(action.prepare(*this));
    const std::size_t before = row.shown.size();
    listedInWindow = -1;
    const bool waits = used && (use.writes || lock == LockingProgram::Lock::Exclusive);
    const QByteArray storedBefore = stored();
    const std::map<QString, QString> rowsBefore = storedRows();
    {
        LockingProgram other(path(use.db), lock);
        action.run(*this);
        QCoreApplication::processEvents();
        const QString told = row.since(before);
        std::vector<Shown> locks;
        bool afterTheLock = false;
        for (std::size_t i = before; i < row.shown.size(); ++i) {
            const Shown &s = row.shown[i];
            EXPECT_NE(s.kind, Shown::Error) << told.toStdString();
            if (s.kind == Shown::Lock)
                locks.push_back(s);
            else if (afterTheLock)
                ADD_FAILURE() << "after the lock's message: " << told.toStdString();
            afterTheLock = afterTheLock || s.kind == Shown::Lock;
        }
        if (waits && locks.size() != 1) {
            ADD_FAILURE() << "not one message of the lock: " << told.toStdString();
        } else if (waits) {
            EXPECT_TRUE(locks[0].text.contains(QStringLiteral("'%1'").arg(path(use.db))))
                << locks[0].text.toStdString();
            EXPECT_TRUE(
                locks[0].text.contains(QStringLiteral("„sqlite3“ (Prozess %1)").arg(other.processId())))
                << locks[0].text.toStdString();
            // One instruction, the message's own, and no English of the engine that says what it says.
            EXPECT_FALSE(locks[0].text.contains(QStringLiteral("Bitte"))) << locks[0].text.toStdString();
            EXPECT_FALSE(locks[0].text.contains(QStringLiteral("database is locked")))
                << locks[0].text.toStdString();
            if (const auto refused = action.refused.find(use.db); refused != action.refused.end()) {
                EXPECT_TRUE(locks[0].text.startsWith(refused->second)) << locks[0].text.toStdString();
            }
        } else {
            EXPECT_TRUE(locks.empty()) << told.toStdString();
            EXPECT_TRUE(action.worked(*this)) << told.toStdString();
        }
    }
    if (!waits)
        return;
    EXPECT_TRUE(stored() == storedBefore) << "nothing is stored in any database; changed: "
                                          << differentTables(storedRows(), rowsBefore).toStdString();
    // The next try, once the other program has let go.
    const std::size_t again = row.shown.size();
    listedInWindow = -1;
    action.run(*this);
    QCoreApplication::processEvents();
    for (std::size_t i = again; i < row.shown.size(); ++i)
        EXPECT_TRUE(row.shown[i].kind == Shown::Message || row.shown[i].kind == Shown::Window)
            << row.since(again).toStdString();
    EXPECT_TRUE(action.worked(*this)) << row.since(again).toStdString();
}

void AnotherProgramsLock::retryRow(const Action &action, const Use &use, LockingProgram::Lock lock,
                                   const Outcome &unlocked)
{
    ASSERT_NO_FATAL_FAILURE(freshStart());
    RowDialogs row;
    rowDialogs = &row;
    const auto end = qScopeGuard([&] { rowDialogs = nullptr; });
    ASSERT_NO_FATAL_FAILURE(action.prepare(*this));
    const std::size_t before = row.shown.size();
    listedInWindow = -1;
    LockingProgram other(path(use.db), lock);
    row.answer = Answer::Retry;
    row.holder = &other;
    action.run(*this);
    QCoreApplication::processEvents();
    const QString told = row.since(before);
    const auto locks = std::count_if(row.shown.begin() + std::ptrdiff_t(before), row.shown.end(),
                                     [](const Shown &s) { return s.kind == Shown::Lock; });
    EXPECT_EQ(locks, 1) << told.toStdString();
    EXPECT_EQ(row.butTheLock(before).toStdString(), unlocked.shown.toStdString());
    const std::map<QString, QString> rows = storedRows();
    EXPECT_TRUE(rows == unlocked.rows)
        << "stored otherwise than without a lock: " << differentTables(rows, unlocked.rows).toStdString();
    EXPECT_EQ(action.worked(*this), unlocked.worked) << told.toStdString();
}

// A modal window's list, as it was loaded.
template<class Window>
std::function<int(QWidget &)> countListed(AnotherProgramsLock &t, std::function<int(Window &)> rows)
{
    return [&t, rows](QWidget &window) {
        if (auto *shown = dynamic_cast<Window *>(&window))
            t.listedInWindow = rows(*shown);
        return 0;
    };
}

std::vector<Action> fileActions()
{
    const auto nothing = [](AnotherProgramsLock &) {};
    return {
        {"Datei öffnen",
         {"MDIFormZEF::mnuDatei_Click", "FrmFeldAusWahl::Form_Load"},
         {{Db::Project, false}},
         nothing,
         [](AnotherProgramsLock &t) { t.showFieldSelection(); },
         [](AnotherProgramsLock &t) {
             return t.fieldSelection().isVisible() && t.fieldSelection().sdcVFL->listCount() == 2;
         }},
        {"Datei öffnen über die Werkzeugleiste",
         {"MDIFormZEF::Toolbar1_ButtonClick"},
         {{Db::Project, false}},
         [](AnotherProgramsLock &t) {
             t.rowDialogs->modal = countListed<FrmFeldAusWahl>(
                 t, [](FrmFeldAusWahl &dialog) { return dialog.sdcVFL->listCount(); });
         },
         [](AnotherProgramsLock &t) { t.main().Toolbar1_ButtonClick(QStringLiteral("DaOf")); },
         [](AnotherProgramsLock &t) { return t.listedInWindow == 2; }},
        {"ein Feld gewählt",
         {"FrmFeldAusWahl::sdcVFL_CloseUp"},
         {{Db::Project, false}},
         [](AnotherProgramsLock &t) { t.showFieldSelection(); },
         [](AnotherProgramsLock &t) {
             t.fieldSelection().sdcVFL->setText(field);
             t.fieldSelection().sdcVFL_CloseUp();
         },
         [](AnotherProgramsLock &t) { return t.fieldSelection().lbxHauptArt->count() == 2; }},
        {"Feld öffnen (OK)",
         {"FrmFeldAusWahl::CommOK_Click"},
         {{Db::Project, false}, {Db::Working, true}},
         [](AnotherProgramsLock &t) {
             t.showFieldSelection();
             t.chooseField();
             t.fieldSelection().lbxHauptArt->item(0)->setCheckState(Qt::Checked);
         },
         [](AnotherProgramsLock &t) { t.fieldSelection().CommOK_Click(); },
         [](AnotherProgramsLock &) { return gBestand.KeyFeld == field && gStatusFlags.bFeldGeladen; }},
        {"Massentafel importieren",
         {"FrmFeldAusWahl::xMSTGet"},
         {{Db::Project, true}},
         [](AnotherProgramsLock &t) { t.checkVolumeTableFile(); },
         [](AnotherProgramsLock &t) {
             QTest::mouseClick(t.fieldSelection().volumeTableImport, Qt::LeftButton);
         },
         [](AnotherProgramsLock &t) {
             return t.projectCount(QStringLiteral("SELECT count(*) FROM Massentafel WHERE KeyBaumart = 'Ki'"))
                 == 1;
         }},
        {"Daten löschen",
         {"FrmEntfernen::Form_Load"},
         {{Db::Project, false}},
         [](AnotherProgramsLock &t) {
             t.rowDialogs->modal = countListed<FrmEntfernen>(
                 t, [](FrmEntfernen &dialog) { return dialog.sdcVFL->listCount(); });
         },
         [](AnotherProgramsLock &t) { t.main().mnuDatei->member(fileMenu::Delete)->trigger(); },
         [](AnotherProgramsLock &t) { return t.listedInWindow == 2; }},
        {"Feld entfernen",
         {"FrmEntfernen::CommEntfernen_Click"},
         {{Db::Project, true}, {Db::Inventory, true}},
         [](AnotherProgramsLock &t) {
             t.deletion = std::make_unique<FrmEntfernen>(&t.main());
             t.deletion->sdcVFL->setText(field);
             t.deletion->sdcVFL_CloseUp();
             t.deletion->CommBestaetigen_Click();
         },
         [](AnotherProgramsLock &t) { t.deletion->CommEntfernen_Click(); },
         [](AnotherProgramsLock &t) { return t.rowsOf(QStringLiteral("Feld"), field) == 0; }},
        // The open field's rows go from the working database too, in the same unit.
        {"Feld entfernen, das geöffnete",
         {"FrmEntfernen::CommEntfernen_Click"},
         {{Db::Project, true}, {Db::Inventory, true}, {Db::Working, true}},
         [](AnotherProgramsLock &t) {
             t.openField();
             t.deletion = std::make_unique<FrmEntfernen>(&t.main());
             t.deletion->sdcVFL->setText(field);
             t.deletion->sdcVFL_CloseUp();
             t.deletion->CommBestaetigen_Click();
         },
         [](AnotherProgramsLock &t) { t.deletion->CommEntfernen_Click(); },
         [](AnotherProgramsLock &t) {
             return t.rowsOf(QStringLiteral("Feld"), field) == 0 && !gStatusFlags.bFeldGeladen
                 && t.workingRows(QStringLiteral("Klupp")) == 0;
         }},
    };
}

std::vector<Action> importActions()
{
    const auto nothing = [](AnotherProgramsLock &) {};
    return {
        {"Daten importieren",
         {"FrmdbAuswahl::Form_Load"},
         {{Db::Department, false}},
         nothing,
         [](AnotherProgramsLock &t) { t.main().mnuDatei->member(fileMenu::Import)->trigger(); },
         [](AnotherProgramsLock &t) {
             return t.importWindow() && t.importWindow()->sdcVFL->listCount() == 2;
         }},
        {"Vfl-Daten bestätigen",
         {"FrmdbAuswahl::ComBestaetigen_Click"},
         {{Db::Project, false}},
         [](AnotherProgramsLock &t) {
             t.showImportWindow();
             t.choosePlot();
         },
         [](AnotherProgramsLock &t) { t.importWindow()->ComBestaetigen_Click(); },
         [](AnotherProgramsLock &t) { return t.importWindow()->lbxOK->listCount() == 1; }},
        {"Vfl-Daten importieren",
         {"FrmdbAuswahl::ComImport_Click"},
         {{Db::Department, false}, {Db::Project, true}},
         [](AnotherProgramsLock &t) {
             t.showImportWindow();
             t.choosePlot();
         },
         [](AnotherProgramsLock &t) { t.importWindow()->ComImport_Click(); },
         [](AnotherProgramsLock &t) { return t.rowsOf(QStringLiteral("Klupp"), departmentPlot) > 0; },
         {{Db::Project, QStringLiteral("„Vfl-Daten importieren“ ist nicht möglich: In die Datenbank '")}}},
        {"Vfl-Daten importieren, ein Feld ersetzt",
         {"FrmdbAuswahl::ComImport_Click"},
         {{Db::Department, false}, {Db::Project, true}, {Db::Inventory, true}},
         [](AnotherProgramsLock &t) {
             t.showImportWindow();
             t.choosePlot();
             t.importWindow()->ComImport_Click();
             t.choosePlot();
         },
         [](AnotherProgramsLock &t) { t.importWindow()->ComImport_Click(); },
         [](AnotherProgramsLock &t) {
             return t.rowDialogs->shown.back().text.startsWith(
                 QStringLiteral("Import beendet!\nImportiert: Felder 1"));
         },
         {{Db::Project, QStringLiteral("„Vfl-Daten importieren“ ist nicht möglich: In die Datenbank '")},
          {Db::Inventory,
           QStringLiteral("„Feld „Mühlhalde/  3“ ersetzen“ ist nicht möglich: In die Datenbank '")}}},
        {"TXT-Daten",
         {"FrmdbAuswahl::OptdbQuelle_Click", "frmZefImport::Form_Load"},
         {{Db::Project, true}},
         [](AnotherProgramsLock &t) { t.showImportWindow(); },
         [](AnotherProgramsLock &t) {
             t.importWindow()->OptdbQuelle->setValue(dataSourceOption::TextFiles, true);
         },
         [](AnotherProgramsLock &t) {
             return t.rowDialogs->shown.back().kind == Shown::Window
                 && t.rowDialogs->shown.back().text == QStringLiteral("frmZefImport");
         },
         {{Db::Project, QStringLiteral("„Dateiimport Textdatei“ ist nicht möglich: In die Datenbank '")}}},
        {"Textdateien importieren",
         {"frmZefImport::pbtImportStart_Click"},
         {{Db::Project, true}},
         [](AnotherProgramsLock &t) { t.showTextImport(); },
         [](AnotherProgramsLock &t) { t.textImport->pbtImportStart_Click(); },
         [](AnotherProgramsLock &t) { return t.rowsOf(QStringLiteral("Klupp"), QStringLiteral("F1")) == 1; }},
        {"BI-Daten",
         {"FrmdbAuswahl::OptdbQuelle_Click", "FrmdbBIEinlesen::Form_Load"},
         {{Db::Inventory, false}},
         [](AnotherProgramsLock &t) {
             t.showImportWindow();
             t.rowDialogs->modal = countListed<FrmdbBIEinlesen>(
                 t, [](FrmdbBIEinlesen &dialog) { return dialog.sdcForstbetrieb->rows(); });
         },
         [](AnotherProgramsLock &t) {
             t.importWindow()->OptdbQuelle->setValue(dataSourceOption::CompanyInventory, true);
         },
         [](AnotherProgramsLock &t) { return t.listedInWindow > 0; }},
        {"BI-Daten: Betrieb gewählt",
         {"FrmdbBIEinlesen::sdcForstbetrieb_CloseUp"},
         {{Db::Inventory, false}},
         [](AnotherProgramsLock &t) { t.inventoryImport = std::make_unique<FrmdbBIEinlesen>(&t.main()); },
         [](AnotherProgramsLock &t) { t.inventoryImport->sdcForstbetrieb->pick(0); },
         [](AnotherProgramsLock &t) { return t.inventoryImport->CmdWET_BHT->isEnabled(); }},
        {"BI-Daten: WET_BHT-Gruppierung",
         {"FrmdbBIEinlesen::CmdWET_BHT_Click"},
         {{Db::Inventory, false}},
         [](AnotherProgramsLock &t) {
             t.showInventoryImport();
             t.rowDialogs->modal
                 = countListed<FrmdbBIWET>(t, [](FrmdbBIWET &dialog) { return dialog.sdgLWET->rows(); });
         },
         [](AnotherProgramsLock &t) { t.inventoryImport->CmdWET_BHT_Click(); },
         [](AnotherProgramsLock &t) { return t.listedInWindow > 0; }},
        {"BI-Daten: Straten geladen (Fertig)",
         {"FrmdbBIWET::CmdFertig_Click"},
         {{Db::Inventory, true}},
         [](AnotherProgramsLock &t) {
             t.showInventoryImport();
             t.strata = std::make_unique<FrmdbBIWET>(*t.inventoryImport);
             std::int16_t listed = 0;
             t.inventoryImport->WET_BHT_Einlesen(*t.strata, listed);
             t.strata->sdgLWET->clickCell(0, 0);
             t.strata->CmdOK_Click();
         },
         [](AnotherProgramsLock &t) { t.strata->CmdFertig_Click(); },
         [](AnotherProgramsLock &t) { return t.inventoryRows(QStringLiteral("BI_DataBase")) > 0; }},
        {"BI-Daten: Baumartengruppierung",
         {"FrmdbBIEinlesen::CmdBAG_Click", "FrmBAGMain::Form_Load"},
         {{Db::Inventory, false}},
         [](AnotherProgramsLock &t) {
             t.prepareInventoryImport();
             gBIDat.bBAGOK = vbFalse;
             t.rowDialogs->modal
                 = countListed<FrmBAGMain>(t, [](FrmBAGMain &dialog) { return dialog.MSFlGridNZB->rows(); });
         },
         [](AnotherProgramsLock &t) { t.inventoryImport->CmdBAG_Click(); },
         [](AnotherProgramsLock &t) { return t.listedInWindow > 0; }},
        {"BI-Daten: Gruppierung übernehmen",
         {"FrmBAGMain::CmdBAGMain_Click"},
         {{Db::Inventory, false}, {Db::Project, true}},
         [](AnotherProgramsLock &t) {
             t.prepareInventoryImport();
             gBIDat.bBAGOK = vbFalse;
             gBIDat.KeyFeld = inventoryKey;
             t.grouping = std::make_unique<FrmBAGMain>(*t.inventoryImport);
             BAGStandardSet();
             for (int i = 1; i <= 4; ++i)
                 StrListeHinzufuegen(gBIDat.BAGName(i), gBAGDat(i).nBAEinzel, gBAGDat(i).BAEinzel);
             gBIDat.nBAG = 4;
         },
         [](AnotherProgramsLock &t) { t.grouping->CmdBAGMain_Click(); },
         [](AnotherProgramsLock &t) {
             return gBIDat.bBAGOK && t.rowsOf(QStringLiteral("BI_ZEF_BARTZuordnung"), inventoryKey) > 0;
         }},
        {"BI-Daten importieren",
         {"FrmdbBIEinlesen::CmdBIdatImportieren_Click"},
         {{Db::Inventory, true}, {Db::Project, true}},
         [](AnotherProgramsLock &t) { t.prepareInventoryImport(); },
         [](AnotherProgramsLock &t) { t.inventoryImport->CmdBIdatImportieren_Click(); },
         [](AnotherProgramsLock &t) { return t.rowsOf(QStringLiteral("Feld"), inventoryKey) == 1; }},
    };
}

std::vector<Action> fieldActions()
{
    return {
        {"Strukturanalyse: Ansicht gewählt",
         {"MDIFormZEF::mnuBSA_Click", "MDIFormZEF::OptBSA_Click"},
         {{Db::Working, false}},
         [](AnotherProgramsLock &t) { t.openField(); },
         [](AnotherProgramsLock &t) { t.main().mnuBSA->member(structureView::CalendarYear)->trigger(); },
         [](AnotherProgramsLock &) { return gStatusFlags.bStufFest != vbFalse; }},
        {"Berechnen: Strukturanalyse",
         {"MDIFormZEF::CommBerechnen_Click"},
         {{Db::Project, false}, {Db::Working, true}},
         [](AnotherProgramsLock &t) {
             t.openField();
             t.main().mnuBSA->member(structureView::CalendarYear)->trigger();
         },
         [](AnotherProgramsLock &t) { t.run(); },
         [](AnotherProgramsLock &) { return gStatusFlags.bBasDatOK != vbFalse; }},
        {"Berechnen: Gleichgewichtskurve",
         {"MDIFormZEF::CommBerechnen_Click"},
         {{Db::Project, false}, {Db::Working, true}},
         [](AnotherProgramsLock &t) {
             t.openField();
             t.main().mnuBSA->member(structureView::Curve)->trigger();
         },
         [](AnotherProgramsLock &t) { t.run(); },
         [](AnotherProgramsLock &) { return curveIsCurrent(); }},
        {"Berechnen: Nutzungsplanung",
         {"MDIFormZEF::CommBerechnen_Click", "MDIFormZEF::mnuNTZPlanung_Click"},
         {{Db::Project, false}, {Db::Working, true}},
         [](AnotherProgramsLock &t) {
             t.openField();
             t.main().mnuNTZPlanung->trigger();
             QCoreApplication::processEvents();
         },
         [](AnotherProgramsLock &t) { t.run(); },
         [](AnotherProgramsLock &) { return planIsCurrent(); }},
        {"Holzernte: Alter des Bestandes",
         {"MDIFormZEF::mnuHolzernte_Click", "FrmHolzernte::OptBHDKollektiv_Click"},
         {{Db::Project, false}},
         [](AnotherProgramsLock &t) {
             gHarvestHandOff.BestNr = 17;
             t.main().mnuHolzernte_Click();
             t.harvestHandOff
                 = qobject_cast<FrmHolzernte *>(t.main().loadedWindow(QStringLiteral("FrmHolzernte")));
             ASSERT_TRUE(t.harvestHandOff);
         },
         [](AnotherProgramsLock &t) {
             t.harvestHandOff->OptBHDKollektiv->setValue(collectiveOption::StartDistribution, true);
             t.harvestHandOff->OptBHDKollektiv->setValue(collectiveOption::ChosenAfter, true);
         },
         [](AnotherProgramsLock &) { return gHarvestHandOff.HZAlter == 20; }},
    };
}

} // namespace

TEST_F(AnotherProgramsLock, OpeningAndDeletingWaitThenSayItOnce)
{
    runRows(fileActions());
}

TEST_F(AnotherProgramsLock, TheImportsWaitThenSayItOnce)
{
    runRows(importActions());
}

TEST_F(AnotherProgramsLock, AnOpenFieldsActionsWaitThenSayItOnce)
{
    runRows(fieldActions());
}

// One cause, one message: choosing a view reads the field's settings from the working database; broken off at
// another program's lock there, the view is not set up, and no run is offered on it, which would only meet the
// lock once more (first a read's message, then a save's). Once the other program has let go, the view is chosen
// again and runs.
TEST_F(AnotherProgramsLock, AViewBrokenOffAtALockOffersNoRun)
{
    ASSERT_NO_FATAL_FAILURE(freshStart());
    RowDialogs row;
    ASSERT_NO_FATAL_FAILURE(openField());
    // A view computed before: the working connection is open, as it is while the user works.
    main().mnuBSA->member(structureView::CalendarYear)->trigger();
    run();
    ASSERT_TRUE(gStatusFlags.bBasDatOK);
    for (const auto view : {structureView::CalendarYear, structureView::Curve}) {
        SCOPED_TRACE(int(view));
        const std::size_t before = row.shown.size();
        {
            LockingProgram other(path(Db::Working), LockingProgram::Lock::Exclusive);
            main().mnuBSA->member(view)->trigger();
            // The user runs what the window offers.
            if (main().CommBerechnen->isVisibleTo(&main()))
                run();
            QCoreApplication::processEvents();
            const auto locks = std::count_if(row.shown.begin() + std::ptrdiff_t(before), row.shown.end(),
                                             [](const Shown &s) { return s.kind == Shown::Lock; });
            EXPECT_EQ(locks, 1) << row.since(before).toStdString();
            EXPECT_FALSE(main().CommBerechnen->isVisibleTo(&main()));
        }
        const std::size_t again = row.shown.size();
        main().mnuBSA->member(view)->trigger();
        ASSERT_TRUE(main().CommBerechnen->isVisibleTo(&main()));
        run();
        QCoreApplication::processEvents();
        EXPECT_EQ(row.since(again), QString());
        EXPECT_TRUE(view == structureView::Curve ? curveIsCurrent() : gStatusFlags.bBasDatOK);
    }
}

namespace {

// The event handlers the program's sources define ("FrmEntfernen::CommEntfernen_Click"), of every window.
QStringList programHandlers()
{
    static const QRegularExpression definition(QStringLiteral(
        "^\\w[\\w:<>&* ]*\\b(\\w+::\\w+_(?:Click|DblClick|CloseUp|ItemCheck|Change|Load|Unload|ButtonClick|"
        "Return|Event\\d+))\\("));
    QStringList handlers;
    QDirIterator sources(schemaDir() + QStringLiteral("/../.."), {QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QTextStream lines(&file);
        while (!lines.atEnd())
            if (const QRegularExpressionMatch m = definition.match(lines.readLine()); m.hasMatch())
                handlers << m.captured(1);
    }
    handlers.removeDuplicates();
    return handlers;
}

// Handlers that reach no database: they set a panel's choices, a list or a file, show a window (whose own
// loading is a row), or show results the last run left in memory.
const QStringList reachingNoDatabase = {
    "ChangeDirForm::Command1_Click",
    "ChangeDirForm::Command2_Click",
    "ChangeDirForm::Command3_Click",
    "ChangeDirForm::Drive1_Change",
    "ChangeDirForm::Form_Load",
    "ErrPtnr::cmdContinue_Click",
    "ErrPtnr::cmdProtocol_Click",
    "FrmBAGMain::CommCancel_Click",
    "FrmBAGMain::CommDelete_Click",
    "FrmBAGMain::CommNeu_Click",
    "FrmBAGMain::MSFlGridBAG_Click",
    "FrmBAGMain::MSFlGridBIG_DblClick",
    "FrmBAGMain::MSFlGridNZB_Click",
    "FrmBAGMain::MSFlGridNZB_DblClick",
    "FrmEntfernen::CommBestaetigen_Click",
    "FrmEntfernen::Command3_Click",
    "FrmEntfernen::sdcVFL_CloseUp",
    "FrmFeldAusWahl::CommCancel_Click",
    "FrmFeldAusWahl::FilexMST_DblClick",
    "FrmFeldAusWahl::PicOpen_Click",
    "FrmFeldAusWahl::lbxHauptArt_ItemCheck",
    "FrmHolzernte::CommAbbrech_Click",
    "FrmHolzernte::CommOK_Click",
    "FrmHolzernte::Dir1_Change",
    "FrmHolzernte::Drive1_Change",
    "FrmHolzernte::Form_Load",
    "FrmHolzernte::sdcHZ_CloseUp",
    "FrmHtgrund::Form_Click",
    "FrmHtgrund::Form_Load",
    "FrmSpeichern::Combo1_Change",
    "FrmSpeichern::CommSave_Click",
    "FrmSpeichern::Command1_Click",
    "FrmSpeichern::Command2_Click",
    "FrmSpeichern::Dir1_Change",
    "FrmSpeichern::Drive1_Change",
    "FrmSpeichern::Form_Load",
    "FrmSpeichern::OptAufnahme_Click",
    "FrmdbAuswahl::CommEnde_Click",
    "FrmdbAuswahl::sdcVFL_CloseUp",
    "FrmdbBIEinlesen::CmdAbrechen_Click",
    "FrmdbBIEinlesen::CombBArt_Click",
    "FrmdbBIEinlesen::MSFlxGridBArtGrp_Click",
    "FrmdbBIEinlesen::SdcBetrieb_CloseUp",
    "FrmdbBIWET::CmdAbbrechen_Click",
    "FrmdbBIWET::CmdOK_Click",
    "FrmdbBIWET::Form_Load",
    "FrmdbBIWET::TXTWETNR_Change",
    "FrmdbBIWET::TxtSerieNr_Click",
    "FrmdbBIWET::TxtWETString_Change",
    "FrmdbBIWET::sdgLWET_Click",
    "FrmdbBIWET::txtStratName_Click",
    "MDIFormZEF::CheckBHD_Click",
    "MDIFormZEF::CheckGV_Click",
    "MDIFormZEF::CheckNTZBHD_Click",
    "MDIFormZEF::CheckNTZGV_Click",
    "MDIFormZEF::CombAufnJahrAnf_Click",
    "MDIFormZEF::CombAufnJahrEnd_Change",
    "MDIFormZEF::CombAufnJahr_Click",
    "MDIFormZEF::CombBArt_Click",
    "MDIFormZEF::CombStufAnfang_Click",
    "MDIFormZEF::CombStufEnd_Click",
    "MDIFormZEF::CombStufKlass_Click",
    "MDIFormZEF::CombzRaum_Click",
    "MDIFormZEF::CommAbbrechen_Click",
    "MDIFormZEF::CommBSA_Click",
    "MDIFormZEF::CommDarstellen_Click",
    "MDIFormZEF::CommNTZVG_Click",
    "MDIFormZEF::CommPlwkVG_Click",
    "MDIFormZEF::FrmBP_Event5",
    "MDIFormZEF::OptAufanhme_Click",
    "MDIFormZEF::OptBArtGruppen_Click",
    "MDIFormZEF::OptBArt_Click",
    "MDIFormZEF::OptBHDk_Click",
    "MDIFormZEF::OptBP_Click",
    "MDIFormZEF::OptBSA1dStuf_Click",
    "MDIFormZEF::OptDMin_Click",
    "MDIFormZEF::OptGVBezug_Click",
    "MDIFormZEF::OptGV_Click",
    "MDIFormZEF::OptHWert_Click",
    "MDIFormZEF::OptInHektar_Click",
    "MDIFormZEF::OptNTZWahl_Click",
    "MDIFormZEF::OptNZT_Click",
    "MDIFormZEF::OptScale_Click",
    "MDIFormZEF::OptStufEinstellen_Click",
    "MDIFormZEF::OptStuf_Click",
    "MDIFormZEF::OptXAchse_Click",
    "MDIFormZEF::OptYAchse_Click",
    "MDIFormZEF::OptdvShow_Click",
    "MDIFormZEF::OptzInfo_Click",
    "MDIFormZEF::TxtNTZZBHD_Change",
    "MDIFormZEF::TxtZielBHD_Change",
    "MDIFormZEF::TxtZielGV_Change",
    "MDIFormZEF::TxtoGrenz_Change",
    "MDIFormZEF::mnuDarstellen_Click",
    "MDIFormZEF::mnuInfo_Click",
    "frmAbout::CmdOK_Click",
    "frmAbout::Form_Load",
    "frmAbout::cmdSysInfo_Click",
    "frmOlectra::Form_Load",
    "frmOlectra::Form_Unload",
    "frmOlectra::pbtGraphSave_Click",
    "frmOlectra::pbtLaden_Click",
    "frmOlectra::pbtTextdatei_Click",
    "frmTabelle::Form_Load",
    "frmTabelle::Form_Unload",
    "frmZefImport::cbxBaum_Click",
    "frmZefImport::cbxFeld_Click",
    "frmZefImport::optEinheitFG_Click",
    "frmZefImport::optEinheit_Click",
    "frmZefImport::optTrenn_Click",
    "frmZefImport::pbtAbbrechen_Click",
    "frmZefImport::pbtDir_Click",
    "frmZefImport::pbtEnde_Click",
    "frmZefImport::txtTextQuelle_Return",
};

// Handlers no user action runs: the program's start, which checks the databases at once so that it is not
// held up (and names a lock it meets), and its end; the plan evaluation window and the volume-table view,
// which no control shows.
const QStringList noUserAction = {
    "MDIFormZEF::MDIForm_Load",
    "MDIFormZEF::MDIForm_Unload",
    "MDIFormZEF::ComNTZ_Click",
    "MDIFormZEF::ComUserNTZ_Click",
    "FrmBenutzerNTZEvaluate::ComAbbrechen_Click",
    "FrmBenutzerNTZEvaluate::ComEvaluate_Click",
    "FrmBenutzerNTZEvaluate::ComSave_Click",
    "FrmBenutzerNTZEvaluate::Form_Load",
    "FrmBenutzerNTZEvaluate::Form_Unload",
    "FrmBenutzerNTZEvaluate::ImageBack_Click",
    "FrmBenutzerNTZEvaluate::ImageNext_Click",
    "FrmFeldAusWahl::CommMST_Click",
    "FrmFeldAusWahl::SSOldbGridMAT_Click",
    "FrmFeldAusWahl::SSOleDBMTBArtIn_Click",
};

} // namespace

// A handler added to a window must be placed: driven by a row of the table (with the databases it uses), or
// listed as reaching none, or as no user action.
TEST(AnotherProgramsLockTable, EveryHandlerOfTheProgramIsARowOrReachesNoDatabase)
{
    QSet<QString> inRows;
    for (const auto &actions : {fileActions(), importActions(), fieldActions()})
        for (const Action &action : actions)
            for (const QString &handler : action.handlers)
                inRows.insert(handler);
    const QStringList handlers = programHandlers();
    ASSERT_TRUE(handlers.contains(QStringLiteral("MDIFormZEF::mnuDatei_Click")))
        << "the sources were not found";
    QStringList unplaced;
    for (const QString &handler : handlers) {
        const int places = int(inRows.contains(handler)) + int(reachingNoDatabase.contains(handler))
            + int(noUserAction.contains(handler));
        if (places != 1)
            unplaced << QStringLiteral("%1 (%2 places)").arg(handler).arg(places);
    }
    EXPECT_EQ(unplaced, QStringList {});
    for (const QStringList *list : {&reachingNoDatabase, &noUserAction})
        for (const QString &handler : *list)
            EXPECT_TRUE(handlers.contains(handler)) << "no longer in the sources: " << handler.toStdString();
}
