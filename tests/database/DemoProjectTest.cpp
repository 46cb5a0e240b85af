// The demo project made from the real plot files: what the fields hold, that it goes only into a new
// project database, faulty files, and the volume tables.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ModDatManag.h"
#include "platform/Conversions.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

// One demo project for all tests of this file: it is read only here.
class DemoProject : public ::testing::Test
{
protected:
    // Builds the project once, before the first test of the suite, because reading the plot files
    // and filling the tables for each test would repeat the same work. The tests share the result,
    // so none of them may write to it.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(addDemoProjectIfMissing(folder->path(), demoDataFolder()));
    }
    // Deleting the object removes the folder from the disk. The pointer is cleared so that it does
    // not point to a deleted folder if the suite runs again in the same process.
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    // GoogleTest makes a new fixture object for each test, so each test opens its own connection
    // to the shared file.
    void SetUp() override
    {
        project.setDatabasePath(QDir(folder->path()).filePath(dbZEFFileName));
        project.open();
    }

    static QTemporaryDir *folder;
    Connection project {QStringLiteral("ConndbZEF")};
};
// A static member needs this definition outside the class. It stays null until SetUpTestSuite
// makes the folder.
QTemporaryDir *DemoProject::folder = nullptr;

TEST_F(DemoProject, BothFieldsAreListedAsTextImports)
{
    Recordset rs;
    // The join uses both the field and its source number, so a field appears only if its source
    // row exists under the same pair.
    rs.open(QStringLiteral(
                "SELECT Feld.KeyFeld, Feld.VflName, DatQuelle.dQuelletext FROM Feld INNER JOIN DatQuelle"
                " ON Feld.KeyFeld = DatQuelle.KeyFeld AND Feld.dQuelle = DatQuelle.dQuelle"
                " ORDER BY Feld.KeyFeld"),
            project);
    // The reads below need these rows, so a wrong count ends the test here.
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs[u"KeyFeld"].toText(), mixedForestKey);
    EXPECT_EQ(rs[u"dQuelletext"].toText(), QStringLiteral("TXT"));
    EXPECT_EQ(rs[u"VflName"].toText(), QStringLiteral("Demo"));
    rs.moveNext();
    EXPECT_EQ(rs[u"KeyFeld"].toText(), selectionForestKey);
    // The two fields belong to one trial plot, so a single row is expected. Yes is stored as -1,
    // the numeric value of True in Visual Basic.
    EXPECT_EQ(scalar(project,
                     QStringLiteral("SELECT COUNT(*) FROM Versuchsflaeche WHERE VflName = 'Demo'"
                                    " AND Aufnahmegruppe = 'AdminTeam' AND SonderVfl = -1")),
              1);
    // Each field needs the three standard collectives. The species rows checked further below are
    // counted per collective.
    for (const QString &key : {mixedForestKey, selectionForestKey})
        EXPECT_EQ(scalar(project,
                         QStringLiteral("SELECT COUNT(*) FROM Kollektiv WHERE KeyFeld = ? AND KeyKollektiv IN"
                                        " ('A_Gesamt', 'A_Z-Baum', 'A_Fuell')"),
                         {key}),
                  3);
}

