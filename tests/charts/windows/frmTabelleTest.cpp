// The table window: the block layout of the curve and harvest tables, their headers, sums and number
// cells, and the one window that the first use loads.
#include "charts/windows/ResultWindowTestHost.h"
#include "platform/VbTypes.h"

#include "charts/windows/frmTabelle.h"
#include "foundation/CurveChoices.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "platform/Geometry.h"

#include "common/TestSupport.h"

#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Every cell of a grid row joined by "|".
QString rowText(const frmTabelle &table, int row)
{
    QStringList cells;
    for (int col = 0; col < table.MSFlexGrid1->columnCount(); ++col)
        cells << table.cellText(row, col);
    return cells.join(u'|');
}

// True if the joined text consists of separators alone, that is if its length equals the count of
// "|". A row of ten empty cells gives nine of them. A cell holding just a blank makes the row
// count as not empty.
bool rowEmpty(const frmTabelle &table, int row)
{
    return rowText(table, row).count(u'|') == rowText(table, row).size();
}

// A number cell read as the user reads it, in the locale's form.
double cellNumber(const frmTabelle &table, int row, int col)
{
    // Drops the blank before a non-negative number and parses with the default locale. Text that
    // is no number comes back as 0, so a wrong column would show up as a wrong sum.
    return QLocale().toDouble(table.cellText(row, col).trimmed());
}

// Fixture for the table window. SetUp sets the choices and loads the window, species() fills the
// curve and plan records, and a test then passes one of the two arrays to PlwTabDatGet() or
// NTZTabDatGet(), which lay out the same grid anew.
class TableWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Twelve diameter classes with the means 8, 12 and so on up to 52, more than the largest
        // block of ten classes used below.
        gBestand.nStuf = 12;
        for (int k = 1; k <= 12; ++k)
            gBestand.mBHD(k) = 4.0 + 4.0 * k;
        gPlanParameter.PlwGroesse = curveQuantity::TreeCount;
        gPlanParameter.gwBezug = stockReference::BasalArea;
        gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
        gProgSet.KeyiModell = planningMode::StructureAnalysis;
        gProgSet.bPlwKurve = vbTrue;
        // Survey 2 and forecast period 1 are the first indices under which species() stores its
        // records, so these numbers must change together.
        giAufnAktuell = 2;
        giPrognAktuell = 1;
        table = frmTabelle::load();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(table, nullptr);
    }

    // Species with the given class counts in survey 2 (and forecast period 1): distinct values per class.
    void species(const std::vector<int> &classCounts)
    {
        const int n = static_cast<int>(classCounts.size());
        gBestand.nBArt = static_cast<std::int16_t>(n);
        // Both arrays run from 0 to the species count, but only the indices from 1 are filled. An
        // empty list leaves just index 0, the case of a field without species.
        curves.ReDim(0, 3, 0, n);
        plans.ReDim(0, 2, 0, n);
        for (int i = 1; i <= n; ++i) {
            gBestand.KeyBArt(i) = i == 1 ? QStringLiteral("Fi") : QStringLiteral("Bu");
            ldbPlw &c = curves(2, i);
            ldbNTZ &h = plans(1, i);
            c.KeyBArt = h.KeyBArt = gBestand.KeyBArt(i);
            // Curve and plan record get the same class count, so both tables have the same number
            // of rows for a species.
            c.nStuf = h.nStuf = static_cast<std::int16_t>(classCounts[static_cast<size_t>(i - 1)]);
            for (int k = 1; k <= c.nStuf; ++k) {
                // The counts differ by species as well as by class: Fi starts at 11, Bu at 21. A
                // cell taken from the wrong species or row is thus noticed.
                c.nRBHD(k) = 10.0 * i + k;
                c.nPlwk(k) = 0.5 * k;
                c.vRBHD(k) = 0.25 * k + i;
                c.vPlwk(k) = 0.125 * k;
                c.nNb(k) = 2.0 * k;
                h.nRBHD(k) = 20.0 + k;
                h.nPBHD(k) = 18.5 + k;
                h.nPlwk(k) = 15.0 - k;
                h.nSNTZ(k) = 1.5;
                h.vRBHD(k) = 3.0 + 0.5 * k;
                h.vPBHD(k) = 2.0 + 0.5 * k;
                h.vPlwk(k) = 1.0 + k;
                h.vSNTZ(k) = 0.75;
            }
        }
    }

    ResultWindowTestHost host;
    // Not owned here. The window lives in the host's area and goes with it.
    frmTabelle *table = nullptr;
    VbArray2<ldbPlw> curves;
    VbArray2<ldbNTZ> plans;
};

} // namespace

