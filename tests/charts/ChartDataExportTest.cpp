// The chart-data text file: line and bar tables against golden files (German locale), the fall-back to
// series blocks, appending, and cancelling the file request.
#include "charts/ChartDataExport.h"

#include "common/SmallDisks.h"
#include "common/TestSupport.h"
#include "foundation/FittedFunctions.h"
#include "foundation/OpenField.h"
#include "foundation/modGrafOlect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Series
{
    QString label;
    int count; // points the series has
    std::vector<xyDat> stored; // what the store holds from point 1 on (may go beyond count)
};

// The line store of the given series, its point dimension the longest stored list.
void setLines(const std::vector<Series> &series)
{
    size_t longest = 0;
    for (const Series &s : series)
        longest = std::max(longest, s.stored.size());
    gbBalken = 0;
    gnKurven = static_cast<std::int16_t>(series.size());
    giPunkte.ReDim(0, gnKurven);
    gsLegende.ReDim(0, gnKurven);
    gGraphDat.ReDim(0, gnKurven, 0, static_cast<int>(longest));
    for (int s = 1; s <= gnKurven; ++s) {
        const Series &in = series[size_t(s - 1)];
        giPunkte(s) = static_cast<std::int16_t>(in.count);
        gsLegende(s) = in.label;
        for (size_t p = 0; p < in.stored.size(); ++p)
            gGraphDat(s, int(p) + 1) = in.stored[p];
    }
}

// Two bar series over x 10, 14, 18, and optionally one line with the same x.
void setBars(bool withLine)
{
    gbBalken = -1;
    gnBalkenReihen1 = 2;
    giBalkenPunkte1.ReDim(0, 2);
    giBalkenPunkte1(1) = giBalkenPunkte1(2) = 3;
    gsBalkenLegende1.ReDim(0, 2);
    gsBalkenLegende1(1) = QStringLiteral("Bestand");
    gsBalkenLegende1(2) = QStringLiteral("Nutzung");
    gGraphDat2.ReDim(0, 2, 0, 3);
    const double bars[2][3] = {{1, 2, 3}, {0.5, 0, 1}};
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 3; ++p)
            gGraphDat2(s, p) = {6.0 + 4 * p, bars[s - 1][p - 1]};
    gnBalkenReihen2 = withLine ? 1 : 0;
    if (withLine) {
        giBalkenPunkte2.ReDim(0, 1);
        giBalkenPunkte2(1) = 3;
        gsBalkenLegende2.ReDim(0, 1);
        gsBalkenLegende2(1) = QStringLiteral("Kurve");
        gGraphDat3.ReDim(0, 1, 0, 3);
        for (int p = 1; p <= 3; ++p)
            gGraphDat3(1, p) = {6.0 + 4 * p, 10.0 - p};
    }
}

std::vector<xyDat> points(const std::vector<double> &x, const std::vector<double> &y)
{
    std::vector<xyDat> out;
    for (size_t i = 0; i < x.size(); ++i)
        out.push_back({x[i], y[i]});
    return out;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ChartDataExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gGraphikTitel = QStringLiteral("Titel");
    }
    QString path() const { return dir.filePath(QStringLiteral("grafik.txt")); }
    void exportTo(const QString &file)
    {
        scriptedDialogs().answerSaveFile(file);
        exportChartData();
    }

    QTemporaryDir dir;
};