TEST_F(DemoProject, SurveysTreesCaliperingsAndHeightsOfBothFiles)
{
    Recordset rs;
    rs.open(QStringLiteral(
                "SELECT KeyAufnahme, Feldgroesse FROM Aufnahme WHERE KeyFeld = ? ORDER BY KeyAufnahme"),
            project, {mixedForestKey});
    std::vector<int> years;
    for (; !rs.eof(); rs.moveNext()) {
        // The source files give only a year, so every survey is stored on the same fixed month and
        // day.
        const Date d = rs[u"KeyAufnahme"].toDate();
        EXPECT_EQ(Month(d), demoSurveyMonth);
        EXPECT_EQ(Day(d), demoSurveyDay);
        EXPECT_FLOAT_EQ(rs[u"Feldgroesse"].toFloat(), 0.16761f);
        years.push_back(Year(d));
    }
    // The query sorts by date, so the years must come in rising order and without a repeat.
    EXPECT_EQ(years, (std::vector<int> {1975, 1984, 1995, 2004, 2015}));
    rs.open(QStringLiteral("SELECT KeyAufnahme, Feldgroesse FROM Aufnahme WHERE KeyFeld = ?"), project,
            {selectionForestKey});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs[u"KeyAufnahme"].toDate(), Date::fromYmd(2022, demoSurveyMonth, demoSurveyDay));
    EXPECT_FLOAT_EQ(rs[u"Feldgroesse"].toFloat(), 0.49f);

    // file: trees, rows (tree and survey), harvested trees
    struct Expected
    {
        QString key;
        int trees, caliperings, harvested;
    };
    // The mixed forest has more caliperings than trees because a tree is measured again in later
    // surveys. The selection forest has one survey, so both numbers are 283.
    for (const Expected &e :
         {Expected {mixedForestKey, 132, 306, 58}, Expected {selectionForestKey, 283, 283, 0}}) {
        SCOPED_TRACE(qPrintable(e.key));
        const SqlParams key {e.key};
        EXPECT_EQ(scalar(project, QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ?"), key),
                  e.trees);
        // The source has one diameter per tree, stored as both D1 and D2. Counting only the rows
        // where they agree and expecting all of them checks both things at once.
        EXPECT_EQ(
            scalar(project, QStringLiteral("SELECT COUNT(*) FROM Klupp WHERE KeyFeld = ? AND D1 = D2"), key),
            e.caliperings);
        // Every calipering has its measured height, under the same survey and tree.
        EXPECT_EQ(scalar(project,
                         QStringLiteral("SELECT COUNT(*) FROM Klupp INNER JOIN HoehenNum ON Klupp.KeyFeld ="
                                        " HoehenNum.KeyFeld AND Klupp.KeyAufnahme = HoehenNum.KeyAufnahme AND"
                                        " Klupp.KeyBNr = HoehenNum.KeyBNr WHERE Klupp.KeyFeld = ? AND"
                                        " HoehenNum.HoeheGesamt > 0 AND HoehenNum.HoeheMessart = 'stehend'"),
                         key),
                  e.caliperings);
        // A harvested tree leaves on the day of the last survey that calipered it, and only then.
        EXPECT_EQ(
            scalar(project,
                   QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ? AND AusscheideGrund = '1' AND"
                                  " AusscheideDatum = (SELECT MAX(KeyAufnahme) FROM Klupp WHERE"
                                  " Klupp.KeyFeld = Baum.KeyFeld AND Klupp.KeyBNr = Baum.KeyBNr)"),
                   key),
            e.harvested);
        // Counts the trees with a reason but no date, or a date but no reason. IS NULL gives 0 or
        // 1, so the two sides differ exactly when one of the values is missing.
        EXPECT_EQ(
            scalar(project,
                   QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ? AND (AusscheideGrund IS NULL)"
                                  " <> (AusscheideDatum IS NULL)"),
                   key),
            0);
    }
    // Tree 3 of the mixed forest: spruce of 44.1 cm and 30.89 m in 1975.
    rs.open(
        QStringLiteral("SELECT Baum.Baumart, Klupp.D1, HoehenNum.HoeheGesamt FROM (Baum INNER JOIN Klupp ON"
                       " Baum.KeyFeld = Klupp.KeyFeld AND Baum.KeyBNr = Klupp.KeyBNr) INNER JOIN HoehenNum ON"
                       " Klupp.KeyFeld = HoehenNum.KeyFeld AND Klupp.KeyBNr = HoehenNum.KeyBNr AND"
                       " Klupp.KeyAufnahme = HoehenNum.KeyAufnahme WHERE Baum.KeyFeld = ? AND Baum.KeyBNr = 3"
                       " AND Klupp.KeyAufnahme = DateValue(?)"),
        project, {mixedForestKey, Date::fromYmd(1975, demoSurveyMonth, demoSurveyDay)});
    // Tree and survey together name one calipering with one height, so the join must give a single
    // row.
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs[u"Baumart"].toText(), QStringLiteral("Fi"));
    // Diameters are stored in millimetres, 44.1 cm as 441, while heights stay in metres.
    EXPECT_FLOAT_EQ(rs[u"D1"].toFloat(), 441.0f);
    EXPECT_FLOAT_EQ(rs[u"HoeheGesamt"].toFloat(), 30.89f);
}