TEST_F(TableWindow, FirstUseLoadsOneShownWindowAndLaterUsesFindIt)
{
    // The host finds the window by its object name, which therefore has to remain "frmTabelle".
    EXPECT_EQ(host.loadedWindow(QStringLiteral("frmTabelle")), table);
    EXPECT_TRUE(table->subWindow()->isVisible());
    EXPECT_EQ(frmTabelle::load(), table);
    EXPECT_EQ(host.resultArea()->subWindowList().size(), 1);
    EXPECT_EQ(table->heightTwips(), pixelsToTwips(twipsToPixels(13000)));
}

// The row count is each species' classes plus 2, for its sum and an empty row, plus 5 for the
// header, the total and three empty rows at the end: 10 + 2 + 5 = 17.
TEST_F(TableWindow, OneSpeciesOfTenClassesFillsSeventeenRows)
{
    species({10});
    // Both tables are written into one window, the curve table first, so the second fill must also
    // widen the grid from 10 to 14 columns.
    for (const bool plan : {false, true}) {
        SCOPED_TRACE(plan ? "harvest table" : "curve table");
        if (plan)
            table->NTZTabDatGet(plans);
        else
            table->PlwTabDatGet(curves);
        ASSERT_EQ(table->MSFlexGrid1->rowCount(), 17);
        EXPECT_EQ(table->MSFlexGrid1->columnCount(), plan ? 14 : 10);
        EXPECT_EQ(table->cellText(0, 0), QStringLiteral("Nr."));
        for (int row = 1; row <= 10; ++row) {
            // The number shown runs one ahead of the grid row, as the header is row 0: the first
            // class reads " 2". The diameter beside it is that of the class itself, 8 in row 1.
            EXPECT_EQ(table->cellText(row, 0), QStringLiteral(" %1").arg(row + 1));
            EXPECT_EQ(table->cellText(row, 1), QStringLiteral("Fi"));
            EXPECT_EQ(table->cellText(row, 2), QStringLiteral(" %1").arg(4 + 4 * row));
        }
        // The species sum row has no text in columns 0 to 2; the harvest table has no label anywhere.
        EXPECT_TRUE(rowText(*table, 11).startsWith(QStringLiteral("|||")))
            << rowText(*table, 11).toStdString();
        EXPECT_FALSE(rowText(*table, 11).contains(QStringLiteral("Sum")));
        EXPECT_TRUE(rowEmpty(*table, 12));
        EXPECT_EQ(table->cellText(13, 0), plan ? QStringLiteral("Sum") : QStringLiteral("Summe"));
        for (int row = 14; row <= 16; ++row)
            EXPECT_TRUE(rowEmpty(*table, row)) << row;
    }
}

TEST_F(TableWindow, AFieldWithoutSpeciesGivesFiveEmptyRows)
{
    species({});
    for (const bool plan : {false, true}) {
        if (plan)
            table->NTZTabDatGet(plans);
        else
            table->PlwTabDatGet(curves);
        // Only the fixed five rows remain, and even the header and the total row have no text.
        ASSERT_EQ(table->MSFlexGrid1->rowCount(), 5);
        for (int row = 0; row < 5; ++row)
            EXPECT_TRUE(rowEmpty(*table, row)) << row;
    }
}

TEST_F(TableWindow, TheSecondSpeciesStartsBelowTheFirstSpeciesBlock)
{
    species({4, 3});
    table->PlwTabDatGet(curves);
    // Fi takes rows 1 to 4 with its sum in row 5 and an empty row 6; Bu takes rows 7 to 9, its sum
    // row 10. After the empty row 11 the total stands in row 12, and three empty rows make 16.
    ASSERT_EQ(table->MSFlexGrid1->rowCount(), 4 + 2 + 3 + 2 + 5);
    EXPECT_EQ(table->cellText(4, 1), QStringLiteral("Fi"));
    EXPECT_TRUE(rowEmpty(*table, 6));
    EXPECT_EQ(table->cellText(7, 1), QStringLiteral("Bu"));
    EXPECT_EQ(table->cellText(7, 0), QStringLiteral(" 8"));
    // Class 1 of species 2 holds 10 * 2 + 1 = 21 trees, which shows that the second block starts
    // again at its own first class.
    EXPECT_EQ(table->cellText(7, 3), QStringLiteral(" 21"));
    EXPECT_EQ(table->cellText(12, 0), QStringLiteral("Summe"));
}

