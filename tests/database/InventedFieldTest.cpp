// Invented fields: the options and their checks, determinism, the large preset, tally sheets and
// heights, and writing into a project database.
#include "common/DatabaseTestSupport.h"
#include "common/TestSupport.h"

#include "database/DemoData.h"
#include "foundation/DataEnv1.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Every row of every plot table and of Massentafel, as text, in the order written.
QStringList dump(const QString &path)
{
    Connection c;
    c.setDatabasePath(path);
    c.open();
    QStringList rows;
    // The table names are fixed text, since a name cannot be bound as an SQL parameter. The name
    // also leads each dumped row, so equal values in two tables stay distinguishable.
    for (const char *table :
         {"Versuchsflaeche", "Feld", "DatQuelle", "Kollektiv", "Aufnahme", "Baum", "Klupp", "HoehenNum",
          "HoehenUnnum", "Strichliste", "Baumarten", "FlaechenAuswertung", "Massentafel"}) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)), c);
        for (; !rs.eof(); rs.moveNext()) {
            QString row = QLatin1String(table);
            for (int i = 0; i < rs.fieldCount(); ++i)
                row += u'|' + rs.field(i).value().displayText();
            rows.append(row);
        }
    }
    return rows;
}

// A field small enough to be built many times but with both kinds of heights and four species. The
// seed and the tally survey keep their defaults, and tests that need others set them on the copy.
InventedFieldOptions smallOptions()
{
    InventedFieldOptions o;
    o.trees = 300;
    o.surveys = 4;
    o.species = 4;
    o.area = 0.8;
    o.heights = HeightKind::Both;
    return o;
}

TEST(InventedField, OptionsOutsideTheirRangeAreRefused)
{
    struct Case
    {
        const char *name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(InventedFieldOptions &);
        const char *message; // empty: accepted
    };
    const Case cases[] = {
        {"defaults", [](InventedFieldOptions &) {}, ""},
        {"largest", [](InventedFieldOptions &o) { o.trees = 32767, o.surveys = 30, o.species = 10; }, ""},
        {"no tree", [](InventedFieldOptions &o) { o.trees = 0; }, "Bäume muss zwischen 1 und 32767"},
        {"too many trees", [](InventedFieldOptions &o) { o.trees = 32768; },
         "Bäume muss zwischen 1 und 32767"},
        {"31 surveys", [](InventedFieldOptions &o) { o.surveys = 31; }, "Aufnahmen muss zwischen 1 und 30"},
        {"11 species", [](InventedFieldOptions &o) { o.species = 11; }, "Baumarten muss zwischen 1 und 10"},
        {"no area", [](InventedFieldOptions &o) { o.area = 0; }, "Feldgröße muss größer als 0"},
        {"an area that is 0 as stored", [](InventedFieldOptions &o) { o.area = 1e-300; },
         "Feldgröße muss größer als 0"},
        {"tally survey after the last", [](InventedFieldOptions &o) { o.tallySurvey = 4; },
         "Aufnahmen 1 bis 3"},
        {"tally sheet alone",
         [](InventedFieldOptions &o) {
             // With a single survey that is itself the tally survey, no calipered one would
             // remain. This gets its own message, because the allowed range would otherwise read 1
             // to 0.
             o.surveys = 1;
             o.tallySurvey = 1;
         },
         "gekluppte Aufnahme"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh defaults, so a message can only be due to the one change.
        InventedFieldOptions o;
        c.change(o);
        const QString message = checkInventedFieldOptions(o);
        if (*c.message == 0) {
            EXPECT_EQ(message, QString());
            // Accepted options stop here; building the largest field would only cost time.
            continue;
        }
        // The table holds just the telling part of a message, hence the search instead of a
        // comparison.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << qPrintable(message);
        try {
            inventField(o);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError &e) {
            // Building the field repeats the check by itself and throws the very same text, so a
            // caller that skips the check is still refused.
            EXPECT_EQ(e.description(), message);
        }
    }
}

TEST(InventedField, SameOptionsGiveTheSameDatabase)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.sqlite"));
    const QString second = dir.filePath(QStringLiteral("b.sqlite"));
    InventedFieldOptions o = smallOptions();
    // A tally survey brings rows into Strichliste too, so that table takes part in the comparison.
    o.tallySurvey = 2;
    addInventedField(first, o);
    addInventedField(second, o);
    const QStringList rows = dump(first);
    // Without this, two empty databases would pass as equal.
    EXPECT_GT(rows.size(), 1000);
    EXPECT_EQ(rows, dump(second));

    o.seed = 2;
    const SampleField other = inventField(o);
    EXPECT_NE(other.KeyFeld, inventField(smallOptions()).KeyFeld);
    EXPECT_TRUE(other.KeyFeld.startsWith(QStringLiteral("Erfunden_")));
}

