/*
 * Saves a chart to a file, loads it back and compares, then goes through the ways either step can
 * be refused or cancelled. A test chart window registers itself, which gives GraphikSpeichern and
 * GraphikLaden a record to read and replace. Dialog answers are queued before the call that asks
 * for them; afterwards the record, the redraw count and the recorded dialogs are checked. The
 * content tests skip the dialogs and hand JSON directly to chartFromJson.
 */
#include "charts/ChartFiles.h"
#include "charts/ChartSetup.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/modGrafOlect.h"
#include "foundation/modOCcolor.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Registers itself as the chart window for its own lifetime. Clearing the registration on
// destruction matters: the pointer would otherwise dangle, and the last test needs a state without
// a window.
class FakeChartWindow final : public ChartWindowChart
{
public:
    FakeChartWindow() { setChartWindowChart(this); }
    ~FakeChartWindow() override { setChartWindowChart(nullptr); }
    ChartRecord &chart() override { return chartRecord; }
    // Counts calls instead of drawing, so a test can tell one reload from none.
    void chartReplaced() override { ++redraws; }

    ChartRecord chartRecord;
    int redraws = 0;
};

// A bar chart as the set-up writes it, filled, with a hole, a label and awkward numbers.
ChartRecord richChart()
{
    ModOCcolorSet(gOCFarbe);
    gbBalken = -1;
    gnBalkenReihen1 = 2;
    gnBalkenReihen2 = 1;
    // Dimensioned from 0, but series are counted from 1; element 0 stays unused here.
    giBalkenPunkte1.ReDim(0, 2);
    giBalkenPunkte1(1) = giBalkenPunkte1(2) = 3;
    gsBalkenLegende1.ReDim(0, 2);
    gsBalkenLegende1(1) = QStringLiteral("Verbleibender Bestand");
    gsBalkenLegende1(2) = QStringLiteral("Ausscheidender Bestand");
    giBalkenPunkte2.ReDim(0, 1);
    giBalkenPunkte2(1) = 3;
    gsBalkenLegende2.ReDim(0, 1);
    gsBalkenLegende2(1) = QStringLiteral("Berechnet (Weibull)");
    gProgSet.BHDk = 4;
    // Gives the diameters 12, 16.5 and 20; the uneven middle class puts a fraction among the whole
    // numbers.
    for (int k = 1; k <= 3; ++k)
        gBestand.mBHD(k) = 8 + 4 * k + (k == 2 ? 0.5 : 0);
    gXMin = 12;
    gXMax = 20;
    gYMin = 0;
    // As a double this is 0.30000000000000004, so writing too few digits would break the
    // comparison after loading.
    gYMax = 0.1 + 0.2;
    gGraphikTitel = QStringLiteral("Baumzahl über BHD -- Demo -- 2005");
    ChartRecord chart;
    // Must follow the globals above and precede the loop below: the set-up gives the groups the
    // series and points, and writing to a point that does not exist raises error 9.
    SetupBarChart(chart);
    for (int p = 1; p <= 3; ++p) {
        chart.group(1).data.setX(1, p, gBestand.mBHD(p));
        // Yields 1/3, 2/3 and 1. The first appears in the JSON as 0.3333333333333333, which the
        // refusal test searches for.
        chart.group(1).data.setY(1, p, 1.0 / 3.0 * p);
        if (p != 2)
            chart.group(1).data.setY(2, p, 1e-300 * p); // point 2 stays a hole
        chart.group(2).data.setX(1, p, gBestand.mBHD(p));
    }
    TitelBeschriften(chart, true, true);
    FinalizeChart(chart);
    // JSON has no number for infinity, so both signs check that the file format carries them in
    // some other way.
    chart.axisY2.factor = std::numeric_limits<double>::infinity();
    chart.axisX.grid.spacing = -std::numeric_limits<double>::infinity();
    // The last font value is left unset, so an absent value has to survive the file as well.
    chart.labels.push_back(
        {1, 16.5, 0.2, 3, QStringLiteral("117"), {QStringLiteral("Arial"), 10.0, true, std::nullopt}});
    chart.batched = true;
    return chart;
}

// GoogleTest builds a new fixture for each test, so the folder starts empty and the redraw count
// at 0.
class ChartFilesTest : public ::testing::Test
{
protected:
    // Only forms the path; nothing is created.
    QString file(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    FakeChartWindow window;
};

TEST_F(ChartFilesTest, SaveThenLoadGivesTheSameChart)
{
    window.chartRecord = richChart();
    // Copied before saving, so a save that altered the shown record would also be noticed.
    const ChartRecord saved = window.chartRecord;
    scriptedDialogs().answerSaveFile(file(QStringLiteral("plan.oc2")));
    GraphikSpeichern();
    // Emptied so that the equality below can only come from the loaded file.
    window.chartRecord = ChartRecord {};
    scriptedDialogs().answerOpenFile(file(QStringLiteral("plan.oc2")));
    GraphikLaden();
    EXPECT_EQ(window.chartRecord, saved);
    // The single redraw belongs to loading; saving leaves the window alone.
    EXPECT_EQ(window.redraws, 1);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());

