// The folder list, the file list, the grid of text cells, the combo of rows and the flexible grid.
#include "common/TestSupport.h"

#include "platform/Geometry.h"
#include "platform/windows/Controls.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

namespace {

QStringList entries(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// A double click as the user makes it: press and release, then the double click.
void doubleClick(QListWidget &list, int row)
{
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A folder with the subfolders b, A and the files of the names given.
class Folder
{
public:
    explicit Folder(const QStringList &files = {})
    {
        QDir(dir.path()).mkdir(QStringLiteral("b"));
        QDir(dir.path()).mkdir(QStringLiteral("A"));
        for (const QString &name : files)
            touch(dir.filePath(name));
    }
    QString path() const { return QDir::cleanPath(dir.path()); }
    QTemporaryDir dir;
};

TEST(FolderList, ListsSubfoldersAndFollowsTheUsersChoice)
{
    Folder folder;
    FolderList list;
    int changes = 0;
    list.onChange([&] { ++changes; });
    list.setPath(folder.path() + QStringLiteral("/b/.."));
    EXPECT_EQ(list.path(), folder.path());
    EXPECT_EQ(entries(list), QStringList({"..", "A", "b"}));
    EXPECT_EQ(changes, 1);
    list.setPath(folder.path()); // unchanged: no Change
    EXPECT_EQ(changes, 1);

    // A double click enters a subfolder, ".." goes up again.
    list.show();
    doubleClick(list, 2);
    EXPECT_EQ(list.path(), folder.path() + QStringLiteral("/b"));
    EXPECT_EQ(entries(list), QStringList({".."}));
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.path(), folder.path());
    EXPECT_EQ(changes, 3);

    EXPECT_EQ(errorNumberOf([&] { list.setPath(folder.path() + QStringLiteral("/fehlt")); }), 76);
    EXPECT_EQ(list.path(), folder.path());

    // The highlighted entry names a folder without entering it; none highlighted is the open folder.
    list.setPath(folder.path() + QStringLiteral("/b"));
    list.clearSelection();
    EXPECT_EQ(list.highlightedPath(), folder.path() + QStringLiteral("/b"));
    list.setCurrentRow(0);
    EXPECT_EQ(list.highlightedPath(), folder.path());
    list.setPath(folder.path());
    list.setCurrentRow(1);
    EXPECT_EQ(list.highlightedPath(), folder.path() + QStringLiteral("/A"));
    EXPECT_EQ(list.path(), folder.path());
}

TEST(FileList, ListsMatchingFilesAndReportsTheChosenOne)
{
    Folder folder({"z.txt", "B.TXT", "a.txt", "notiz.doc", "txt"});
    FileList list;
    list.setPath(folder.path());
    EXPECT_EQ(entries(list), QStringList({"a.txt", "B.TXT", "notiz.doc", "txt", "z.txt"}));
    list.setPattern(QStringLiteral("*.txt"));
    EXPECT_EQ(entries(list), QStringList({"a.txt", "B.TXT", "z.txt"}));
    list.setPattern(QStringLiteral("*.doc;*.TXT"));
    EXPECT_EQ(entries(list).size(), 4);
    list.setPattern(QStringLiteral("*.txt"));

    int clicks = 0;
    int doubleClicks = 0;
    list.onClick([&] { ++clicks; });
    list.onDblClick([&] { ++doubleClicks; });
    EXPECT_EQ(list.fileName(), QString());
    list.setListIndex(1);
    EXPECT_EQ(list.fileName(), QStringLiteral("B.TXT"));
    EXPECT_TRUE(list.selected(1));
    EXPECT_EQ(clicks, 1);
    list.setSelected(1, false);
    EXPECT_EQ(list.fileName(), QString());

    list.show();
    doubleClick(list, 2);
    EXPECT_EQ(list.fileName(), QStringLiteral("z.txt"));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(clicks, 2);

    // Each entry keeps its own selection in multiple selection.
    list.setMultiSelect(true);
    list.setSelected(0, true);
    list.setSelected(2, true);
    EXPECT_TRUE(list.selected(0));
    EXPECT_FALSE(list.selected(1));
    EXPECT_TRUE(list.selected(2));
    EXPECT_EQ(errorNumberOf([&] { list.selected(3); }), 381);
}

TEST(DataGrid, RowsFromLinesACurrentRowAndClicks)
{
    DataGrid grid;
    grid.setColumnCaptions({"Nr", "Auswahl", "Baumart"});
    EXPECT_EQ(grid.columnCaption(1), QStringLiteral("Auswahl"));
    grid.addItem(QStringLiteral("1\t\tFi\tüberzählig"));
    grid.addItem(QStringLiteral("2"));
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(errorNumberOf([&] { grid.cellText(0); }), 9); // no current row yet

    grid.moveFirst();
    EXPECT_EQ(grid.bookmark(), 0);
    EXPECT_EQ(grid.cellText(2), QStringLiteral("Fi"));
    EXPECT_EQ(grid.cellText(1), QString());
    grid.setCellText(1, QStringLiteral("-1"));
    grid.moveNext();
    EXPECT_EQ(grid.cellText(0), QStringLiteral("2"));
    EXPECT_EQ(grid.cellText(2), QString());
    grid.moveNext();
    EXPECT_EQ(grid.bookmark(), -1);

    std::vector<std::pair<int, int>> clicks;
    grid.onClick([&] { clicks.emplace_back(grid.bookmark(), grid.col()); });
    grid.clickCell(0, 1);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>> {{0, 1}}));
    EXPECT_EQ(grid.cellText(1), QStringLiteral("-1"));
    grid.show();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(1, 2)).center());
    EXPECT_EQ(clicks.back(), std::make_pair(1, 2));

    grid.setFieldSeparator(QStringLiteral(";"));
    grid.addItem(QStringLiteral("3;x;Ta"));
    grid.setBookmark(2);
    EXPECT_EQ(grid.cellText(2), QStringLiteral("Ta"));
    grid.addCells({QStringLiteral("4;y")});
    grid.setBookmark(3);
    EXPECT_EQ(grid.cellText(0), QStringLiteral("4;y")) << "cells given whole are not split";
    EXPECT_EQ(grid.cellText(1), QString());
    grid.addRows({{"5", "z", "Bu", "über"}, {"6"}});
    EXPECT_EQ(grid.rows(), 6);
    grid.setBookmark(4);
    EXPECT_EQ(grid.cellText(2), QStringLiteral("Bu"));
    grid.moveNext();
    EXPECT_EQ(grid.cellText(0), QStringLiteral("6"));
    EXPECT_EQ(grid.cellText(2), QString());
    grid.removeAll();
    EXPECT_EQ(grid.rows(), 0);
    EXPECT_EQ(errorNumberOf([&] { grid.columnCaption(3); }), 9);
}