TEST(InventedField, AFieldIsNotWrittenTwice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.sqlite"));
    addInventedField(path, smallOptions());
    // Taken before the second attempt, so that the comparison after the error shows that the
    // refusal left no row behind.
    const QStringList before = dump(path);
    try {
        addInventedField(path, smallOptions());
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("schon vorhanden")))
            << qPrintable(e.description());
    }
    EXPECT_EQ(dump(path), before);
    // Another field joins the first and shares its volume tables.
    InventedFieldOptions o = smallOptions();
    // Another seed gives the field another key, which is what lets it into the same database.
    o.seed = 7;
    addInventedField(path, o);
    Connection c;
    c.setDatabasePath(path);
    c.open();
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Feld")), 2);
    // Each field has four species. Eight distinct ones, or a refusal, would mean the tables are
    // not shared.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT KeyBaumart FROM Massentafel)")),
              4);
    // Both fields hang under one and the same plot row.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Versuchsflaeche")), 1);
}

// What the trees tell over the surveys: ingrowth enters at the calipering limit, a tree that leaves
// is calipered last at the survey of its leaving, and every tree stands until it leaves.
TEST(InventedField, TreesGrowLeaveAndGrowIn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.sqlite"));
    const InventedFieldOptions o = smallOptions();
    addInventedField(path, o);
    Connection c;
    c.setDatabasePath(path);
    c.open();
    // The bound key is reused by the queries below; those that need a second value build their own
    // list from key[0].
    const SqlParams key {inventedFieldKey(o)};
    const int trees = int(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ?"), key));
    // The initial trees are numbered 1 to o.trees, so the surplus over 300 is ingrowth.
    EXPECT_GT(trees, o.trees);
    // Numbers above o.trees are ingrowth, and the subquery picks each one's first calipering.
    // Diameters are stored in millimetres, so 70 up to but not including 80 means a tree enters
    // between 7 and 8 cm.
    EXPECT_EQ(scalar(c,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM Klupp k WHERE KeyFeld = ? AND KeyBNr > ? AND KeyAufnahme ="
                         " (SELECT MIN(KeyAufnahme) FROM Klupp f WHERE f.KeyFeld = k.KeyFeld AND"
                         " f.KeyBNr = k.KeyBNr) AND (D1 < 70 OR D1 >= 80)"),
                     {key[0], o.trees}),
              0);
    // Both leaving reasons have to occur in this small field; otherwise the checks on leaving
    // trees would cover less than they seem to.
    EXPECT_GT(scalar(c,
                     QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ? AND AusscheideGrund = '1'"),
                     key),
              0);
    EXPECT_GT(scalar(c,
                     QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ? AND AusscheideGrund = '2'"),
                     key),
              0);
    // Refers to the Baum row of the surrounding query, so it can only be inserted into a SELECT
    // over Baum.
    const QString lastCalipering = QStringLiteral("(SELECT MAX(KeyAufnahme) FROM Klupp WHERE Klupp.KeyFeld = "
                                                  "Baum.KeyFeld AND Klupp.KeyBNr = Baum.KeyBNr)");
    // Counts the trees that fit one of two cases: the leaving date is the last calipering, or
    // there is no leaving reason and the last calipering is the last survey. For a NULL date the
    // first comparison is NULL and the second case decides. The latest survey is taken without a
    // field key, which works because this database holds one field.
    EXPECT_EQ(
        scalar(c,
               QStringLiteral("SELECT COUNT(*) FROM Baum WHERE KeyFeld = ? AND (AusscheideDatum = %1 OR"
                              " (AusscheideGrund IS NULL AND %1 = (SELECT MAX(KeyAufnahme) FROM Aufnahme)))")
                   .arg(lastCalipering),
               key),
        trees);
    // No gaps: a tree is calipered at every survey from its first to its last.
    EXPECT_EQ(scalar(c,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM Baum WHERE KeyFeld = ? AND (SELECT COUNT(*) FROM Klupp"
                         " WHERE Klupp.KeyFeld = Baum.KeyFeld AND Klupp.KeyBNr = Baum.KeyBNr) <>"
                         " (SELECT COUNT(*) FROM Aufnahme a WHERE a.KeyFeld = Baum.KeyFeld AND"
                         " a.KeyAufnahme BETWEEN (SELECT MIN(KeyAufnahme) FROM Klupp WHERE Klupp.KeyFeld ="
                         " Baum.KeyFeld AND Klupp.KeyBNr = Baum.KeyBNr) AND %1)")
                         .arg(lastCalipering),
                     key),
              0);
    // The area is compared as a 32-bit value: 0.8 as a double differs from the 0.8 that was stored
    // as float and would match no row.
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM Aufnahme WHERE KeyFeld = ? AND Feldgroesse = ?"),
                     {key[0], float(o.area)}),
              o.surveys);
}

