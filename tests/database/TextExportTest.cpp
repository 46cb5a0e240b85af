// The text report of the results on screen, compared byte for byte with golden files (German
// locale: decimal comma, Windows-1252, CR LF).
#include "common/TestSupport.h"

#include "common/GlobalState.h"
#include "database/ModdbManagResults.h"
#include "foundation/CurveChoices.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/PlanRecords.h"
#include "foundation/RunChoices.h"
#include "foundation/SharedChoices.h"
#include "foundation/StructureChoices.h"
#include "foundation/modGrafOlect.h"
#include "platform/VbTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads without text translation, so CR LF stays as written. An unreadable file gives a marker
// with its path instead of nothing: some tests expect an empty report, and a missing file must not
// pass for one.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing ") + path.toUtf8() + '>';
    return f.readAll();
}

// The first line of a golden file, with its line end.
QByteArray headingOf(const QString &golden)
{
    // The golden file needs at least one CR LF; the 2 keeps that line end in the result.
    const QByteArray bytes = readBytes(testFixture(golden));
    return bytes.left(bytes.indexOf("\r\n") + 2);
}

// The captions of the structure parameters the views below show, as the structure analysis leaves them:
// the unit's parenthesis open, for the chart to close.
void setParameterCaptions()
{
    const QStringList captions = {QStringLiteral("Baumzahl (N"),
                                  QStringLiteral("Grundfläche (m²"),
                                  QStringLiteral("Kum. Grundfläche (m²"),
                                  QStringLiteral("Höhen (m"),
                                  QStringLiteral("h/d"),
                                  QStringLiteral("Volumen (m³")};
    // The captions count from 1, so the list's entry i goes to i + 1 and slot 0 stays empty.
    gBPText1.ReDim(0, std::int16_t(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
        gBPText1(i + 1) = captions[i];
}

// Chooses a view and parameter of the structure analysis and dimensions the chart arrays. Call it
// before filling in any points, since ReDim discards what the arrays held; points a case does not
// set are then 0.
void setStructureView(structureView::View view, structureParameter::Parameter bpid, std::int16_t series,
                      std::int16_t points)
{
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    // The curve table runs under the same planning mode, so this flag is what separates the chart
    // views from it.
    gProgSet.bPlwKurve = vbFalse;
    gAnalyseWahl.BSAIndex = view;
    gAnalyseWahl.BPID = bpid;
    gnGraphReihen = series;
    gnGraphPunkte = points;
    gGraphDat.ReDim(0, series, 0, points);
    gGraphDat2.ReDim(0, series, 0, points);
    // The third array has a single series, whatever the number of series in the other two.
    gGraphDat3.ReDim(0, 1, 0, points);
    setParameterCaptions();
}

// A stale line chart that the bar views must not write.
void fillStaleLines()
{
    // Needs the counts and bounds that setStructureView has set. A 77 in a report would show that
    // it took its values from the wrong array.
    for (int s = 1; s <= gnGraphReihen; ++s)
        for (int p = 1; p <= gnGraphPunkte; ++p)
            gGraphDat(s, p) = {77.0, 77.0};
}

// Two surveys, two species and three classes with the mid diameters 6, 10 and 14 cm, shared by
// both tables below.
void setField()
{
    gBestand.nAufn = 2;
    gBestand.AufnDatum(1) = Date::fromYmd(1998, 6, 1);
    gBestand.AufnDatum(2) = Date::fromYmd(2003, 10, 12);
    gBestand.nBArt = 2;
    gBestand.KeyBArt(1) = QStringLiteral("Fi");
    gBestand.KeyBArt(2) = QStringLiteral("Ta");
    gBestand.nStuf = 3;
    gBestand.StufBreite = 4;
    for (int k = 1; k <= 3; ++k)
        gBestand.mBHD(k) = 6 + 4 * (k - 1);
}

// Fills the curve records by survey and species. Survey 2 of the second species gets no row, so
// its class count stays 0 and it adds no line to the report.
void setCurveTable()
{
    setField();
    gProgSet.KeyiModell = planningMode::StructureAnalysis;
    gProgSet.bPlwKurve = vbTrue;
    gPlwTabDat.ReDim(0, 2, 0, 2);
    struct Row
    {
        int a, s, k;
        double nRBHD, nPlwk, nNb, vRBHD, vPlwk;
    };
    const Row rows[] = {
        {1, 1, 1, 120, 118.456, 3.4, 0, 0},
        {1, 1, 2, 0, 0.004, 0, 0, 0},
        {1, 2, 1, 50, 49.5, 0, 0, 0},
        {2, 1, 1, 300, 310.2, 12.6, 45.678, 0.456},
        {2, 1, 2, 1500, 1480.254, 0, 1234.5678, 0},
    };
    for (const Row &r : rows) {
        ldbPlw &rec = gPlwTabDat(r.a, r.s);
        rec.KeyBArt = gBestand.KeyBArt(r.s);
        rec.AufnahmeJahr = gBestand.AufnDatum(r.a);
        // The class count grows to the highest class seen: the first record ends with 2, the one
        // of the second species with 1. The max is taken as int because the two operands have
        // different types.
        rec.nStuf = static_cast<std::int16_t>(std::max<int>(rec.nStuf, r.k));
        rec.mBHD(r.k) = 99; // the report takes the field's class diameters
        rec.nRBHD(r.k) = r.nRBHD;
        rec.nPlwk(r.k) = r.nPlwk;
        rec.nNb(r.k) = r.nNb;
        rec.vRBHD(r.k) = r.vRBHD;
        rec.vPlwk(r.k) = r.vPlwk;
    }
}

// Fills the plan records by planning period and species. The five rows give five report lines,
// including the one with zeros throughout; combinations without a row here keep the class count 0
// and give none.
void setHarvestTable()
{
    setField();
    gProgSet.KeyiModell = planningMode::HarvestPlanning;
    gPlanParameter.nPrognose = 3;
    gNTZTabDat.ReDim(0, 3, 0, 2);
    struct Row
    {
        int p, s, k;
        double nRBHD, nPBHD, nPlwk, nSNTZ, vRBHD, vPBHD, vPlwk, vSNTZ;
    };
    const Row rows[] = {
        {1, 1, 1, 120.4, 118.456, 100, 0.25, 12.3456, 0.123, 10, 0},
        {1, 1, 2, 80, 79.994, 70.5, 12.25, 80, 1.5, 7.05, 1234.5},
        {1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 1, 1, 110, 109, 100, 3, 11, 10.9, 10, 0.3},
        {3, 2, 1, 55.5, 54.321, 50, 1, 5.55, 5.4321, 5, 0.1},
    };
    for (const Row &r : rows) {
        ldbNTZ &rec = gNTZTabDat(r.p, r.s);
        rec.KeyBArt = gBestand.KeyBArt(r.s);
        rec.nStuf = static_cast<std::int16_t>(std::max<int>(rec.nStuf, r.k));
        rec.nRBHD(r.k) = r.nRBHD;
        rec.nPBHD(r.k) = r.nPBHD;
        rec.nPlwk(r.k) = r.nPlwk;
        rec.nSNTZ(r.k) = r.nSNTZ;
        rec.vRBHD(r.k) = r.vRBHD;
        rec.vPBHD(r.k) = r.vPBHD;
        rec.vPlwk(r.k) = r.vPlwk;
        rec.vSNTZ(r.k) = r.vSNTZ;
    }
}

// The framework builds a new fixture for each test, so each starts with its own folder and no
// report in it.
class TextExportTest : public ::testing::Test
{
protected:
    QString reportPath() const { return folder.file(QStringLiteral("bericht.txt")); }

    TempProgramFolder folder;
};

} // namespace

TEST_F(TextExportTest, LayoutsMatchTheGoldenFiles)
{
    struct Case
    {
        const char *golden;
        std::function<void()> setUp;
        // With 2 the tables list all surveys or planning periods. The cases that pass 1 also set
        // the index of the current survey or period, which then selects the records.
        std::int16_t slAufn = 2;
    };
    const std::vector<Case> cases = {
        {"view1_strength_classes.txt",
         [] {
             // Calendar years are the x values here, with one series for each strength class.
             setStructureView(structureView::CalendarYear, structureParameter::TreeCount, 3, 2);
             gAnalyseWahl.dStufArt = classGrouping::StrengthClasses;
             gGraphDat(1, 1) = {1998, 120.4};
             gGraphDat(2, 1) = {1998, 80};
             gGraphDat(3, 1) = {0, 0};
             gGraphDat(1, 2) = {2003, 130.5};
             gGraphDat(2, 2) = {2003, 75.49};
             gGraphDat(3, 2) = {2003, 12};
         }},
        {"view1_class_group.txt",
         [] {
             setStructureView(structureView::CalendarYear, structureParameter::BasalArea, 1, 3);
             gAnalyseWahl.dStufArt = classGrouping::ClassGroup;
             gsLegende.ReDim(0, 1);
             gsLegende(1) = QStringLiteral("BHD ( 10 - 20 )");
             gGraphDat(1, 1) = {1998, 12.344};
             gGraphDat(1, 2) = {2003, 7.5};
         }},
        {"view2_trees.txt",
         [] {
             setStructureView(structureView::Diameter, structureParameter::TreeCount, 3, 2);
             // The bars come from gGraphDat2, for tree counts together with gGraphDat3; the line
             // array is filled only to prove that it is ignored.
             fillStaleLines();
             gGraphDat2(1, 1) = {6, 120.4};
             gGraphDat2(2, 1) = {6, 3.2};
             gGraphDat3(1, 1) = {6, 118.7};
             gGraphDat2(1, 2) = {10, 80.6};
             gGraphDat2(2, 2) = {10, 0};
             gGraphDat3(1, 2) = {10, 82.2};
         }},
        {"view2_basal_area.txt",
         [] {
             setStructureView(structureView::Diameter, structureParameter::BasalArea, 2, 2);
             fillStaleLines();
             gGraphDat2(1, 1) = {6, 1.234};
             gGraphDat2(2, 1) = {6, 0.5};
             gGraphDat2(1, 2) = {10, 0.25};
         }},
        {"view2_heights.txt",
         [] {
             // Heights are drawn as points, so this diameter view reads gGraphDat. The two series
             // have different diameters at the same index, and some points have a 0 in one
             // coordinate.
             setStructureView(structureView::Diameter, structureParameter::Height, 2, 3);
             gGraphDat(1, 1) = {26, 23.456};
             gGraphDat(1, 2) = {0, 5};
             gGraphDat(1, 3) = {30, 0};
             gGraphDat(2, 1) = {22, 18.1};
             gGraphDat(2, 2) = {26, 21.999};
         }},
        {"view2_volume.txt",
         [] {
             setStructureView(structureView::Diameter, structureParameter::Volume, 2, 2);
             fillStaleLines();
             gGraphDat2(1, 1) = {6, 1234.567};
             gGraphDat2(2, 1) = {6, 0};
             gGraphDat2(1, 2) = {10, 2.5};
             gGraphDat2(2, 2) = {10, 0.126};
         }},
        {"view2_cumulated.txt",
         [] {
             // The second point is left out and so stays at the zeros from ReDim, between two
             // points that are set.
             setStructureView(structureView::Diameter, structureParameter::CumulativeBasalArea, 1, 3);
             gGraphDat(1, 1) = {6, 0.5};
             gGraphDat(1, 3) = {14, 12.3};
         }},
        {"view3.txt",
         [] {
             setStructureView(structureView::Interrelation, structureParameter::TreeCount, 2, 3);
             gsXTitel = QStringLiteral("Durchmesser (cm)");
             gsYTitel = QStringLiteral("Grundfläche (m²/ha)");
             gWBFunktion.coef(1) = 1.5;
             gWBFunktion.coef(2) = 2;
             gWBFunktion.coef(3) = -0.1;
             gGraphDat(1, 1) = {10, 40.12344};
             gGraphDat(1, 2) = {0, 5};
             gGraphDat(1, 3) = {20.5, 80.5};
             gGraphDat(2, 1) = {10, 55}; // the fitted line itself is not written
         }},
        {"view4.txt",
         [] {
             setStructureView(structureView::Homogeneity, structureParameter::TreeCount, 2, 3);
             gGraphDat(1, 1) = {0, 0};
             gGraphDat(1, 2) = {40, 25.5};
             gGraphDat(1, 3) = {100, 100};
             for (int p = 1; p <= 3; ++p)
                 gGraphDat(2, p) = {gGraphDat(1, p).x, gGraphDat(1, p).x};
         }},
        {"curve_table.txt",
         [] {
             setCurveTable();
             gPlanParameter.gwBezug = stockReference::BasalArea;
             gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
         }},
        {"curve_table_volume_current.txt",
         [] {
             setCurveTable();
             gPlanParameter.gwBezug = stockReference::Volume;
             gPlanParameter.iPlwVergleich = comparisonSeries::LeavingTrees;
             giAufnAktuell = 2;
         },
         1},
        {"harvest_table.txt", [] { setHarvestTable(); }},
        {"harvest_table_current.txt",
         [] {
             setHarvestTable();
             giPrognAktuell = 2;
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        // Each case starts from cleared globals, so none can pass on arrays or choices left by the
        // one before.
        resetGlobalState();
        c.setUp();
        // An existing file of that name is replaced.
        QFile old(reportPath());
        // The old content is long on purpose: if a shorter report were written over it without
        // cutting the file, a tail of x would remain and the comparison would fail.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
        old.close();

        EXPECT_TRUE(TextExport(reportPath(), c.slAufn));
        const QByteArray expected
            = readBytes(testFixture(QStringLiteral("report/") + QString::fromLatin1(c.golden)));
        const QByteArray actual = readBytes(reportPath());
        EXPECT_EQ(actual, expected) << "written:\n"
                                    << actual.toStdString() << "\nexpected:\n"
                                    << expected.toStdString();
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

// The tables name a class as the stand tables store it: its mid diameter to the whole centimetre, a half
// to the even one. The mid diameters 8,5 and 10,5 cm are the classes 8 and 10 (not 9 and 11, as a half
// taken away from zero would give).
TEST_F(TextExportTest, TheTablesNameEachClassAsTheStandTablesStoreIt)
{
    // The same class grid is put under both tables; the expected names follow from the rows of the
    // two set-up functions, which restart at class 1 for each new record.
    const struct
    {
        const char *table;
        std::function<void()> setUp;
        QStringList names; // the rows' third item, in the order of the rows
    } cases[] = {
        {"curve", setCurveTable, {"8", "10", "8", "8", "10"}},
        {"harvest", setHarvestTable, {"8", "10", "8", "8", "8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        resetGlobalState();
        c.setUp();
        // The grid is changed only after the set-up, because that calls setField and would put the
        // 4 cm classes back.
        gBestand.StufBreite = 2;
        for (int k = 1; k <= 3; ++k)
            gBestand.mBHD(k) = 8.5 + 2.0 * (k - 1);
        ASSERT_TRUE(TextExport(reportPath(), 2));
        QStringList names;
        // The first line is the heading. Columns are padded with blanks, so empty parts are
        // dropped. The piece after the last line end has no items and is passed over by the size
        // check.
        for (const QByteArray &line : readBytes(reportPath()).split('\n').mid(1)) {
            const QStringList items = QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
            if (items.size() > 2)
                names << items.at(2);
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(TextExportTest, OtherModelsAndMissingRecordsWriteNoRows)
{
    // A set-up and the exact content it must leave in the file: nothing at all, or the heading
    // alone.
    struct Case
    {
        const char *what;
        std::function<void()> setUp;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"no model",
         [] {
             // The harvest records are filled in first, so the planning mode alone keeps them out
             // of the report.
             setHarvestTable();
             gProgSet.KeyiModell = planningMode::None;
         },
         QByteArray()},
        {"unknown view", [] { setStructureView(structureView::Curve, structureParameter::TreeCount, 2, 2); },
         QByteArray()},
        {"no curve records",
         [] {
             setCurveTable();
             gPlanParameter.gwBezug = stockReference::BasalArea;
             gPlanParameter.iPlwVergleich = comparisonSeries::SecondarySpecies;
             // Erase takes away the array's bounds, so reading a record would be out of range. The
             // export has to notice this and stop after the heading.
             gPlwTabDat.Erase();
         },
         headingOf(QStringLiteral("report/curve_table.txt"))},
        {"no plan records",
         [] {
             setHarvestTable();
             gNTZTabDat.Erase();
         },
         headingOf(QStringLiteral("report/harvest_table.txt"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        resetGlobalState();
        c.setUp();
        QFile old(reportPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alter Inhalt\r\n");
        old.close();
        // Having nothing to write counts as success, and the file is still replaced: its old
        // content must be gone.
        EXPECT_TRUE(TextExport(reportPath(), 2));
        EXPECT_EQ(readBytes(reportPath()), c.expected);
    }
}

// A file that cannot be written is the user's to mend: a plain message names the file and the cause, never
// the error window, and the report counts as not written.
TEST_F(TextExportTest, AReportThatCannotBeWrittenIsToldPlainlyAndFails)
{
    // The data is complete, so the path is the only thing that can fail.
    setHarvestTable();
    struct Case
    {
        QString path;
        QString cause;
    };
    // Two different causes: the folder of the file is absent, or the path itself names an existing
    // folder. The message has to tell them apart.
    const Case cases[] = {
        {folder.file(QStringLiteral("fehlt/bericht.txt")), QStringLiteral("Der Ordner ist nicht vorhanden")},
        {folder.path(), QStringLiteral("Unter diesem Namen liegt ein Ordner")},
    };
    for (const Case &c : cases) {
        scriptedDialogs().answerMsgBox();
        EXPECT_FALSE(TextExport(c.path, 2)) << c.path.toStdString();
        ASSERT_FALSE(scriptedDialogs().msgBoxes().empty());
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
                  QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2.").arg(c.path, c.cause));
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().buttons, vbOKOnly | vbExclamation);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    // The export must not create the absent folder as a side effect.
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("fehlt"))).exists());
}

// An error in the middle goes to the error window. Leaving there keeps no report: a report cut short is
// none, and an earlier file of the name stays whole. Going on writes the rest and the report is kept, but
// counts as not written whole.
TEST_F(TextExportTest, AnErrorInTheMiddleKeepsNoReportWhenLeftAndTheRestWhenGoneOn)
{
    // The class grid has 40 entries: a record claiming 41 classes fails at its last line.
    setHarvestTable();
    // Period 3 of the second species is the last record with classes, so all other rows are out
    // before the error. This position also matters below, where the file must begin with the
    // complete golden report.
    gNTZTabDat(3, 2).nStuf = 41;
    QFile old(reportPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alter Bericht\r\n");
    old.close();
    scriptedDialogs().answerError(Trap::Leave);
    EXPECT_FALSE(TextExport(reportPath(), 2));
    ASSERT_EQ(scriptedDialogs().errors().size(), 1u);
    EXPECT_EQ(scriptedDialogs().errors()[0].number, vbErr::SubscriptOutOfRange);
    // The new report may take the place of the old file only once it is complete.
    EXPECT_EQ(readBytes(reportPath()), "alter Bericht\r\n");
    // Hidden files are listed too, so a half-written working file left beside the report would be
    // found.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("bericht")),
              QStringList {QFileInfo(reportPath()).fileName()});

    scriptedDialogs().answerError(Trap::Next);
    EXPECT_FALSE(TextExport(reportPath(), 2));
    const QByteArray written = readBytes(reportPath());
    EXPECT_TRUE(written.startsWith(readBytes(testFixture(QStringLiteral("report/harvest_table.txt")))));
    // The golden part has a heading and five rows, 6 lines. The last record then adds its classes
    // 2 to 40, another 39 lines, and class 41 has none, which makes 45.
    EXPECT_EQ(written.count("\r\n"), 6 + 39);
}
