// Splitting and converting the lines of the text import's tree and field files.
#include "common/TestSupport.h"

#include "import/TextImportFiles.h"
#include "platform/RuntimeError.h"
#include "platform/VbDate.h"

#include <gtest/gtest.h>

TEST(TextImportFiles, SplittingEndsAFieldAtEverySeparatorAndReadsTenFields)
{
    struct Case
    {
        const char *line;
        const char *separator;
        QStringList fields;
    };
    const Case cases[] = {
        {"F1\t12.05.2004\t7", "\t", {"F1", "12.05.2004", "7"}},
        {"F1;;7;", ";", {"F1", "", "7", ""}},
        {"F1  12", " ", {"F1", "", "12"}},
        {"F1<->3<-><->x", "<->", {"F1", "3", "", "x"}},
        {"1;2;3;4;5;6;7;8;9;10;11", ";", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"\"a;b\";c", ";", {"\"a", "b\"", "c"}},
        {"", "\t", {""}},
        // An empty own separator leaves the line whole.
        {"F1;12", "", {"F1;12"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitImportLine(QString::fromUtf8(c.line), QString::fromUtf8(c.separator)), c.fields)
            << c.line;
}

TEST(TextImportFiles, CollectiveZMeansTheFutureTreeEverythingElseTheFiller)
{
    for (const char *cell : {"Z", "z", " z ", "  Z"})
        EXPECT_EQ(collectiveFromCell(QString::fromUtf8(cell)), QStringLiteral("A_Z-Baum")) << cell;
    for (const char *cell : {"", "Z-Baum", "A_Z-Baum", "ZZ", "F"})
        EXPECT_EQ(collectiveFromCell(QString::fromUtf8(cell)), QStringLiteral("A_Fuell")) << cell;
}

TEST(TextImportFiles, TreeLineFillsBothRecordsWithUnitsAndDefaults)
{
    const TreeFileLine full = treeFileLine(
        {" F1", "15.09.2004", "2,5", " z ", " Fi ", "31,5", "30", "27,25", " 3 ", "01.03.2010"}, 10);
    EXPECT_EQ(full.baum, (Baumsatz {" F1", 2, "Fi", "3", Date::fromYmd(2010, 3, 1)}));
    EXPECT_EQ(full.klupp,
              (Kluppsatz {" F1", Date::fromYmd(2004, 9, 15), 2, 315.0f, 300.0f, "A_Z-Baum", 27.25f}));

    // Empty cells take their defaults, never values of another line; missing cells count as empty.
    for (const QStringList &cells : {QStringList {"F1", "15.09.2004", "", "", "", "", "", "", "", ""},
                                     QStringList {"F1", "15.09.2004", "  ", " ", "", " ", "", "  ", " ", " "},
                                     QStringList {"F1", "15.09.2004"}}) {
        const TreeFileLine empty = treeFileLine(cells, 1);
        EXPECT_EQ(empty.baum, (Baumsatz {"F1", 0, "", "", Date(0.0)})) << cells.join(u'|').toStdString();
        EXPECT_EQ(empty.klupp,
                  (Kluppsatz {"F1", Date::fromYmd(2004, 9, 15), 0, 0.0f, 0.0f, "A_Fuell", 0.0f}));
    }

    // Millimetres stay as they are; a survey date keeps its day only; a tree number rounds halves to even.
    const TreeFileLine mm = treeFileLine({"F1", "15.09.2004 14:30", "3,5", "", "Bu", "31,5", "-2"}, 1);
    EXPECT_FLOAT_EQ(mm.klupp.D1, 31.5f);
    EXPECT_FLOAT_EQ(mm.klupp.D2, -2.0f);
    EXPECT_FALSE(mm.klupp.KeyAufnahme.hasTime());
    EXPECT_EQ(mm.baum.KeyBNr, 4);
}

TEST(TextImportFiles, CellsThatDoNotConvertRaiseErrors)
{
    const QStringList good = {"F1", "15.09.2004", "7", "", "Fi", "31,5", "30", "27", "", ""};
    struct Case
    {
        int column;
        const char *text;
        int error;
    };
    const Case cases[] = {
        {1, "", vbErr::TypeMismatch},
        {1, "31.02.2004", vbErr::TypeMismatch},
        {1, "gestern", vbErr::TypeMismatch},
        {2, "7a", vbErr::TypeMismatch},
        {2, "40000", vbErr::Overflow},
        {5, "31.5", vbErr::TypeMismatch},
        {5, "1.234,5", vbErr::TypeMismatch},
        {6, "1e3", vbErr::TypeMismatch},
        {7, "hoch", vbErr::TypeMismatch},
        {9, "kein Datum", vbErr::TypeMismatch},
        {5, "99999999999999999999999999999999999999999", vbErr::Overflow},
    };
    EXPECT_EQ(errorNumberOf([&] { treeFileLine(good, 10); }), 0);
    for (const Case &c : cases) {
        QStringList cells = good;
        cells[c.column] = QString::fromUtf8(c.text);
        EXPECT_EQ(errorNumberOf([&] { treeFileLine(cells, 10); }), c.error) << c.column << " " << c.text;
    }
}

TEST(TextImportFiles, FieldAreaInTheFilesUnit)
{
    EXPECT_FLOAT_EQ(fieldFileArea(QStringLiteral("2500")), 2500.0f);
    EXPECT_FLOAT_EQ(fieldFileArea(QStringLiteral(" 0,25 ")), 0.25f);
    EXPECT_EQ(errorNumberOf([] { fieldFileArea(QStringLiteral("0.25")); }), vbErr::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { fieldFileArea(QStringLiteral("2.500")); }), vbErr::TypeMismatch);
}