TEST(InventedField, HeightKinds)
{
    struct Case
    {
        HeightKind kind;
        bool numbered, unnumbered;
    };
    for (const Case &c : {Case {HeightKind::None, false, false}, Case {HeightKind::Numbered, true, false},
                          Case {HeightKind::Unnumbered, false, true}, Case {HeightKind::Both, true, true}}) {
        SCOPED_TRACE(int(c.kind));
        InventedFieldOptions o = smallOptions();
        o.heights = c.kind;
        const SampleField field = inventField(o);
        // A numbered height sits on the calipering of its tree, where 0 means not measured;
        // unnumbered heights are a list of their own.
        const auto withHeight = std::count_if(field.calipers.begin(), field.calipers.end(),
                                              [](const SampleCaliper &k) { return k.HoeheGesamt > 0; });
        EXPECT_EQ(withHeight > 0, c.numbered);
        if (c.numbered) { // a sample of the trees, not all
            EXPECT_LT(withHeight, qsizetype(field.calipers.size()) / 2);
        }
        EXPECT_EQ(!field.unnumberedHeights.empty(), c.unnumbered);
        for (const auto &h : field.unnumberedHeights) {
            // Breast height is 1.3 m, and a tree no taller than that could have no diameter there.
            // The upper bound keeps the heights within the volume tables.
            EXPECT_GT(h.HoeheGesamt, 1.3f);
            EXPECT_LE(h.HoeheGesamt, float(volumeTableMaxHeight));
        }
    }
}