// Columns that fill the grid: every caption whole, the rest of the width shared out equally once it is
// shown, and once the events are handled nothing changes any more. The grid starts in a hidden frame (as
// the field dialog keeps its volume-table import until asked), then is shown with rows enough for a
// vertical scroll bar.
TEST(DataGrid, ColumnsFillTheWidthWithEveryCaptionWhole)
{
    for (const int width : {280, 330, 120}) {
        SCOPED_TRACE(width);
        QWidget frame;
        DataGrid grid(&frame);
        grid.setColumnCaptions({"Baumart", "Massentafel", "Dmin", "Dmax"});
        grid.setColumnsFillWidth(true);
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.setGeometry(0, 0, width, 57);
        QSignalSpy resized(grid.horizontalHeader(), &QHeaderView::sectionResized);
        auto expectSettled = [&](bool shown) {
            int needs = 0;
            int total = 0;
            int least = INT_MAX;
            int most = INT_MIN;
            for (int c = 0; c < grid.columnCount(); ++c) {
                const int need = grid.horizontalHeader()->sectionSizeHint(c);
                EXPECT_GE(grid.columnWidth(c), need) << c;
                needs += need;
                total += grid.columnWidth(c);
                least = std::min(least, grid.columnWidth(c) - need);
                most = std::max(most, grid.columnWidth(c) - need);
            }
            if (shown) {
                EXPECT_LE(most - least, 1);
                EXPECT_EQ(total, std::max(needs, grid.viewport()->width()));
            }
            // Settled: another round of the events changes no column.
            resized.clear();
            settleEvents();
            EXPECT_EQ(resized.count(), 0);
        };
        settleEvents();
        expectSettled(false);
        frame.show();
        grid.addRows(QList<QStringList>(10, {"Fi", "Brandel 1990", "6", "150"}));
        ASSERT_TRUE(waitFor([&] { return grid.verticalScrollBar()->isVisible(); }));
        settleEvents();
        expectSettled(true);
    }
}

} // namespace