// The stand table of a survey counts the trees calipered then, the harvested ones before the
// intervention only; per hectare each class is rounded on its own.
TEST_F(DemoProject, SpruceOf1975CountsTheSourceStemsOnTheDefaultGrid)
{
    // The lower edge of the first class, half a class width below its middle: 6 - 2 = 4 cm.
    const float lower = 6.0f - 4.0f / 2; // default lowest diameter 6 cm, class width 4 cm
    // The largest spruce diameter over all surveys of the field, so the upper limit does not
    // depend on the survey being counted.
    const float upper = float(scalar(
        project,
        QStringLiteral("SELECT MAX(DvDfMax) FROM FlaechenAuswertung WHERE KeyFeld = ? AND KeyBaumart = ?"),
        {mixedForestKey, QStringLiteral("Fi")}));
    const Date survey = Date::fromYmd(1975, demoSurveyMonth, demoSurveyDay);
    Recordset rs;
    rs.open(
        QStringLiteral("SELECT Klupp.D1, Klupp.D2, Baum.AusscheideGrund, Baum.AusscheideDatum FROM Baum INNER"
                       " JOIN Klupp ON Baum.KeyBNr = Klupp.KeyBNr AND Baum.KeyFeld = Klupp.KeyFeld WHERE"
                       " Klupp.KeyFeld = ? AND Baum.Baumart = ? AND Klupp.KeyAufnahme = DateValue(?)"),
        project, {mixedForestKey, QStringLiteral("Fi"), survey});
    std::map<int, int> before, after;
    for (; !rs.eof(); rs.moveNext()) {
        // Halving the sum gives the mean and dividing by 10 turns millimetres into centimetres,
        // together 20: (441 + 441) / 20 = 44.1.
        float d = float((rs[u"D1"].toDouble() + rs[u"D2"].toDouble()) / 20);
        const int k = XKlasse(lower, upper, 4.0f, d);
        ++before[k];
        // The null test comes first, so the reason and the date are read only for a tree that has
        // left. The date is compared with the survey because a tree harvested in a later survey
        // still stands after that of 1975.
        const bool harvested = !rs[u"AusscheideGrund"].isNull() && rs[u"AusscheideGrund"].toText() == u"1"
            && rs[u"AusscheideDatum"].toDate() <= survey;
        if (!harvested)
            ++after[k];
    }
    // Adds up the classes, either as counted or with each class first converted to a hectare and
    // rounded. On 0.16761 ha one tree stands for 5.97, rounded to 6.
    auto total = [](const std::map<int, int> &classes, bool perHectare) {
        int sum = 0;
        for (const auto &[k, n] : classes)
            sum += perHectare ? CInt(n / double(mixedForestArea)) : n;
        return sum;
    };
    EXPECT_EQ(total(before, false), 24);
    EXPECT_EQ(total(after, false), 12);
    // Rounding class by class gives 144. Converting all 24 trees at once would give 143.19 and so
    // 143, which is why the sum cannot be taken first.
    EXPECT_EQ(total(before, true), 144);
    EXPECT_EQ(total(after, true), 72);
}