TEST_F(ChartDataExport, TablesMatchTheGoldenFiles)
{
    const std::vector<double> x5 = {10, 14, 18, 22, 26};
    struct Case
    {
        const char *golden;
        std::function<void()> set;
    };
    const std::vector<Case> cases = {
        {"lines_equal_x.txt",
         [&] {
             setLines(
                 {{"Fi", 5, points(x5, {1.5, 2, 0, 4.25, 5})}, {"Ta", 5, points(x5, {10, 20, 30, 40, 50})}});
         }},
        // The shorter series holds 0 beyond its count: rows 1 to 3, then the series blocks, where points
        // with y 0 are left out and a negative value keeps its sign in place of the blank.
        {"lines_five_and_three.txt",
         [&] {
             setLines(
                 {{"Fi", 5, points(x5, {1, 2, 3, 4, 5})}, {"Ta", 3, points({10, 14, 18}, {7, 0, -2.5})}});
         }},
        // Every y of the first series is 0: its block is its label and an empty line.
        {"lines_first_all_zero.txt",
         [&] {
             setLines({{"Fi", 3, points({10, 14, 18}, {0, 0, 0})}, {"Ta", 5, points(x5, {1, 2, 3, 4, 5})}});
         }},
        // The first series is shorter but the store keeps the longest series' x for it: the later row
        // has an empty x cell.
        {"lines_first_shorter_x_kept.txt",
         [&] {
             setLines(
                 {{"Fi", 2, points({10, 14, 18}, {1, 2, 99})}, {"Ta", 3, points({10, 14, 18}, {4, 5, 6})}});
         }},
        {"bars.txt", [] { setBars(false); }},
        {"bars_with_line.txt", [] { setBars(true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        resetChartData();
        c.set();
        const QString file = dir.filePath(QString::fromLatin1(c.golden));
        exportTo(file);
        EXPECT_EQ(bytesOf(file),
                  bytesOf(testFixture(QStringLiteral("chartexport/") + QString::fromLatin1(c.golden))));
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
}

TEST_F(ChartDataExport, SecondExportIsAppendedUnasked)
{
    setBars(false);
    exportTo(path());
    exportTo(path());
    const QByteArray once = bytesOf(testFixture(QStringLiteral("chartexport/bars.txt")));
    EXPECT_EQ(bytesOf(path()), once + once);
    ASSERT_EQ(scriptedDialogs().fileDialogs().size(), 2u);
    const auto &call = scriptedDialogs().fileDialogs()[0];
    EXPECT_TRUE(call.save);
    EXPECT_FALSE(call.request.overwritePrompt);
    EXPECT_EQ(call.request.title, "Speichere aktuelle Grafikdaten");
    EXPECT_EQ(call.request.filter, "txt Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(call.request.initialFolder, QDir::tempPath());
    EXPECT_EQ(call.request.defaultExtension, ".txt");
}

TEST_F(ChartDataExport, CancelWritesNothingQuietlyAndAnEmptyStoreOnlyTheHeading)
{
    setBars(false);
    exportTo(QString());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(scriptedDialogs().errors().empty());

    resetChartData();
    exportTo(path());
    EXPECT_EQ(bytesOf(path()), "Titel\r\n \r\nx: y: \r\n\r\n\r\n");
}

// A file that cannot be written is said plainly, naming it and the cause, never in the error window; the
// chosen file keeps its content and nothing else is left.
TEST_F(ChartDataExport, SaveFailuresAreToldPlainlyAndTheFileStaysAsItWas)
{
    setBars(false);
    FullDisk disk;
    const QString earlier = disk.file(QStringLiteral("grafik.txt"));
    ASSERT_TRUE(writeEarlierFile(earlier, "alte Daten\r\n"));
    disk.fill();
    ReadOnlyFolder readOnly;
    const std::vector<FailingPlace> places
        = failingPlaces(disk, readOnly,
                        {{"missing folder", dir.filePath(QStringLiteral("fehlt")),
                          QStringLiteral("Der Ordner ist nicht vorhanden")}});
    for (const FailingPlace &place : places) {
        SCOPED_TRACE(place.name);
        const QStringList before = filesIn(place.folder);
        const QString path = QDir(place.folder).filePath(QStringLiteral("grafik.txt"));
        scriptedDialogs().answerMsgBox();
        exportTo(path);
        ASSERT_FALSE(scriptedDialogs().msgBoxes().empty());
        EXPECT_EQ(scriptedDialogs().msgBoxes().back().prompt,
                  QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: %2.").arg(path, place.cause));
        EXPECT_EQ(filesIn(place.folder), before);
    }
    EXPECT_TRUE(scriptedDialogs().errors().empty());
    EXPECT_EQ(bytesOf(earlier), "alte Daten\r\n");
}