TEST(DataCombo, RowsOfSeveralColumnsAChosenRowAndCloseUp)
{
    DataCombo combo;
    combo.setColumnCaptions({"Name", "Nummer", "Anzahl"});
    int closeUps = 0;
    combo.onCloseUp([&] { ++closeUps; });
    combo.addRow(QStringLiteral("Nord\t101\t5"));
    combo.addRow(QStringLiteral("Süd\t102"));
    EXPECT_EQ(combo.rows(), 2);
    EXPECT_EQ(combo.row(), -1);
    EXPECT_EQ(combo.text(), QString());
    EXPECT_EQ(errorNumberOf([&] { combo.columnText(0); }), 9);

    combo.pick(1);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(combo.row(), 1);
    EXPECT_EQ(combo.text(), QStringLiteral("Süd"));
    EXPECT_EQ(combo.columnText(1), QStringLiteral("102"));
    EXPECT_EQ(combo.columnText(2), QString());
    EXPECT_EQ(errorNumberOf([&] { combo.columnText(3); }), 9);

    // A text set in code shows without a row of its own; the user cannot type.
    combo.removeAll();
    combo.setText(QStringLiteral("BI"));
    EXPECT_EQ(combo.text(), QStringLiteral("BI"));
    EXPECT_EQ(combo.rows(), 0);
    EXPECT_TRUE(combo.lineEdit()->isReadOnly());
}

namespace {

// A grid of one column whose Click takes the clicked entry out, so that the row under the pointer then
// shows the next entry, as the species lists of the grouping dialog do.
struct MovingList
{
    MovingList()
    {
        grid.resize(200, 200);
        grid.setCols(1);
        grid.onClick([this] {
            if (grid.text().isEmpty())
                return;
            moved << grid.text();
            entries.removeOne(grid.text());
            fill();
        });
        grid.onDblClick([this] { ++doubleClicks; });
        fill();
    }
    void fill()
    {
        grid.clearCells();
        grid.setRows(static_cast<int>(entries.size()) + 1);
        for (int r = 0; r < entries.size(); ++r)
            grid.setTextMatrix(r, 0, entries[r]);
    }
    QPoint at(int row) const { return grid.visualItemRect(grid.item(row, 0)).center(); }

    FlexGrid grid;
    QStringList entries {"Fi", "Ta", "Bu", "Dgl"};
    QStringList moved;
    int doubleClicks = 0;
};

} // namespace

TEST(FlexGrid, ADoubleClickIsOneClickThenOneDoubleClick)
{
    MovingList list;
    QWidget *viewport = list.grid.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list.at(1));
    EXPECT_EQ(list.moved, QStringList({"Ta"}));
    EXPECT_EQ(list.grid.row(), 1);

    // As the widgets receive a double click: press, release, double click, release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list.at(0));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, list.at(0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, list.at(0));
    EXPECT_EQ(list.moved, QStringList({"Ta", "Fi"}));
    EXPECT_EQ(list.doubleClicks, 1);

    // With the second press reported as a press of its own before the double click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list.at(0));
    QTest::mousePress(viewport, Qt::LeftButton, {}, list.at(0));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, list.at(0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, list.at(0));
    EXPECT_EQ(list.moved, QStringList({"Ta", "Fi", "Bu"}));
    EXPECT_EQ(list.doubleClicks, 2);
    EXPECT_EQ(list.entries, QStringList({"Dgl"}));

    // Below the last row, or released over another cell: no click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 195));
    QTest::mousePress(viewport, Qt::LeftButton, {}, list.at(0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, list.at(1));
    EXPECT_EQ(list.entries, QStringList({"Dgl"}));
}

TEST(FlexGrid, CellsColoursWidthsAndTheCurrentCell)
{
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(3);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), 0);
    grid.setTextMatrix(2, 1, QStringLiteral("Bu"));
    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.text(), QStringLiteral("Bu"));
    EXPECT_EQ(grid.cellBackColor(), QColor(Qt::white));
    EXPECT_EQ(grid.cellForeColor(), QColor(Qt::black));
    grid.setCellBackColor(colorFromBgr(0xC00000));
    grid.setCellForeColor(colorFromBgr(0xFFFFFF));
    EXPECT_EQ(grid.cellBackColor(), QColor(0, 0, 192));
    EXPECT_EQ(grid.cellForeColor(), QColor(Qt::white));
    grid.setColWidth(0, 1350);
    EXPECT_EQ(grid.colWidth(0), 1350);

    struct Case
    {
        const char *what;
        std::function<void()> call;
        int error;
    };
    for (const Case &c :
         {Case {"row", [&] { grid.setRow(3); }, 30009}, Case {"col", [&] { grid.setCol(2); }, 30010},
          Case {"cell", [&] { grid.textMatrix(0, 2); }, 381},
          Case {"width", [&] { grid.setColWidth(-1, 100); }, 30010}})
        EXPECT_EQ(errorNumberOf(c.call), c.error) << c.what;

    // Fewer rows move the current cell into the grid; clearing keeps the size and drops texts and colours.
    grid.setRows(2);
    EXPECT_EQ(grid.row(), 1);
    grid.setRow(1);
    grid.setText(QStringLiteral("Ta"));
    grid.setCellBackColor(Qt::blue);
    grid.clearCells();
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.text(), QString());
    EXPECT_EQ(grid.cellBackColor(), QColor(Qt::white));
}