// FlaechenAuswertung is what the text import's grouped query over Klupp and Baum gives.
TEST_F(DemoProject, DiameterRangesAreThoseTheImportDerives)
{
    // Derives the ranges again from the caliperings. The factor 0.05 halves the sum of the two
    // diameters and turns millimetres into centimetres: 882 * 0.05 = 44.1.
    Recordset expected;
    expected.open(
        QStringLiteral("SELECT Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KollAnspracheA, Baum.Baumart,"
                       " MIN((D1 + D2) * 0.05) AS Dmin, MAX((D1 + D2) * 0.05) AS Dmax FROM Klupp INNER JOIN"
                       " Baum ON Klupp.KeyBNr = Baum.KeyBNr AND Klupp.KeyFeld = Baum.KeyFeld GROUP BY"
                       " Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KollAnspracheA, Baum.Baumart"),
        project);
    Recordset stored;
    stored.open(QStringLiteral("SELECT * FROM FlaechenAuswertung"), project);
    EXPECT_EQ(stored.recordCount(), 22 + 4);
    // With equal counts, and each derived row found exactly once below, the stored table can hold
    // no extra row either.
    ASSERT_EQ(stored.recordCount(), expected.recordCount());
    for (; !expected.eof(); expected.moveNext()) {
        Recordset row;
        row.open(QStringLiteral(
                     "SELECT DvDfMin, DvDfMax FROM FlaechenAuswertung WHERE KeyFeld = ? AND KeyKollektiv = ?"
                     " AND KeyBaumart = ? AND KeyAufnahme = ?"),
                 project,
                 {expected[u"KeyFeld"].toText(), expected[u"KollAnspracheA"].toText(),
                  expected[u"Baumart"].toText(), expected[u"KeyAufnahme"].toDate()});
        ASSERT_EQ(row.recordCount(), 1);
        // The stored value has single precision, so the derived double is narrowed in the same way
        // before the two are compared exactly.
        EXPECT_EQ(row[u"DvDfMin"].toFloat(), float(expected[u"Dmin"].toDouble()));
        EXPECT_EQ(row[u"DvDfMax"].toFloat(), float(expected[u"Dmax"].toDouble()));
    }
    // One species row per species of the trees and standard collective.
    EXPECT_EQ(
        scalar(project, QStringLiteral("SELECT COUNT(*) FROM Baumarten WHERE KeyFeld = ?"), {mixedForestKey}),
        15);
    // Four species in each of the three standard collectives make 12. The mixed forest above has
    // five species and therefore 15.
    EXPECT_EQ(scalar(project,
                     QStringLiteral("SELECT COUNT(*) FROM Baumarten WHERE KeyFeld = ? AND KeyBaumart IN"
                                    " ('Fi', 'Ta', 'Bu', 'sLb')"),
                     {selectionForestKey}),
              12);
}

// Each species of the fields has its table, covering the fields' trees, growing with diameter and height.
TEST_F(DemoProject, VolumeTablesCoverTheFieldsAndGrow)
{
    // The tallest measured tree of both fields. Every table has to reach at least 5 m above it.
    const double tallest = scalar(project, QStringLiteral("SELECT MAX(HoeheGesamt) FROM HoehenNum"));
    // The lowest height of each table: the whole metre from which the function of the species (spruce
    // for the conifers, birch for the broadleaves) grows with height at every diameter.
    const std::pair<const char *, int> tables[]
        = {{"Fi", 3}, {"Ta", 3}, {"Bu", 5}, {"BAh", 5}, {"Es", 5}, {"sLb", 5}};
    for (const auto &[species, lowest] : tables) {
        SCOPED_TRACE(species);
        Recordset rs;
        rs.open(QStringLiteral(
                    "SELECT KeyHoehe, KeyDurchmesser, Volumen FROM Massentafel WHERE KeyBaumart = ? AND"
                    " KeyMataName = ? ORDER BY KeyHoehe, KeyDurchmesser"),
                project, {QString::fromUtf8(species), volumeTableName});
        // A full grid without gaps: 149 diameters from 2 to 150 cm times the heights from the
        // lowest to 70 m. For Fi that is 149 * 68 = 10132 rows, for Bu 149 * 66 = 9834.
        ASSERT_EQ(rs.recordCount(), (150 - 2 + 1) * (70 - lowest + 1));
        // Keyed by height and diameter, so the neighbour one metre higher or one centimetre wider
        // can be looked up directly.
        std::map<std::pair<int, int>, double> cell;
        // The starting values lie outside the range of the tables, so the first row replaces them
        // all.
        int minD = 1000, maxD = 0, minH = 1000, maxH = 0;
        for (; !rs.eof(); rs.moveNext()) {
            const int h = rs[u"KeyHoehe"].toInt32(), d = rs[u"KeyDurchmesser"].toInt32();
            cell[{h, d}] = rs[u"Volumen"].toDouble();
            minD = std::min(minD, d);
            maxD = std::max(maxD, d);
            minH = std::min(minH, h);
            maxH = std::max(maxH, h);
        }
        // 6 cm is the default lowest diameter, so the smallest class of the default grid finds its
        // volume.
        EXPECT_LE(minD, 6);
        EXPECT_EQ(minH, lowest);
        EXPECT_GE(maxD, 122);
        EXPECT_GE(maxH, tallest + 5);
        EXPECT_LE(maxH, 70);
        int notGrowing = 0;
        for (const auto &[hd, v] : cell) {
            const auto up = cell.find({hd.first + 1, hd.second});
            const auto wider = cell.find({hd.first, hd.second + 1});
            // Counts the cells whose volume is not positive or is not exceeded by the next height
            // or the next diameter. Cells at the upper edge have no such neighbour and pass that
            // part. One total is checked at the end, so a bad table gives one failure and not
            // thousands.
            notGrowing += v <= 0 || (up != cell.end() && up->second <= v)
                || (wider != cell.end() && wider->second <= v);
        }
        EXPECT_EQ(notGrowing, 0);
    }
}