// Columns 6 and 7 of the curve table follow the reference alone; every sum adds up the cells above it
// and every total the species sums.
TEST_F(TableWindow, CurveTableSumsAddUpTheirColumns)
{
    species({5, 3});
    struct Case
    {
        stockReference::Reference gwBezug;
        curveQuantity::Quantity plwGroesse;
        const char *col3, *col6, *col7;
    };
    // The four pairs separate the two choices: column 3 follows the quantity alone, columns 6 and
    // 7 the reference alone.
    for (const Case c : {Case {stockReference::BasalArea, curveQuantity::TreeCount, "N", "G", "G(GGK)"},
                         Case {stockReference::BasalArea, curveQuantity::Volume, "V", "G", "G(GGK)"},
                         Case {stockReference::Volume, curveQuantity::TreeCount, "N", "V", "V(GGK)"},
                         Case {stockReference::Volume, curveQuantity::Volume, "V", "V", "V(GGK)"}}) {
        SCOPED_TRACE(testing::Message() << "gwBezug " << c.gwBezug << ", PlwGroesse " << c.plwGroesse);
        gPlanParameter.gwBezug = c.gwBezug;
        gPlanParameter.PlwGroesse = c.plwGroesse;
        table->PlwTabDatGet(curves);
        EXPECT_EQ(table->cellText(0, 3), QString::fromLatin1(c.col3));
        EXPECT_EQ(table->cellText(0, 4), QStringLiteral("N(GGK)"));
        EXPECT_EQ(table->cellText(0, 6), QString::fromLatin1(c.col6));
        EXPECT_EQ(table->cellText(0, 7), QString::fromLatin1(c.col7));
        // Column 3 shows the chosen quantity: class 1 of Fi holds 11 trees or 1.25 m³.
        EXPECT_EQ(table->cellText(1, 3),
                  c.plwGroesse == curveQuantity::TreeCount ? QStringLiteral(" 11") : QStringLiteral(" 1,25"));
        for (int col : {6, 7}) {
            double total = 0.0;
            // First row and class count of each species block. Fi has rows 1 to 5 and its sum in
            // row 6, Bu rows 8 to 10 and its sum in row 11, which puts the total in row 13.
            for (const auto &[first, n] : {std::pair {1, 5}, std::pair {8, 3}}) {
                double sum = 0.0;
                for (int row = first; row < first + n; ++row)
                    sum += cellNumber(*table, row, col);
                // The sums are taken from cells as displayed, already rounded, hence a tolerance
                // of little more than one unit of the second decimal.
                EXPECT_NEAR(cellNumber(*table, first + n, col), sum, 0.011) << "column " << col;
                total += cellNumber(*table, first + n, col);
            }
            EXPECT_NEAR(cellNumber(*table, 13, col), total, 0.011) << "column " << col;
        }
        // Basal area of 11 trees of 8 cm, or their volume.
        EXPECT_EQ(table->cellText(1, 6),
                  c.gwBezug == stockReference::BasalArea ? QStringLiteral(" 0,06") : QStringLiteral(" 1,25"));
    }
    EXPECT_EQ(table->cellText(0, 5), QStringLiteral("N(Nb)"));
    // The comparison series changes the heading of column 5 from "N(Nb)" to "N(Nutz.)"; the table
    // has to be filled again for the new choice to show.
    gPlanParameter.iPlwVergleich = comparisonSeries::LeavingTrees;
    table->PlwTabDatGet(curves);
    EXPECT_EQ(table->cellText(0, 5), QStringLiteral("N(Nutz.)"));
}