// The tally survey holds every tree standing then, in tally classes instead of caliperings.
TEST(InventedField, TallySheetSurvey)
{
    InventedFieldOptions o = smallOptions();
    // The option counts surveys from 1, while the generated records count from 0, so this is
    // survey 0 below.
    o.tallySurvey = 1;
    const SampleField field = inventField(o);
    EXPECT_TRUE(std::none_of(field.calipers.begin(), field.calipers.end(),
                             [](const SampleCaliper &k) { return k.survey == 0; }));
    int standing = 0, leaving = 0;
    for (const SampleTallyClass &s : field.tally) {
        EXPECT_EQ(s.survey, 0);
        EXPECT_EQ(s.KeyKollektiv, QStringLiteral("A_Gesamt"));
        // The mid diameters run 6, 10, 14 and so on, each leaving 2 when divided by 4.
        EXPECT_EQ(int(s.KeyDuStufe) % 4, 2); // mid diameters of 4 cm classes
        standing += s.AnzahlBB;
        leaving += s.AnzahlAB;
    }
    // The first survey has no ingrowth yet, so the two counts add up to exactly the initial number
    // of trees.
    EXPECT_EQ(standing + leaving, o.trees);
    EXPECT_GT(leaving, 0);
    // The trees that stayed are calipered at the next survey, under their numbers.
    const auto staying
        = std::count_if(field.calipers.begin(), field.calipers.end(),
                        [&](const SampleCaliper &k) { return k.survey == 1 && k.KeyBNr <= o.trees; });
    EXPECT_EQ(staying, standing);
}

TEST(InventedField, LargePresetStaysWithinTheProgramsLimits)
{
    const InventedFieldOptions o = InventedFieldOptions::large();
    EXPECT_EQ(o.trees, 20000);
    EXPECT_EQ(o.surveys, 10);
    EXPECT_EQ(o.species, 3);
    const SampleField field = inventField(o);
    EXPECT_EQ(field.surveys.size(), 10u);
    EXPECT_EQ(speciesOf(field),
              (QStringList {QStringLiteral("Bu"), QStringLiteral("Fi"), QStringLiteral("Ta")}));
    // A set drops duplicates, so equal sizes mean unique numbers, and being sorted it gives the
    // smallest and largest at its ends.
    std::set<int> numbers;
    for (const SampleTree &t : field.trees)
        numbers.insert(t.KeyBNr);
    EXPECT_EQ(numbers.size(), field.trees.size());
    EXPECT_GT(field.trees.size(), 20000u); // ingrowth
    EXPECT_GE(*numbers.begin(), 1);
    // The largest signed 16-bit number; ingrowth is numbered on from the initial trees and must
    // stay below it as well.
    EXPECT_LE(*numbers.rbegin(), 32767);

    // Per class of the default grid (4 cm from 4 cm) and per hectare, every count fits 16 bits, and the
    // grid up to the largest diameter has at most 40 classes.
    float largest = 0;
    for (const SampleDiameterRange &r : diameterRanges(field))
        largest = std::max(largest, r.DvDfMax);
    // Gives the class count up to the largest diameter: 80 cm gives 19 + 2.5, cut to 21. The limit
    // of 40 is kept as long as the largest diameter is below 158 cm.
    EXPECT_LE(int((largest - 4.0f) / 4.0f + 2.5f), 40);
    std::map<std::tuple<int, QString, int>, int> classes;
    std::map<int, QString> species;
    // Caliperings carry only the tree number, so the species has to be looked up from the tree.
    for (const SampleTree &t : field.trees)
        species[t.KeyBNr] = t.Baumart;
    // Counts per survey, species and class. D1 + D2 in millimetres divided by 20 is the mean
    // diameter in centimetres: 203 and 211 give about 20.7, which is class 5, from 20 up to 24 cm.
    for (const SampleCaliper &k : field.calipers)
        ++classes[{k.survey, species[k.KeyBNr], int((k.D1 + k.D2) / 20 - 4) / 4 + 1}];
    int most = 0;
    for (const auto &[where, n] : classes)
        most = std::max(most, n);
    // A class count is scaled to one hectare by dividing by the area, and it is this larger figure
    // that has to fit.
    EXPECT_LE(most / o.area, 32767.0);
    // Makes sure the limit was tried on well filled classes and not on a nearly empty field.
    EXPECT_GT(most, 100);
}

} // namespace