// Needs no database, so it is a plain test without the fixture. The functions return cubic metres:
// 829.5 dm3 is 0.8295. The tolerance is half a unit of the fourth decimal, the precision of the
// values worked by hand.
TEST(VolumeFunction, ValuesOfThePublishedFunctions)
{
    // Worked by hand from the published coefficients, log10 v = a + b lg d + c lg (d + 20) + e lg h
    // + f lg (h - 1.3), v in dm3:
    //   spruce, d 30, h 25: -1.02039 + 2.00128 * 1.477121 - 0.47473 * 1.698970 + 2.87138 * 1.397940
    //                       - 1.61803 * 1.374748 = 2.918824, v = 829.5 dm3
    //   pine,   d 30, h 25: -1.40718 + 1.83182 * 1.477121 + 0.07275 * 1.698970 + 2.12777 * 1.397940
    //                       - 1.09439 * 1.374748 = 2.892224, v = 780.2 dm3
    //   birch,  d 20, h 20: -0.89363 + 2.23818 * 1.301030 - 1.06930 * 1.602060 + 6.02015 * 1.301030
    //                       - 4.51472 * 1.271842 = 2.395614, v = 248.7 dm3
    EXPECT_NEAR(stemVolume(VolumeFunction::Spruce, 30, 25), 0.8295, 0.00005);
    EXPECT_NEAR(stemVolume(VolumeFunction::Pine, 30, 25), 0.7802, 0.00005);
    EXPECT_NEAR(stemVolume(VolumeFunction::Birch, 20, 20), 0.2487, 0.00005);
    // The key is given in small letters here and as Ta elsewhere, so the species is found without
    // regard to case.
    EXPECT_EQ(volumeFunctionOf(QStringLiteral("ta")), VolumeFunction::Spruce);
    EXPECT_EQ(volumeFunctionOf(QStringLiteral("Lä")), VolumeFunction::Pine);
    EXPECT_EQ(volumeFunctionOf(QStringLiteral("BAh")), VolumeFunction::Birch);
}

TEST_F(DemoProject, StoredVolumesAreThoseOfTheFunctions)
{
    // Looks up one cell of a species' table by whole centimetres and whole metres, so the tables
    // can be held against the values worked by hand above.
    const auto stored = [&](const char *species, int d, int h) {
        return scalar(
            project,
            QStringLiteral("SELECT Volumen FROM Massentafel WHERE KeyBaumart = ? AND KeyMataName = ?"
                           " AND KeyDurchmesser = ? AND KeyHoehe = ?"),
            {QString::fromUtf8(species), volumeTableName, std::int16_t(d), std::int16_t(h)});
    };
    // Fi and Ta share the spruce function and so the same volume. Bu has no function of its own
    // and must show the birch value for 20 cm and 20 m.
    EXPECT_NEAR(stored("Fi", 30, 25), 0.8295, 0.00005);
    EXPECT_NEAR(stored("Ta", 30, 25), 0.8295, 0.00005);
    EXPECT_NEAR(stored("Bu", 20, 20), 0.2487, 0.00005);
}

// This test and the ones after it create or refuse files of their own, so they use a new folder
// and not the shared project.
TEST(DemoProjectFile, AnExistingProjectDatabaseIsLeftAlone)
{
    TempProgramFolder folder;
    createMissingDatabases(folder.path());
    const QString path = folder.file(dbZEFFileName);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    // Closed before the call, so that this handle does not stand in the way of anything done to
    // the file.
    before.close();

    // False means that nothing was added. The comparison of all bytes below also catches a file
    // that was opened and written without a visible change in its data.
    EXPECT_FALSE(addDemoProjectIfMissing(folder.path(), demoDataFolder()));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    // The direct call does not pass over an existing file quietly but raises an error, so the
    // description is not empty.
    EXPECT_NE(errorDescriptionOf([&] { createDemoProject(path, demoDataFolder()); }), QString());
}

