/*
 * Checks the text grid and title that BSATabDatGet() writes for the structure views: development
 * over calendar years, diameter classes, interrelation and Lorenz curve. A test hands hand-made
 * points to showStructure(), which puts the view, the parameter and the result in place, and
 * fill() then has the table written into a MemoryTable. The input travels through globals such as
 * gAnalyseWahl, gGraphikTitel and gWBFunktion, so they must be set before the table is written.
 * The expected rows are compared as joined text, which pins number formats, blank cells and row
 * numbering together.
 */
#include "StructureResults.h"

#include "charts/StructureTable.h"
#include "evaluation/LorenzCurve.h"
#include "foundation/modGrafOlect.h"
#include "platform/RuntimeError.h"
#include "platform/VbFormat.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The table window's grid in memory; a cell outside the grid is error 9, as the grid control refuses it.
class MemoryTable final : public ResultTable
{
public:
    // Blanks the texts but keeps the grid's size and the title.
    void clear() override
    {
        for (QStringList &row : m_cells)
            row.fill(QString());
    }
    void setTitle(const QString &text) override { m_title = text; }
    void MSFlexGridSet(std::int16_t Cols, std::int16_t Rows) override
    {
        // Five rows more than asked for, so a request for 3 rows gives a rowCount() of 8. The new
        // list also drops every earlier text.
        m_cells = QList<QStringList>(Rows + 5, QStringList(Cols, QString()));
    }
    void setCellText(int row, int col, const QString &text) override
    {
        // The row is tested before the column, because m_cells[row] may only be read once the row
        // is known to exist.
        if (row < 0 || row >= m_cells.size() || col < 0 || col >= m_cells[row].size())
            raiseError(vbErr::SubscriptOutOfRange);
        m_cells[row][col] = text;
    }

    const QString &title() const { return m_title; }
    int rowCount() const { return int(m_cells.size()); }
    int columnCount() const { return m_cells.isEmpty() ? 0 : int(m_cells[0].size()); }
    // Every row up to the last one that holds a text, its cells joined by "|".
    QStringList filledRows() const
    {
        QStringList rows;
        for (const QStringList &row : m_cells)
            rows << row.join(u'|');
        // A row with as many separators as characters holds no text. Only such rows at the end are
        // dropped; a blank row between filled ones stays and would fail the comparison.
        while (!rows.isEmpty() && rows.last().count(u'|') == rows.last().size())
            rows.removeLast();
        return rows;
    }

private:
    QString m_title;
    // Rows of equal length, since only MSFlexGridSet() creates them; columnCount() relies on this
    // when it measures the first row alone.
    QList<QStringList> m_cells;
};

class StructureTable : public ::testing::Test
{
protected:
    void SetUp() override { structureField(); }

    void fill()
    {
        // The table holds what was there before the call: nothing of it may remain.
        table.MSFlexGridSet(8, 40);
        // The 40 rows asked for became 45, so this marks the last of the 8 columns down to the
        // bottom row. A text left over would lengthen filledRows() or change a row in it.
        for (int r = 0; r < 45; ++r)
            table.setCellText(r, 7, QStringLiteral("alt"));
        BSATabDatGet(table);
    }

    MemoryTable table;
};

} // namespace

