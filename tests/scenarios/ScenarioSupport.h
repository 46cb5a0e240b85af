#pragma once

// Support of the end-to-end scenarios: a program folder with the demo project, the main window shown
// offscreen, the user's clicks on menus, tool bar and dialogs, and the picture of the window at the end.
#include "common/DatabaseTestSupport.h"
#include "common/GlobalState.h"
#include "common/TestSupport.h"

#include "charts/windows/frmOlectra.h"
#include "charts/windows/frmTabelle.h"
#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/MenuControl.h"
#include "foundation/OpenField.h"
#include "foundation/modAdoFM.h"
#include "foundation/windows/WindowHelpers.h"
#include "import/windows/FrmFeldAusWahl.h"
#include "mainwindow/MDIFormZEF.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"
#include "platform/windows/Controls.h"
#include "runs/RunComputations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

class Scenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetDataEnvironment();
        ASSERT_NO_FATAL_FAILURE(placeFiles());
        createMissingDatabases(folder.path());
        ASSERT_TRUE(FnInitDB());
        // The program's start: the window loads (databases, colours, menus) and shows its splash.
        w = std::make_unique<MDIFormZEF>();
        w->MDIForm_Load();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        savePicture();
        // Any error window fails the scenario; the messages stay in the log for review.
        for (const ErrorReport &e : scriptedDialogs().errors())
            ADD_FAILURE() << "error window: " << e.number << ' ' << e.description.toStdString();
        w.reset();
        resetDataEnvironment();
    }

    // The files the program finds in its folder at start: the demo project.
    virtual void placeFiles() { ASSERT_TRUE(addDemoProjectIfMissing(folder.path(), demoDataFolder())); }

    // The main window at the end of the scenario, into the output folder and a copy for review.
    void savePicture()
    {
        if (!w || IsSkipped())
            return;
        QCoreApplication::processEvents();
        const QString name
            = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + QStringLiteral(".png");
        savePicture(w.get(), name);
    }

    // A picture of a window, into the output folder and a copy for review.
    void savePicture(QWidget *window, const QString &name)
    {
        const QImage picture = window->grab().toImage();
        picture.save(folder.file(name));
        // The tests run in build/tests; the review copies go to build/scenario-pictures.
        QDir().mkpath(QStringLiteral("../scenario-pictures"));
        picture.save(QStringLiteral("../scenario-pictures/") + name);
    }

    // The stand-in department database with the plots of the fixture, named in the settings file.
    void useDepartment()
    {
        const QString path = folder.file(QStringLiteral("jqVFL.sqlite"));
        createDatabaseFile(path,
                           databaseSchema(DatabaseKind::Department) + u'\n'
                               + readFile(testFixture("department/plots.sql")));
        useDepartmentDatabase(path);
    }

    // A new start of the program on the files it left, with the random generator of a new start, and the
    // field opened.
    void startAgainAndOpen(const QString &key, const QStringList &mainSpecies)
    {
        ASSERT_NO_FATAL_FAILURE(startAgain());
        ASSERT_NO_FATAL_FAILURE(openField(key, mainSpecies));
    }

    // A new start of the program on the files it left, with the random generator of a new start.
    void startAgain()
    {
        w.reset();
        resetDataEnvironment();
        resetGlobalState();
        resetRnd();
        ASSERT_TRUE(FnInitDB());
        w = std::make_unique<MDIFormZEF>();
        // The start holds its background window for a second, which no scenario needs to wait for.
        setWaitClock([seconds = 0.0]() mutable { return seconds += 1.0; });
        w->MDIForm_Load();
        setWaitClock({});
        QCoreApplication::processEvents();
    }

    // The user opens the field from the file menu, picks it, ticks the main species and presses OK.
    void openField(const QString &key, const QStringList &mainSpecies)
    {
        w->mnuDatei->member(fileMenu::Open)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, key));
        for (const QString &species : mainSpecies) {
            CheckedListBox &list = *dialog.lbxHauptArt;
            int row = -1;
            for (int i = 0; i < list.count(); ++i)
                if (list.item(i)->text() == species)
                    row = i;
            ASSERT_GE(row, 0) << species.toStdString();
            list.item(row)->setCheckState(Qt::Checked);
        }
        scriptedDialogs().answerMsgBox(vbOK);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(scriptedDialogs().prompts().contains(QStringLiteral(" Daten eingelesen !")))
            << scriptedDialogs().prompts().join(u'|').toStdString();
        ASSERT_EQ(gBestand.KeyFeld, key);
    }

    // The field opened from the file menu with every species of its list ticked as a main species; the list
    // of fields is read anew, so that a field added since is offered. Messages are the caller's to answer.
    void openWithEverySpecies(const QString &key)
    {
        w->mnuDatei->member(fileMenu::Open)->trigger();
        FrmFeldAusWahl &dialog = *w->fieldSelectionDialog();
        dialog.Form_Load();
        ASSERT_NO_FATAL_FAILURE(choose(*dialog.sdcVFL, key));
        for (int i = 0; i < dialog.lbxHauptArt->count(); ++i)
            dialog.lbxHauptArt->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(dialog.CommOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(gBestand.KeyFeld, key);
    }

    // "Nutzungsplanung" chosen from its menu.
    void planning()
    {
        w->mnuNTZPlanung->trigger();
        QCoreApplication::processEvents();
    }
    // An option clicked unless it is selected already.
    void selectOption(OptionArray &options, int index)
    {
        if (!options.value(index)) {
            ASSERT_NO_FATAL_FAILURE(click(options, index));
        }
    }
    // A target of the harvest panel (its check box and number box), ticked with the number typed, or
    // unticked.
    static void harvestTarget(CheckBox *check, TextBox *box, const QString &typed)
    {
        const bool ticked = !typed.isEmpty();
        if ((check->value() == CheckBox::Checked) != ticked)
            QTest::mouseClick(check, Qt::LeftButton);
        if (ticked)
            box->setText(typed);
        QCoreApplication::processEvents();
    }

    void menuBSA(int view)
    {
        ASSERT_TRUE(w->mnuBSA->member(view)->isEnabled()) << view;
        w->mnuBSA->member(view)->trigger();
        QCoreApplication::processEvents();
    }
    void run()
    {
        ASSERT_TRUE(w->CommBerechnen->isEnabled());
        QTest::mouseClick(w->CommBerechnen, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void click(OptionArray &options, int index)
    {
        // On the round box: a click beside a short caption would miss the button.
        QAbstractButton *option = options.member(index);
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(options.value(index));
    }
    void choose(ComboBox &combo, const QString &text)
    {
        const int index = combo.findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(index, 0)).center());
        if (combo.view()->isVisible())
            combo.hidePopup();
        QCoreApplication::processEvents();
        ASSERT_EQ(combo.text(), text);
    }
    void showTable()
    {
        ASSERT_TRUE(w->mnuDarstellen->member(resultForm::Table)->isEnabled());
        w->mnuDarstellen->member(resultForm::Table)->trigger();
        QCoreApplication::processEvents();
    }
    void showChart()
    {
        ASSERT_TRUE(w->mnuDarstellen->member(resultForm::Chart)->isEnabled());
        w->mnuDarstellen->member(resultForm::Chart)->trigger();
        QCoreApplication::processEvents();
    }

    // A result window closed by its frame's close button, as a user closes it, and gone once it returns.
    static void closeByFrame(QWidget *window)
    {
        window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    frmOlectra *chartWindow() const
    {
        return qobject_cast<frmOlectra *>(w->loadedWindow(QStringLiteral("frmOlectra")));
    }
    frmTabelle *tableWindow() const
    {
        return qobject_cast<frmTabelle *>(w->loadedWindow(QStringLiteral("frmTabelle")));
    }
    std::pair<int, int> seriesPerGroup() const
    {
        const frmOlectra *chart = chartWindow();
        if (!chart)
            return {-1, -1};
        return {chart->Chart2D1.group(1).data.numSeries(), chart->Chart2D1.group(2).data.numSeries()};
    }

    TempProgramFolder folder;
    std::unique_ptr<MDIFormZEF> w;
};

// Every computation of a run that draws from the random generator from a reset one (the increment functions
// of the base data, the simulated curves and the plan's trial limits draw from it), so that a run compares
// with the same run of a fresh start, or at another point of a session, whatever was drawn before.
class FromResetRandomNumbers final : public RunComputations
{
public:
    FromResetRandomNumbers() { setRunComputations(this); }
    ~FromResetRandomNumbers() override { setRunComputations(nullptr); }
    FromResetRandomNumbers(const FromResetRandomNumbers &) = delete;
    FromResetRandomNumbers &operator=(const FromResetRandomNumbers &) = delete;

    void FnBSAnalyse(VbArray2<xyDat> &yGraphDat, std::int16_t &ErrIn) override
    {
        resetRnd();
        RunComputations::FnBSAnalyse(yGraphDat, ErrIn);
    }
    void zPlwModellEstimation() override
    {
        resetRnd();
        RunComputations::zPlwModellEstimation();
    }
    void BIDatBerechnen(std::int16_t &ErrIn) override
    {
        resetRnd();
        RunComputations::BIDatBerechnen(ErrIn);
    }
    void wm_PlwkSimulation(std::int16_t &ErrIn) override
    {
        resetRnd();
        RunComputations::wm_PlwkSimulation(ErrIn);
    }
    void SubNTZBerechnen(std::int16_t &ErrIn) override
    {
        resetRnd();
        RunComputations::SubNTZBerechnen(ErrIn);
    }
};

// The rows of the tables a run stores in the working database at `path`, as the next program that opens the
// file finds them; its pages must be whole.
inline QStringList storedResults(const QString &path)
{
    Connection c;
    c.setDatabasePath(path);
    c.open();
    QStringList rows;
    for (const char *table : {"Bestand", "Period", "Matrix", "Gleichgewichtskurve", "Nutzung"})
        for (const QString &row : sortedRows(c, QStringLiteral("SELECT * FROM %1").arg(table)))
            rows << QString::fromLatin1(table) + u':' + row;
    EXPECT_EQ(sortedRows(c, QStringLiteral("PRAGMA integrity_check")), QStringList {QStringLiteral("'ok'")});
    return rows;
}

// The rows of a query on the working database, sorted, a line each.
inline QString workingQueryRows(const QString &sql)
{
    Connection c;
    c.setDatabasePath(programFile(dbtZEFFileName));
    c.open();
    return sortedRows(c, sql).join(u'\n');
}

// Every row of a table of the working database, sorted.
inline QString workingRows(const QString &table)
{
    return workingQueryRows(QStringLiteral("SELECT * FROM %1").arg(table));
}

// The working database's change counter (its file header counts every write it commits).
inline quint32 workingDatabaseWrites()
{
    QFile file(programFile(dbtZEFFileName));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return 0;
    const QByteArray bytes = file.read(4);
    if (bytes.size() != 4)
        return 0;
    return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 | quint32(quint8(bytes[2])) << 8
        | quint32(quint8(bytes[3]));
}

// The first line where two texts differ, with its number and both versions; empty when they are the same.
inline QString firstDifference(const QString &a, const QString &b)
{
    const QStringList x = a.split(u'\n');
    const QStringList y = b.split(u'\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QString left = x.value(i, QStringLiteral("<end>"));
        const QString right = y.value(i, QStringLiteral("<end>"));
        if (left != right)
            return QStringLiteral("line %1: %2 | %3").arg(i + 1).arg(left, right);
    }
    return {};
}

// The shown table, cell by cell, row by row.
inline QString shownTableText(const frmTabelle &table)
{
    QStringList rows;
    for (int r = 0; r < table.MSFlexGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.MSFlexGrid1->columnCount(); ++c)
            cells << table.cellText(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

// The column of the table whose header (row 0) has this text; -1 when none.
inline int tableColumn(const frmTabelle &table, const QString &header)
{
    for (int c = 0; c < table.MSFlexGrid1->columnCount(); ++c)
        if (table.cellText(0, c) == header)
            return c;
    return -1;
}

// The sum of a column's numbered rows (column 0 holds a number).
inline double columnSum(const frmTabelle &table, int col)
{
    double sum = 0;
    for (int r = 1; r < table.MSFlexGrid1->rowCount(); ++r) {
        if (table.cellText(r, 0).trimmed().isEmpty())
            continue;
        sum += QLocale(QLocale::German).toDouble(table.cellText(r, col).trimmed());
    }
    return sum;
}

// The number of table rows (below the header) that hold a number above 0 in any column but the first.
inline int rowsWithValues(const frmTabelle &table)
{
    int rows = 0;
    const QLocale german(QLocale::German);
    for (int r = 1; r < table.MSFlexGrid1->rowCount(); ++r) {
        for (int c = 1; c < table.MSFlexGrid1->columnCount(); ++c) {
            bool ok = false;
            const double value = german.toDouble(table.cellText(r, c).trimmed(), &ok);
            if (ok && value > 0.0) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}