TEST(DemoProjectFile, FaultyDataLeaveNoDatabaseBehind)
{
    TempProgramFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QString data = folder.file(QStringLiteral("data"));
    // Only the first of the two plot files is supplied, so the creation has to fail on the second.
    QFile::copy(QDir(demoDataFolder()).filePath(mixedForestFileName),
                QDir(data).filePath(mixedForestFileName));
    // the selection-forest file is missing
    const QString message = errorDescriptionOf([&] { addDemoProjectIfMissing(folder.path(), data); });
    EXPECT_TRUE(message.contains(selectionForestFileName)) << qPrintable(message);
    // Only files are listed, so the data folder itself does not count. An empty list means that
    // the failure left neither a finished nor a half-filled database, and a later start can try
    // again.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST(DemoProjectFile, FaultyLinesAreNamed)
{
    const QString header = QStringLiteral("tree_id,species_id,time_yr,dbh_cm,height_m,removal\n");
    // A valid row for the cases that need a correct line before the faulty one.
    const QString good = QStringLiteral("1,10,1975,30.5,25.1,0\n");
    struct Case
    {
        const char *name;
        QString content;
        const char *message;
    };
    const Case cases[] = {
        {"missing column",
         QStringLiteral("tree_id,species_id,time_yr,dbh_cm,height_m\n1,10,1975,30.5,25.1\n"),
         "fehlt die Spalte 'removal'"},
        {"no trees", header, "enthält keine Bäume"},
        {"diameter no number", header + QStringLiteral("1,10,1975,3O.5,25.1,0\n"),
         "Zeile 2: '3O.5' ist kein gültiger Wert in der Spalte 'dbh_cm'"},
        {"negative height", header + QStringLiteral("1,10,1975,30.5,-2,0\n"), "Spalte 'height_m'"},
        {"tree number too large", header + QStringLiteral("40000,10,1975,30.5,25.1,0\n"), "Spalte 'tree_id'"},
        {"unknown species", header + QStringLiteral("1,99,1975,30.5,25.1,0\n"),
         "Zeile 2: unbekannte Baumart 99"},
        {"tree twice in a survey", header + good + good,
         "Zeile 3: Baum 1 steht zweimal in der Aufnahme 1975"},
        {"species changes", header + good + QStringLiteral("1,20,1984,32.5,26.1,0\n"),
         "Baum 1 wechselt die Baumart"},
        {"tree after its harvest", header + QStringLiteral("1,10,1975,30.5,25.1,1\n1,10,1984,32.5,26.1,0\n"),
         "Baum 1 wurde 1975 entnommen und steht 1984 noch einmal"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("mm_forest_1.csv"));
        QFile file(path);
        // All cases use the same file name. Truncating removes the previous case, of which a
        // longer text would otherwise leave its end behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content.toUtf8());
        // Closing writes out what is still buffered. Without it the reader could find an
        // incomplete file.
        file.close();
        const QString message = errorDescriptionOf([&] { readMixedForest(path, Today()); });
        // Only a part of the message is compared, so the text around it may change. The expected
        // parts contain umlauts and are therefore decoded as UTF-8.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << qPrintable(message);
    }
    // Windows line ends and a last line without a line end are read alike.
    const QString path = dir.filePath(QStringLiteral("crlf.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("tree_id,species_id,time_yr,dbh_cm,height_m,removal\r\n1,10,1975,30.5,25.1,1")
                   .toUtf8());
    file.close();
    const SampleField field = readMixedForest(path, Today());
    // One tree proves that the last line counts without a line end. A carriage return left on the
    // header would spoil the name of the last column, removal.
    ASSERT_EQ(field.trees.size(), 1u);
    EXPECT_EQ(field.trees[0].AusscheideGrund, QStringLiteral("1"));
    // 30.5 cm in the file becomes 305 mm in the calipering.
    EXPECT_FLOAT_EQ(field.calipers.at(0).D1, 305.0f);
}

} // namespace