    ASSERT_EQ(scriptedDialogs().fileDialogs().size(), 2u);
    FileDialogRequest expected;
    expected.title = QStringLiteral("Speichere aktuelle 2D Grafik");
    expected.filter = QStringLiteral("oc2 Files (*.oc2)|*.oc2|All Files (*.*)|*.*");
    expected.initialName = QStringLiteral("*.oc2");
    expected.initialFolder = QDir::tempPath();
    expected.defaultExtension = QStringLiteral(".oc2");
    expected.overwritePrompt = true;
    EXPECT_TRUE(scriptedDialogs().fileDialogs()[0].save);
    EXPECT_EQ(scriptedDialogs().fileDialogs()[0].request, expected);
    // Only the title differs between the two requests; the load request carries the same start
    // name, extension and overwrite setting as the save request.
    expected.title = QStringLiteral("Lade vorhandene Olectra-2D Grafik");
    EXPECT_FALSE(scriptedDialogs().fileDialogs()[1].save);
    EXPECT_EQ(scriptedDialogs().fileDialogs()[1].request, expected);
    EXPECT_EQ(callTrace().filter("[modGrafOlect] Public Sub GraphikSpeichern()").size(), 1);
    EXPECT_EQ(callTrace().filter("[modGrafOlect] Public Sub GraphikLaden()").size(), 1);
}

TEST_F(ChartFilesTest, CancelDoesNothing)
{
    window.chartRecord = richChart();
    const ChartRecord shown = window.chartRecord;
    // An empty path is how the scripted dialog reports a cancel.
    scriptedDialogs().answerSaveFile(QString());
    GraphikSpeichern();
    scriptedDialogs().answerOpenFile(QString());
    GraphikLaden();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(window.chartRecord, shown);
    EXPECT_EQ(window.redraws, 0);
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(ChartFilesTest, UnwritableFolderGivesTheSaveMessage)
{
    window.chartRecord = richChart();
    // The folder "fehlt" is not created, so the file cannot be opened for writing.
    scriptedDialogs().answerSaveFile(file(QStringLiteral("fehlt/plan.oc2")));
    scriptedDialogs().answerMsgBox(vbOK);
    GraphikSpeichern();
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt,
              QStringLiteral("Grafik konnte nicht gespeichert werden !"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbOKOnly + vbExclamation);
    // The failure is told in the message box alone and does not reach the error window.
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(ChartFilesTest, FileThatIsNoChartGivesTheLoadMessageAndKeepsTheChart)
{
    window.chartRecord = richChart();
    const ChartRecord shown = window.chartRecord;
    QFile text(file(QStringLiteral("notiz.oc2")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Baumzahl\t120\r\n");
    text.close();
    // Two different failures, an existing file with foreign content and a file that does not
    // exist, must end in the same message.
    for (const QString &path : {text.fileName(), file(QStringLiteral("fehlt.oc2"))}) {
        scriptedDialogs().answerOpenFile(path);
        scriptedDialogs().answerMsgBox(vbOK);
        GraphikLaden();
    }
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 2u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral("Grafik konnte nicht geladen werden !"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[1].buttons, vbOKOnly + vbExclamation);
    // A failed load must leave the record whole, not half replaced, and must not redraw.
    EXPECT_EQ(window.chartRecord, shown);
    EXPECT_EQ(window.redraws, 0);
}

TEST(ChartFileContent, RefusesWhatIsNoChartOfThisProgram)
{
    const ChartRecord good = richChart();
    // Rewritten without white space so that the edits below can search for exact pieces of text.
    const QByteArray json = QJsonDocument::fromJson(chartToJson(good)).toJson(QJsonDocument::Compact);
    // Shows that the compact form itself is accepted; a refusal below is then due to the edit.
    ASSERT_EQ(chartFromJson(json), good);
    // Replaces each occurrence of the text. A pattern that is not found is reported by name, since
    // the unedited text would be accepted as a chart.
    auto edited = [&](const char *from, const char *to) {
        QByteArray copy = json;
        EXPECT_TRUE(copy.contains(from)) << from;
        return copy.replace(from, to);
    };
    // Each edited case stays well-formed JSON and breaks one expectation. In the last one "axes"
    // becomes an empty list, and the former object moves under the key "x" so that the braces
    // still match.
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", "Baumzahl\t120"},
        {"other JSON", "{\"format\": \"anders\", \"version\": 1}"},
        {"later version", edited("\"version\":1", "\"version\":2")},
        {"point not a pair", edited("[12,0.3333333333333333]", "[12]")},
        {"colour as text", edited("\"lineColor\":65280", "\"lineColor\":\"gr\u00fcn\"")},
        {"negative colour", edited("\"lineColor\":65280", "\"lineColor\":-1")},
        {"fractional code", edited("\"chartType\":2,", "\"chartType\":2.5,")},
        {"legend label not a text", edited("\"Verbleibender Bestand\"", "17")},
        {"axes not an object", edited("\"axes\":{", "\"axes\":[],\"x\":{")},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(chartFromJson(c.content, &why).has_value()) << c.name;
        // A refusal without a reason would leave the caller nothing to report.
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
}

TEST(ChartFileContent, WithoutAChartWindowNothingIsAsked)
{
    // The scripted service fails the test on any dialog.
    GraphikSpeichern();
    // No fixture is used here, so no chart window is registered and both calls have to return
    // before asking for a file.
    GraphikLaden();
    EXPECT_TRUE(scriptedDialogs().fileDialogs().empty());
}

} // namespace