TEST_F(TableWindow, HarvestTableHeadersAndSumsFollowTheReference)
{
    species({4});
    for (const stockReference::Reference gwBezug : {stockReference::BasalArea, stockReference::Volume}) {
        gPlanParameter.gwBezug = gwBezug;
        table->NTZTabDatGet(plans);
        const QString g = gwBezug == stockReference::BasalArea ? QStringLiteral("G") : QStringLiteral("V");
        // Eleven headings for fourteen columns: the last three stay empty, which gives the
        // trailing separators. Only the last four headings change with the reference.
        EXPECT_EQ(
            rowText(*table, 0),
            QStringLiteral("Nr.|Baumart|BHD|N|N(Prog.)|N(GGK)|N(Nutz.)|%1|%1(Prog.)|%1(GGK)|%1(Nutz.)|||")
                .arg(g));
        // N 21..24, N(Prog.) 19.5..22.5, N(GGK) 14..11, N(Nutz.) 1.5 each.
        EXPECT_EQ(rowText(*table, 5).section(u'|', 3, 6), QStringLiteral(" 90| 84| 50| 6"));
        // With a single species the total in row 7 equals the species sum in row 5.
        EXPECT_EQ(table->cellText(7, 3), QStringLiteral(" 90"));
        for (int col = 7; col <= 10; ++col) {
            double sum = 0.0;
            for (int row = 1; row <= 4; ++row)
                sum += cellNumber(*table, row, col);
            EXPECT_NEAR(cellNumber(*table, 5, col), sum, 0.011) << col;
        }
        // Class 1 has 1.5 leaving trees of 8 cm. Their basal area is 1.5 * 0.00503 = 0.0075 m²,
        // shown as 0,01; their volume is the stored 0.75.
        EXPECT_EQ(table->cellText(1, 10),
                  gwBezug == stockReference::BasalArea ? QStringLiteral(" 0,01") : QStringLiteral(" 0,75"));
    }
}

// A number cell is rounded by its column's pattern and written as the user reads numbers: a blank before
// a number that is not negative, the locale's decimal separator with a zero before it.
TEST_F(TableWindow, NumberCellsAreWrittenInTheLocalesForm)
{
    species({4});
    ldbNTZ &h = plans(1, 1);
    struct Case
    {
        double value;
        const char *german;
        const char *c;
    };
    // Covers a fraction, a negative number, zero, a negative number that rounds to 0 and so must
    // lose its sign, and a fraction without end that is cut to two decimals.
    const Case cases[] = {{12.5, " 12,5", " 12.5"},
                          {-3.0, "-3", "-3"},
                          {0.0, " 0", " 0"},
                          {-0.001, " 0", " 0"},
                          {1.0 / 3.0, " 0,33", " 0.33"}};
    // The first four values fill the four classes of column 6. The fifth has no class left there
    // and goes into column 3 of class 1.
    for (int k = 1; k <= 4; ++k)
        h.nSNTZ(k) = cases[k - 1].value;
    h.nRBHD(1) = cases[4].value;
    for (const bool german : {true, false}) {
        // A default locale reaches only the QLocale objects created after it is set, so the table
        // is filled again for each of the two.
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        table->NTZTabDatGet(plans);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(table->cellText(k, 6),
                      QString::fromLatin1(german ? cases[k - 1].german : cases[k - 1].c))
                << k;
        EXPECT_EQ(table->cellText(1, 3), QString::fromLatin1(german ? cases[4].german : cases[4].c));
        // The sum is formed from the unrounded values: 12.5 - 3 + 0 - 0.001 = 9.499, which is then
        // shown as 9.5.
        EXPECT_EQ(table->cellText(5, 6), german ? QStringLiteral(" 9,5") : QStringLiteral(" 9.5"));
    }
}

TEST_F(TableWindow, CurveTableIsBlueAndTheHarvestTableKeepsTheColour)
{
    species({2});
    // Makes sure that the blue found afterwards comes from filling the curve table and was not
    // there from loading.
    EXPECT_NE(table->foreColor(), QColor(Qt::blue));
    table->PlwTabDatGet(curves);
    EXPECT_EQ(table->foreColor(), QColor(Qt::blue));
    EXPECT_EQ(table->MSFlexGrid1->palette().color(QPalette::Text), QColor(Qt::blue));
    // The harvest table sets no colour of its own, so the blue of the curve table filled before it
    // stays.
    table->NTZTabDatGet(plans);
    EXPECT_EQ(table->foreColor(), QColor(Qt::blue));
    // Widths and heights are given in twips and compared in pixels. The header row is higher than
    // the rows below it, 300 against 250.
    EXPECT_EQ(table->MSFlexGrid1->columnWidth(0), twipsToPixels(900));
    EXPECT_EQ(table->MSFlexGrid1->columnWidth(5), twipsToPixels(930));
    EXPECT_EQ(table->MSFlexGrid1->rowHeight(0), twipsToPixels(300));
    EXPECT_EQ(table->MSFlexGrid1->rowHeight(3), twipsToPixels(250));
}