TEST_F(StructureTable, developmentOfThreeStrengthClasses)
{
    // The outer lists are the surveys, which become rows; the inner ones are the strength classes,
    // which become columns. The zero of 1985 is expected as a blank cell, the zero of 1990 as a
    // written 0.
    const VbArray2<xyDat> result = structureResult(3, 3,
                                                   {{{1985, 120}, {1985, 40}, {1985, 0}},
                                                    {{1990, 100}, {1990, 0}, {1990, 5}},
                                                    {{2000, 80.5}, {2000, 30}, {2000, 10}}});
    struct Case
    {
        structureParameter::Parameter bpid;
        QStringList rows;
    };
    // The same figures in two formats: tree counts are whole numbers, so 80.5 reads 81, while
    // basal areas keep two decimals and read 80,50.
    const Case cases[] = {
        {structureParameter::TreeCount,
         {"Nr.|Aufnahmedatum|Schwachholz|Mittelholz|Starkholz", " 1|1985|120|40|", " 2|1990|100|0|5",
          " 3|2000|81|30|10"}},
        {structureParameter::BasalArea,
         {"Nr.|Aufnahmedatum|Schwachholz|Mittelholz|Starkholz", " 1|1985|120,00|40,00|",
          " 2|1990|100,00|0,00|5,00", " 3|2000|80,50|30,00|10,00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bpid);
        dataRanges(1985, 2000, 5, 120);
        showStructure(structureView::CalendarYear, c.bpid, 3, result);
        gGraphikTitel = QStringLiteral("Bestandesparameterentwicklung - Drei");
        fill();
        EXPECT_EQ(table.columnCount(), 5);
        EXPECT_EQ(table.rowCount(), 3 + 5);
        EXPECT_EQ(table.filledRows(), c.rows);
    }
    // The title is the one left by the last case, basal area.
    EXPECT_EQ(table.title(), QStringLiteral("Bestandesparameterentwicklung - Drei (Grundfläche (m²) -Drei"));
    gAnalyseWahl.BPID = structureParameter::TreeCount;
    // Written again without showStructure(): the title must follow the parameter chosen now.
    BSATabDatGet(table);
    EXPECT_TRUE(table.title().endsWith(QStringLiteral(" (Baumzahl (N) -Drei")));

    // The strength classes' shares in percent carry "%" in the title, not the parameter's unit.
    gAnalyseWahl.dStufScale = classScale::Percent;
    for (const auto &[bpid, ending] : {std::pair {structureParameter::Volume, " (Volumen (%) -Drei"},
                                       std::pair {structureParameter::TreeCount, " (Baumzahl (%) -Drei"}}) {
        gAnalyseWahl.BPID = bpid;
        BSATabDatGet(table);
        EXPECT_TRUE(table.title().endsWith(QString::fromUtf8(ending))) << table.title().toStdString();
    }
}

TEST_F(StructureTable, treeNumbersWithTheWeibullColumn)
{
    showStructure(structureView::Diameter, structureParameter::TreeCount, 5, treeNumbers());
    fill();
    EXPECT_EQ(table.columnCount(), 5);
    QStringList expected {"Nr.|  BHD  |Verbleibender Bestand|Ausscheidender Bestand|Berechnet (Weibull)"};
    // Class, staying stems and leaving stems of the five rows. Class 10 has only a leaving stem
    // and still gets its row.
    const char *bars[] = {"6|10|2", "10|0|1", "14|6|0", "18|3|0", "22|1|0"};
    // Str() puts a blank before a positive number, hence " 1". The last column is read from the
    // curve's own points, so this checks that the table copies the curve, not that the fit is
    // right.
    for (int j = 1; j <= 5; ++j)
        expected << Str(double(j)) + u'|' + QString::fromLatin1(bars[j - 1]) + u'|'
                + Format(gGraphDat3(1, j).y, QStringLiteral("###0"));
    EXPECT_EQ(table.filledRows(), expected);
}

TEST_F(StructureTable, basalAreaNumbersTheClassWhoseTreesAllLeft)
{
    showStructure(structureView::Diameter, structureParameter::BasalArea, 5, basalAreas());
    gGraphikTitel = QStringLiteral("Bestandesparameter über Durchmesser - Drei -- 1990");
    fill();
    EXPECT_EQ(table.columnCount(), 4);
    // Room for all five classes plus the five extra rows, although only four classes are written.
    EXPECT_EQ(table.rowCount(), 10);
    // The empty 18 cm class gets no row.
    EXPECT_EQ(table.filledRows(),
              (QStringList {"Nr.|  BHD  |Verbleibender Bestand|Ausscheidender Bestand", " 1|6|0,50|0",
                            " 2|10|0|0,30", " 3|14|0,20|0", " 4|22|0,10|0,05"}));
    EXPECT_EQ(table.title(),
              QStringLiteral("Bestandesparameter über Durchmesser - Drei -- 1990 (Grundfläche (m²) -Drei"));
}

TEST_F(StructureTable, heightsOfEverySurveyInRowsByClass)
{
    // Here the surveys become columns and the classes rows. A point of {0, 0} or one left out
    // gives a blank cell, as for class 14 in the third survey.
    const VbArray2<xyDat> result = structureResult(3, 4,
                                                   {{{6, 12.5}, {10, 15}, {14, 18}, {0, 0}},
                                                    {{6, 13}, {10, 16}, {14, 19}, {18, 21}},
                                                    {{0, 0}, {10, 17}}});
    // No choice of surveys yet counts as all of them, in the chart's series and in the table's headers.
    for (const heightSurveys::Surveys surveys : {heightSurveys::All, heightSurveys::None}) {
        SCOPED_TRACE(surveys);
        // Set before showStructure(), so that the series and the headers are built from the same
        // choice.
        gAnalyseWahl.HWert = surveys;
        showStructure(structureView::Diameter, structureParameter::Height, 4, result);
        fill();
        EXPECT_EQ(table.columnCount(), 5);
        EXPECT_EQ(table.filledRows(),
                  (QStringList {"Nr.|  BHD  |Höhen (m ( 1985)|Höhen (m ( 1990)|Höhen (m ( 2000)",
                                " 1|6|12,50|13,00|", " 2|10|15,00|16,00|17,00", " 3|14|18,00|19,00|",
                                " 4|||21,00|"}));
    }

    // Only the 1990 column is expected. Its values are those of the second list unchanged: the
    // table does not work out the ratio itself.
    gAnalyseWahl.HWert = heightSurveys::Selected;
    showStructure(structureView::Diameter, structureParameter::HeightDiameterRatio, 4, result);
    fill();
    EXPECT_EQ(
        table.filledRows(),
        (QStringList {"Nr.|  BHD  |h/d ( 1990)", " 1|6|13,00", " 2|10|16,00", " 3|14|19,00", " 4|18|21,00"}));
}

TEST_F(StructureTable, lineParameterShowsZeroForValuesNotAbove)
{
    // The first survey is empty and the second holds the figures. Both 0 and -0.5 are expected as
    // a plain 0, positive values with two decimals.
    const VbArray2<xyDat> result = structureResult(3, 4, {{}, {{6, 0.1}, {10, 0}, {14, -0.5}, {18, 1.2}}});
    showStructure(structureView::Diameter, structureParameter::AnnualHarvest, 4, result);
    fill();
    EXPECT_EQ(
        table.filledRows(),
        (QStringList {"Nr.|  BHD  |Jährliche Nutzung (N", " 1|6|0,10", " 2|10|0", " 3|14|0", " 4|18|1,20"}));
    // Cumulated basal area writes positive points only: the others get no row.
    showStructure(structureView::Diameter, structureParameter::CumulativeBasalArea, 4, result);
    fill();
    // Numbers count the rows written, not the classes: 18 moves up from 4 to 2.
    EXPECT_EQ(table.filledRows(),
              (QStringList {"Nr.|  BHD  |Kum. Grundfläche (m²", " 1|6|0,10", " 2|18|1,20"}));
}

TEST_F(StructureTable, interrelationPairsPointByPoint)
{
    // Three series of unequal length. Rows take the first point of each series, then the second:
    // 10, 26, 50, 12, 52. The middle series has no second point and is passed over.
    const VbArray2<xyDat> result
        = structureResult(4, 3, {{{10, 0.2}, {12, 0.25}}, {{26, 0.4}}, {{50, 0.8}, {52, 0.9}}});
    showStructure(structureView::Interrelation, structureParameter::TreeCount, 3, result);
    // A known function for the fitted column: y = 0.01 * x.
    gWBFunktion = Regression {};
    // At x = 26 this gives 0,2600 beside a measured 0,4000, so the two columns cannot be confused.
    gWBFunktion.coef(1) = 0.01;
    gWBFunktion.coef(2) = 1.0;
    gsXTitel = QStringLiteral("Durchmesser (cm)");
    gsYTitel = QStringLiteral("Grundfläche (m²/ha)");
    gGraphikTitel = QStringLiteral("Wechselbeziehung - Drei");
    struct Case
    {
        interrelationX::Quantity xWert;
        QStringList rows;
    };
    const QString header = QStringLiteral("Nr.|Durchmesser (cm)|Grundfläche (m²/ha)|Fitted");
    // The quantity on the x axis decides only the format of the second column: whole diameters,
    // but four decimals for basal area.
    const Case cases[] = {
        {interrelationX::Diameter,
         {header, " 1|10|0,2000|0,1000", " 2|26|0,4000|0,2600", " 3|50|0,8000|0,5000", " 4|12|0,2500|0,1200",
          " 5|52|0,9000|0,5200"}},
        {interrelationX::BasalArea,
         {header, " 1|10,0000|0,2000|0,1000", " 2|26,0000|0,4000|0,2600", " 3|50,0000|0,8000|0,5000",
          " 4|12,0000|0,2500|0,1200", " 5|52,0000|0,9000|0,5200"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xWert);
        gAnalyseWahl.xWert = c.xWert;
        fill();
        EXPECT_EQ(table.columnCount(), 4);
        EXPECT_EQ(table.rowCount(), 5 + 15);
        EXPECT_EQ(table.filledRows(), c.rows);
        // Unlike the diameter view, no parameter or unit is added to the title.
        EXPECT_EQ(table.title(), QStringLiteral("Wechselbeziehung - Drei-Drei"));
    }
}

TEST_F(StructureTable, lorenzCurveFromTheFirstShareToTheFirstHundredPercent)
{
    // Rows begin at the first share above zero, 30, and end with the first 100 percent, at 90. The
    // point at 100 would only repeat it and is left out.
    const VbArray2<xyDat> result
        = structureResult(3, 6, {{}, {{0, 0}, {10, 0}, {30, 5.5}, {60, 40}, {90, 100}, {100, 100}}});
    dataRanges(0, 100, 0, 100);
    gAnalyseWahl.LorenzModus = homogeneityMeasure::HValue;
    // Rounded to 0,86 in the column header.
    gHomogenIndex(2) = 0.857;
    showStructure(structureView::Homogeneity, structureParameter::TreeCount, 6, result);
    gGraphikTitel = QStringLiteral("Bestandeshomogenität - Lorenzkurve - Drei -- 1990");
    fill();
    EXPECT_EQ(table.columnCount(), 4);
    EXPECT_EQ(table.rowCount(), 11);
    // The last column repeats the second, because maximum homogeneity is the diagonal y = x.
    EXPECT_EQ(table.filledRows(),
              (QStringList {"Nr.|Kum. N/BHD-Klass(%)|H =  0,86|Maximale Homogenität", " 1|30|5,50|30",
                            " 2|60|40,00|60", " 3|90|100,00|90"}));
    EXPECT_EQ(table.title(), QStringLiteral("Bestandeshomogenität - Lorenzkurve - Drei -- 1990 - Drei"));
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}
