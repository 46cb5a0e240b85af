// The folder list, the file list and the grid of text cells.
#include "common/TestSupport.h"

#include "platform/Controls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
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
    // The rectangle is in viewport coordinates, hence the clicks go to the viewport and not to the
    // list itself. The tests show the list first, so that its rows are laid out.
    const QPoint at = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

void touch(const QString &path)
{
    QFile file(path);
    // Opening for writing is enough to create the empty file; QFile closes it when the function
    // ends.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A folder with the subfolders b, A and the files of the names given.
class Folder
{
public:
    explicit Folder(const QStringList &files = {})
    {
        // Created in the reverse of the expected order, so that a list which merely keeps the
        // order of creation can be noticed.
        QDir(dir.path()).mkdir(QStringLiteral("b"));
        QDir(dir.path()).mkdir(QStringLiteral("A"));
        for (const QString &name : files)
            touch(dir.filePath(name));
    }
    QString path() const { return QDir::cleanPath(dir.path()); }
    // Deletes the folder with its content when destroyed. The tests declare it before the list, so
    // it outlives the list that shows it.
    QTemporaryDir dir;
};

TEST(FolderList, ListsSubfoldersAndFollowsTheUsersChoice)
{
    Folder folder;
    FolderList list;
    int changes = 0;
    list.onChange([&] { ++changes; });
    // A roundabout path to the folder itself: path() must give the cleaned form, and setting that
    // form afterwards must count as no change.
    list.setPath(folder.path() + QStringLiteral("/b/.."));
    EXPECT_EQ(list.path(), folder.path());
    EXPECT_EQ(entries(list), QStringList({"..", "A", "b"}));
    EXPECT_EQ(changes, 1);
    list.setPath(folder.path()); // unchanged: no Change
    EXPECT_EQ(changes, 1);

    // A double click enters a subfolder, ".." goes up again.
    list.show();
    // Row 2 is "b", after ".." and "A". The single click that precedes the double click must not
    // raise a Change of its own: the three counted below are setPath, the way down and the way up.
    doubleClick(list, 2);
    EXPECT_EQ(list.path(), folder.path() + QStringLiteral("/b"));
    EXPECT_EQ(entries(list), QStringList({".."}));
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.path(), folder.path());
    EXPECT_EQ(changes, 3);

    // A missing folder raises 76, and the list keeps the path it had.
    EXPECT_EQ(errorNumberOf([&] { list.setPath(folder.path() + QStringLiteral("/fehlt")); }), 76);
    EXPECT_EQ(list.path(), folder.path());
}

TEST(FileList, ListsMatchingFilesAndReportsTheChosenOne)
{
    Folder folder({"z.txt", "B.TXT", "a.txt", "notiz.doc", "txt"});
    FileList list;
    list.setPath(folder.path());
    // Sorted without regard to case, as "B.TXT" would otherwise come before "a.txt". The
    // subfolders "A" and "b" don't appear.
    EXPECT_EQ(entries(list), QStringList({"a.txt", "B.TXT", "notiz.doc", "txt", "z.txt"}));
    // The pattern ignores case too and so finds "B.TXT", but "txt" has no dot and drops out.
    list.setPattern(QStringLiteral("*.txt"));
    EXPECT_EQ(entries(list), QStringList({"a.txt", "B.TXT", "z.txt"}));
    // Semicolons separate patterns, and a file matching one of them is listed: the three text
    // files and "notiz.doc".
    list.setPattern(QStringLiteral("*.doc;*.TXT"));
    EXPECT_EQ(entries(list).size(), 4);
    list.setPattern(QStringLiteral("*.txt"));

    int clicks = 0;
    int doubleClicks = 0;
    list.onClick([&] { ++clicks; });
    list.onDblClick([&] { ++doubleClicks; });
    EXPECT_EQ(list.fileName(), QString());
    // Choosing an entry from code raises Click as a user's click does. Taking the selection away
    // further down raises none, so the later double click brings the count only to 2.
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
    // With three files the last index is 2, so 3 is the first one refused.
    EXPECT_EQ(errorNumberOf([&] { list.selected(3); }), 381);
}

TEST(DataGrid, RowsFromLinesACurrentRowAndClicks)
{
    DataGrid grid;
    grid.setColumnCaptions({"Nr", "Auswahl", "Baumart"});
    EXPECT_EQ(grid.columnCaption(1), QStringLiteral("Auswahl"));
    // Tabs separate the cells. The second stays empty, and the fourth has no column and is
    // dropped, as the captions fix the count at three.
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
    // Moving on from the last row leaves no current row, which bookmark() reports as -1.
    grid.moveNext();
    EXPECT_EQ(grid.bookmark(), -1);

    std::vector<std::pair<int, int>> clicks;
    // The handler reads the row and column from the grid, so the grid must have set both before it
    // calls.
    grid.onClick([&] { clicks.emplace_back(grid.bookmark(), grid.col()); });
    grid.clickCell(0, 1);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>> {{0, 1}}));
    EXPECT_EQ(grid.cellText(1), QStringLiteral("-1"));
    grid.show();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 2)).center());
    EXPECT_EQ(clicks.back(), std::make_pair(1, 2));

    // The new separator applies to lines added from here on; the added line becomes row 2 behind
    // the two existing ones.
    grid.setFieldSeparator(QStringLiteral(";"));
    grid.addItem(QStringLiteral("3;x;Ta"));
    grid.setBookmark(2);
    EXPECT_EQ(grid.cellText(2), QStringLiteral("Ta"));
    grid.removeAll();
    EXPECT_EQ(grid.rows(), 0);
    EXPECT_EQ(errorNumberOf([&] { grid.columnCaption(3); }), 9);
}

} // namespace
