/*
 * Builds forest sample plots in memory and writes them into project databases. A plot comes either
 * from a CSV file, through readCsv and the two forest readers, or from a simulated stand grown by
 * inventField. Both kinds end as a SampleField, in which measurements point to their survey by
 * index and to their tree by number. writeSampleField checks that shape, refuses a plot key that
 * is already stored and derives species lists and diameter ranges on the way; writeVolumeTables
 * adds the volume grid for the species used. New project files are filled under a temporary name
 * and renamed at the end, and errors leave these functions as exceptions.
 */
#include "database/DemoData.h"

#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/ModDatManag.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/VectorState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace {

const QString dataSourceText = QStringLiteral("TXT");
constexpr int dataSourceCode = fieldSource::TextImport;
const QString plotGroupTeam = QStringLiteral("AdminTeam");
const QString heightKind = QStringLiteral("stehend");
// Each plot gets one Kollektiv row for every entry here, and each of its species one Baumarten row
// for every entry. Four species therefore give twelve Baumarten rows.
const QStringList standardCollectives
    = {QStringLiteral("A_Gesamt"), QStringLiteral("A_Z-Baum"), QStringLiteral("A_Fuell")};
// Set on every calipering row that the CSV readers and inventField produce; tally rows carry
// wholeStandCollective instead.
const QString fillCollective = QStringLiteral("A_Fuell");
const QString wholeStandCollective = QStringLiteral("A_Gesamt");
const QString harvestCode = QStringLiteral("1");
const QString deathCode = QStringLiteral("2");

// Raised both when a CSV file is absent and when it exists but cannot be opened; faulty contents
// are reported through badData with a different code.
constexpr std::int32_t fileNotFound = 53;
// The largest value of std::int16_t, the type tree numbers are cast to. Every number is held to
// this limit before the cast, so none can wrap to a negative one.
constexpr int largestTreeNumber = 32767;

// The plot tables that hold rows of a field; a key found in any of them is not written again.
const QStringList fieldTables = {QStringLiteral("Feld"),
                                 QStringLiteral("DatQuelle"),
                                 QStringLiteral("Kollektiv"),
                                 QStringLiteral("Aufnahme"),
                                 QStringLiteral("Baum"),
                                 QStringLiteral("Baumarten"),
                                 QStringLiteral("Klupp"),
                                 QStringLiteral("FlaechenAuswertung"),
                                 QStringLiteral("HoehenkurvePara"),
                                 QStringLiteral("HoehenNum"),
                                 QStringLiteral("HoehenUnnum"),
                                 QStringLiteral("Strichliste")};

// The one comparison for species and collective names here, so that "Fi" and "fi" count as the
// same species when lists are built, ranges grouped and file rows checked.
int compareKeys(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Never returns, so callers go on without an else branch or a return value after it. Meant for
// faulty input and refused operations; inconsistencies inside a SampleField use
// vbErr::InternalError instead.
[[noreturn]] void badData(const QString &text)
{
    raiseError(vbErr::InvalidCall, text);
}

// ---------------------------------------------------------------------------------------------
// Reading the plot files

struct CsvRow
{
    // Position in the file counted from 1, with blank lines and the header included, so that an
    // error message names the line an editor shows.
    int line = 0;
    QStringList cells;
};

struct CsvTable
{
    QString fileName;
    // Header name to cell index. Names match exactly, case included, and if a name occurs twice
    // the later column wins.
    QHash<QString, int> column;
    std::vector<CsvRow> rows;
};

// Reads the whole file and takes its first non-blank line as the header. Columns may stand in any
// order and extra ones are ignored, but each name in `required` must be present. A table that is
// returned has at least one data row. Cells are split at every comma without regard to quotes, so
// no value may contain one.
CsvTable readCsv(const QString &path, const QStringList &required)
{
    CsvTable table;
    table.fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists())
        raiseError(fileNotFound, QStringLiteral("Die Datei '%1' fehlt.").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        raiseError(
            fileNotFound,
            QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path)));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    int lineNumber = 0;
    bool header = true;
    for (QString line : lines) {
        ++lineNumber;
        // Splitting at the line feed leaves the carriage return of a Windows line ending behind;
        // it goes here.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells = line.split(u',');
        for (QString &cell : cells)
            cell = cell.trimmed();
        if (header) {
            for (int i = 0; i < cells.size(); ++i)
                table.column.insert(cells.at(i), i);
            for (const QString &name : required)
                if (!table.column.contains(name))
                    badData(
                        QStringLiteral("In der Datei '%1' fehlt die Spalte '%2'.").arg(table.fileName, name));
            header = false;
            continue;
        }
        // Rows are kept even when they have fewer cells than the header. cellText yields an empty
        // text for the missing ones, which the number readers then reject with the line number.
        table.rows.push_back({lineNumber, cells});
    }
    if (header || table.rows.empty())
        badData(QStringLiteral("Die Datei '%1' enthält keine Bäume.").arg(table.fileName));
    return table;
}

QString cellText(const CsvTable &table, const CsvRow &row, const QString &name)
{
    // A name not in the header would give index 0 and so the first column without any error.
    // Callers may therefore ask only for names they passed to readCsv as required.
    const int index = table.column.value(name);
    return index < row.cells.size() ? row.cells.at(index) : QString();
}

[[noreturn]] void badValue(const CsvTable &table, const CsvRow &row, const QString &name)
{
    // Cell text and column name go into one arg call, which fills %3 and %4 together. With
    // separate calls a cell containing "%4" would be changed by the second one.
    badData(QStringLiteral("Datei '%1', Zeile %2: '%3' ist kein gültiger Wert in der Spalte '%4'.")
                .arg(table.fileName)
                .arg(row.line)
                .arg(cellText(table, row, name), name));
}

// Both bounds are allowed values. The C locale makes the point the decimal sign whatever the
// user's settings are, and the isfinite test turns away "nan" and "inf", which the conversion can
// accept.
double number(const CsvTable &table, const CsvRow &row, const QString &name, double low, double high)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(cellText(table, row, name), &ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        badValue(table, row, name);
    return value;
}

// Like number(), with inclusive bounds, but the cell must be a plain integer: "12.0" is rejected,
// as is an empty cell.
int wholeNumber(const CsvTable &table, const CsvRow &row, const QString &name, int low, int high)
{
    bool ok = false;
    const int value = cellText(table, row, name).toInt(&ok);
    if (!ok || value < low || value > high)
        badValue(table, row, name);
    return value;
}

// Translates the numeric code of a file into the species key of the database. The code tables
// differ between files, so each reader passes its own; a code missing from it stops the import
// instead of being skipped.
QString speciesKey(const CsvTable &table, const CsvRow &row, const QHash<int, QString> &codes)
{
    const int code = wholeNumber(table, row, QStringLiteral("species_id"), 0, 99999);
    const auto found = codes.constFind(code);
    if (found == codes.constEnd())
        badData(QStringLiteral("Datei '%1', Zeile %2: unbekannte Baumart %3.")
                    .arg(table.fileName)
                    .arg(row.line)
                    .arg(code));
    return *found;
}

// Diameter in cm to mm as stored in Klupp, height in m.
constexpr double largestDiameterCm = 300.0;
constexpr double largestHeightM = 70.0;

// Files give only the year of a survey, so each survey is dated to the same fixed day and month.
// Leaving dates use this function too and thus equal the date of their survey exactly.
Date surveyDay(int year)
{
    return DateSerial(year, demoSurveyMonth, demoSurveyDay);
}

// ---------------------------------------------------------------------------------------------
// Writing

void insert(Connection &c, const QString &sql, const SqlParams &params)
{
    c.execute(sql, params);
}

// Turns an empty text into a default SqlValue, so that a tree still standing gets no leaving
// reason instead of an empty one.
SqlValue textOrNull(const QString &text)
{
    return text.isEmpty() ? SqlValue() : SqlValue(text);
}

// Runs before anything is written. The later steps look up surveys by index and species by tree
// number, so a stray index or an unknown tree would otherwise surface halfway through the inserts.
// A failure here means the code that built the field is wrong, hence the internal error code.
void checkFieldShape(const SampleField &field)
{
    QHash<std::int16_t, int> known;
    for (const SampleTree &t : field.trees)
        if (known.contains(t.KeyBNr))
            raiseError(vbErr::InternalError, QStringLiteral("Baum %1 steht zweimal im Feld.").arg(t.KeyBNr));
        else
            known.insert(t.KeyBNr, 1);
    const int n = int(field.surveys.size());
    for (const SampleCaliper &k : field.calipers)
        if (!known.contains(k.KeyBNr) || k.survey < 0 || k.survey >= n)
            raiseError(vbErr::InternalError,
                       QStringLiteral("Kluppung von Baum %1 ohne Baum oder Aufnahme.").arg(k.KeyBNr));
    for (const auto &h : field.unnumberedHeights)
        if (h.survey < 0 || h.survey >= n)
            raiseError(vbErr::InternalError, QStringLiteral("Höhenmessung ohne Aufnahme."));
    for (const auto &s : field.tally)
        if (s.survey < 0 || s.survey >= n)
            raiseError(vbErr::InternalError, QStringLiteral("Strichliste ohne Aufnahme."));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field rows derived as the text import derives them

QStringList speciesOf(const SampleField &field)
{
    QStringList species;
    for (const SampleTree &t : field.trees) {
        const bool known = std::any_of(species.cbegin(), species.cend(),
                                       [&](const QString &s) { return compareKeys(s, t.Baumart) == 0; });
        if (!known)
            species.append(t.Baumart);
    }
    std::sort(species.begin(), species.end(),
              [](const QString &a, const QString &b) { return compareKeys(a, b) < 0; });
    return species;
}

// Smallest and largest mean diameter for each survey date, collective and species, taken from the
// calipering rows alone. D1 and D2 are in mm and the factor 0.05 both averages and converts to cm:
// 123 and 125 give 248 * 0.05 = 12.4. A survey without calipering, such as a tallied one, yields
// no entry. Survey indexes must be valid.
std::vector<SampleDiameterRange> diameterRanges(const SampleField &field)
{
    QHash<std::int16_t, QString> speciesOfTree;
    for (const SampleTree &t : field.trees)
        speciesOfTree.insert(t.KeyBNr, t.Baumart);

    struct Key
    {
        Date date;
        QString collective;
        QString species;
        // Orders by date, then collective, then species, which is also the order of the returned
        // ranges. Names differing only in case fall into one group, in line with speciesOf.
        bool operator<(const Key &o) const
        {
            if (date != o.date)
                return date < o.date;
            if (const int c = compareKeys(collective, o.collective))
                return c < 0;
            return compareKeys(species, o.species) < 0;
        }
    };
    std::map<Key, std::pair<double, double>> groups;
    for (const SampleCaliper &k : field.calipers) {
        // The import's query: (D1 + D2) * 0.05 in double, kept as single.
        const double d = (double(k.D1) + double(k.D2)) * 0.05;
        const Key key {field.surveys.at(std::size_t(k.survey)).date, k.KollAnspracheA,
                       speciesOfTree.value(k.KeyBNr)};
        // The first diameter of a group becomes both minimum and maximum. try_emplace leaves an
        // existing entry alone and reports added as false, and only then are the bounds widened.
        auto [it, added] = groups.try_emplace(key, d, d);
        if (!added) {
            it->second.first = std::min(it->second.first, d);
            it->second.second = std::max(it->second.second, d);
        }
    }
    std::vector<SampleDiameterRange> ranges;
    ranges.reserve(groups.size());
    for (const auto &[key, range] : groups)
        ranges.push_back({key.date, key.collective, key.species, float(range.first), float(range.second)});
    return ranges;
}

// Writes one plot with all its dependent rows in a single transaction; the commit at the end is
// reached only when every insert went through. The field is checked for shape first, then the
// database for an earlier copy of the plot, and only then does writing begin.
void writeSampleField(Connection &project, const SampleField &field)
{
    checkFieldShape(field);
    Transaction unit(project);
    for (const QString &table : fieldTables) {
        Recordset rs;
        // Table names cannot be bound as SQL parameters, so the name is put into the text; it
        // comes from the fixed list only. One row is enough to prove that the key exists, hence
        // the LIMIT.
        rs.open(QStringLiteral("SELECT 1 FROM %1 WHERE KeyFeld = ? LIMIT 1").arg(table), project,
                {field.KeyFeld});
        if (rs.recordCount() > 0)
            badData(QStringLiteral("Das Feld '%1' ist in der Projektdatenbank schon vorhanden (Tabelle %2); "
                                   "es wird nicht noch einmal geschrieben.")
                        .arg(field.KeyFeld, table));
    }
    const QString &key = field.KeyFeld;
    const QString plotGroup = VflName(key);
    const SqlValue day(field.Datenstand);

    // The plot group can already exist, because its name is derived from the plot key and is not
    // part of the duplicate check above. An existing row is left as it is, with its own data date.
    Recordset group;
    group.open(QStringLiteral("SELECT 1 FROM Versuchsflaeche WHERE VflName = ?"), project, {plotGroup});
    if (group.recordCount() == 0)
        insert(project,
               QStringLiteral(
                   "INSERT INTO Versuchsflaeche (VflName, Aufnahmegruppe, SonderVfl, DatenstandVflDatei)"
                   " VALUES (?, ?, ?, ?)"),
               {plotGroup, plotGroupTeam, true, day});
    insert(project,
           QStringLiteral("INSERT INTO Feld (KeyFeld, VflName, dQuelle, Datenstand) VALUES (?, ?, ?, ?)"),
           {key, plotGroup, dataSourceCode, day});
    insert(project, QStringLiteral("INSERT INTO DatQuelle (KeyFeld, dQuelle, dQuelletext) VALUES (?, ?, ?)"),
           {key, dataSourceCode, dataSourceText});
    for (const QString &collective : standardCollectives)
        insert(project, QStringLiteral("INSERT INTO Kollektiv (KeyFeld, KeyKollektiv) VALUES (?, ?)"),
               {key, collective});
    for (const SampleSurvey &s : field.surveys)
        insert(project,
               QStringLiteral("INSERT INTO Aufnahme (KeyFeld, KeyAufnahme, Feldgroesse, Datenstand)"
                              " VALUES (?, ?, ?, ?)"),
               {key, s.date, s.area, day});
    for (const SampleTree &t : field.trees) {
        // An empty reason marks a tree that still stands. Its date field then holds only a default
        // value, which must not reach the database as a leaving date.
        const bool left = !t.AusscheideGrund.isEmpty();
        insert(project,
               QStringLiteral("INSERT INTO Baum (KeyFeld, KeyBNr, Baumart, AusscheideGrund, AusscheideDatum)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {key, t.KeyBNr, t.Baumart, textOrNull(t.AusscheideGrund),
                left ? SqlValue(t.AusscheideDatum) : SqlValue()});
    }
    for (const SampleCaliper &k : field.calipers) {
        const Date date = field.surveys.at(std::size_t(k.survey)).date;
        insert(project,
               QStringLiteral("INSERT INTO Klupp (KeyFeld, KeyAufnahme, KeyBNr, D1, D2, KollAnspracheA)"
                              " VALUES (?, ?, ?, ?, ?, ?)"),
               {key, date, k.KeyBNr, k.D1, k.D2, k.KollAnspracheA});
        // Height 0 stands for "not measured": the calipering row is written, but no height row.
        if (k.HoeheGesamt > 0)
            insert(project,
                   QStringLiteral(
                       "INSERT INTO HoehenNum (KeyFeld, KeyAufnahme, KeyBNr, HoeheGesamt, HoeheMessart)"
                       " VALUES (?, ?, ?, ?, ?)"),
                   {key, date, k.KeyBNr, k.HoeheGesamt, heightKind});
    }
    // Runs on through all surveys of the plot from 1, so that no two unnumbered heights of a plot
    // share a KeyCounter.
    int counter = 0;
    for (const SampleUnnumberedHeight &h : field.unnumberedHeights)
        insert(
            project,
            QStringLiteral("INSERT INTO HoehenUnnum (KeyFeld, KeyCounter, KeyAufnahme, Baumart, Durchmesser,"
                           " HoeheGesamt) VALUES (?, ?, ?, ?, ?, ?)"),
            {key, ++counter, field.surveys.at(std::size_t(h.survey)).date, h.Baumart, h.Durchmesser,
             h.HoeheGesamt});
    for (const SampleTallyClass &s : field.tally)
        insert(project,
               QStringLiteral(
                   "INSERT INTO Strichliste (KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, KeyDuStufe,"
                   " AnzahlBB, AnzahlAB) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {key, s.KeyKollektiv, s.KeyBaumart, field.surveys.at(std::size_t(s.survey)).date, s.KeyDuStufe,
                s.AnzahlBB, s.AnzahlAB});
    // Every species is entered under every standard collective, even where that collective holds
    // no tree of the species.
    for (const QString &species : speciesOf(field))
        for (const QString &collective : standardCollectives)
            insert(
                project,
                QStringLiteral("INSERT INTO Baumarten (KeyFeld, KeyKollektiv, KeyBaumart) VALUES (?, ?, ?)"),
                {key, collective, species});
    for (const SampleDiameterRange &r : diameterRanges(field))
        insert(
            project,
            QStringLiteral("INSERT INTO FlaechenAuswertung (KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme,"
                           " DvDfMin, DvDfMax) VALUES (?, ?, ?, ?, ?, ?)"),
            {key, r.KeyKollektiv, r.KeyBaumart, r.KeyAufnahme, r.DvDfMin, r.DvDfMax});
    unit.commit();
}

// ---------------------------------------------------------------------------------------------
// Volume tables

VolumeFunction volumeFunctionOf(const QString &species)
{
    static const QStringList spruceLike = {QStringLiteral("Fi"), QStringLiteral("Ta"), QStringLiteral("Dgl")};
    static const QStringList pineLike = {QStringLiteral("Kie"), QStringLiteral("Lä")};
    auto among = [&](const QStringList &list) {
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const QString &s) { return compareKeys(s, species) == 0; });
    };
    if (among(spruceLike))
        return VolumeFunction::Spruce;
    if (among(pineLike))
        return VolumeFunction::Pine;
    return VolumeFunction::Birch;
}

// Stem volume in cubic metres from diameter in cm and height in m. The formula gives the decimal
// logarithm of the volume in cubic decimetres. A spruce of 30 cm and 25 m gives about 2.919, so 10
// to that power is roughly 830 and the result 0.83.
double stemVolume(VolumeFunction function, double diameterCm, double heightM)
{
    struct Coefficients
    {
        double a, b, c, e, f;
    };
    // One set of the report: the functions over bark with diameter and height for southern Sweden,
    // below 57 degrees of latitude and below 100 m of altitude.
    static constexpr Coefficients spruce {-1.02039, 2.00128, -0.47473, 2.87138, -1.61803};
    static constexpr Coefficients pine {-1.40718, 1.83182, 0.07275, 2.12777, -1.09439};
    static constexpr Coefficients birch {-0.89363, 2.23818, -1.06930, 6.02015, -4.51472};
    const Coefficients &k = function == VolumeFunction::Spruce ? spruce
        : function == VolumeFunction::Pine                     ? pine
                                                               : birch;
    // The logarithms of the diameter and of the height above 1.3 m need positive arguments; at or
    // below these limits the volume is taken as 0.
    if (diameterCm <= 0 || heightM <= 1.3)
        return 0.0;
    const double log10v = k.a + k.b * cleanMath::log10(diameterCm) + k.c * cleanMath::log10(diameterCm + 20.0)
        + k.e * cleanMath::log10(heightM) + k.f * cleanMath::log10(heightM - 1.3);
    return cleanMath::pow(10.0, log10v) / 1000.0;
}

// Fills the grid of whole centimetres and whole metres for each species that has none yet, and
// returns only the species written by this call. One existing row under this table name is enough
// to skip a species, so a changed grid range or formula does not reach databases that already hold
// the table.
QStringList writeVolumeTables(Connection &project, const QStringList &species)
{
    QStringList written;
    Transaction unit(project);
    for (const QString &s : species) {
        Recordset rs;
        rs.open(QStringLiteral("SELECT 1 FROM Massentafel WHERE KeyBaumart = ? AND KeyMataName = ? LIMIT 1"),
                project, {s, volumeTableName});
        if (rs.recordCount() > 0)
            continue;
        const VolumeFunction function = volumeFunctionOf(s);
        // The lowest height depends on the volume function, while the diameter limits and the
        // greatest height are shared by all species.
        for (int d = volumeTableMinDiameter; d <= volumeTableMaxDiameter; ++d)
            for (int h = volumeTableMinHeight(function); h <= volumeTableMaxHeight; ++h)
                insert(project,
                       QStringLiteral(
                           "INSERT INTO Massentafel (KeyBaumart, KeyMataName, KeyHoehe, KeyDurchmesser,"
                           " Volumen) VALUES (?, ?, ?, ?, ?)"),
                       {s, volumeTableName, std::int16_t(h), std::int16_t(d), stemVolume(function, d, h)});
        written.append(s);
    }
    unit.commit();
    return written;
}

// ---------------------------------------------------------------------------------------------
// The demo fields

SampleField readMixedForest(const QString &csvPath, const Date &importDay)
{
    static const QHash<int, QString> codes = {{10, QStringLiteral("Fi")},
                                              {20, QStringLiteral("Ta")},
                                              {50, QStringLiteral("Bu")},
                                              {811, QStringLiteral("BAh")},
                                              {82, QStringLiteral("Es")}};
    const CsvTable table
        = readCsv(csvPath,
                  {QStringLiteral("tree_id"), QStringLiteral("species_id"), QStringLiteral("time_yr"),
                   QStringLiteral("dbh_cm"), QStringLiteral("height_m"), QStringLiteral("removal")});
    struct Row
    {
        // Points into table.rows, which is const and outlives these rows; used only for the line
        // number in messages.
        const CsvRow *source;
        int tree;
        QString species;
        int year;
        double dbh;
        double height;
        bool removed;
    };
    std::vector<Row> rows;
    std::vector<int> years;
    for (const CsvRow &r : table.rows) {
        // Braced initialisation evaluates from left to right, so if several cells of a row are
        // bad, the leftmost in this list is the one reported.
        Row row {&r,
                 wholeNumber(table, r, QStringLiteral("tree_id"), 1, largestTreeNumber),
                 speciesKey(table, r, codes),
                 wholeNumber(table, r, QStringLiteral("time_yr"), 1800, 2200),
                 number(table, r, QStringLiteral("dbh_cm"), 0.1, largestDiameterCm),
                 number(table, r, QStringLiteral("height_m"), 0.0, largestHeightM),
                 wholeNumber(table, r, QStringLiteral("removal"), 0, 1) == 1};
        rows.push_back(row);
        if (std::find(years.begin(), years.end(), row.year) == years.end())
            years.push_back(row.year);
    }
    std::sort(years.begin(), years.end());
    // A tree's rows in survey order, to check what the file tells about it.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::tie(a.tree, a.year) < std::tie(b.tree, b.year);
    });

    SampleField field;
    field.KeyFeld = mixedForestKey;
    field.Datenstand = importDay;
    for (int year : years)
        field.surveys.push_back({surveyDay(year), mixedForestArea});
    // Years are sorted and surveys were added in the same order, so a position in `years` is also
    // the survey index. With the years 1990, 2000 and 2010, the year 2000 gives 1.
    const auto surveyOf
        = [&](int year) { return int(std::find(years.begin(), years.end(), year) - years.begin()); };

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        // Sorting has put all rows of a tree next to each other, so a change of number marks a new
        // tree, and its earliest survey comes first.
        const bool first = i == 0 || rows[i - 1].tree != r.tree;
        if (first) {
            field.trees.push_back({std::int16_t(r.tree), r.species, {}, {}});
        } else {
            const Row &before = rows[i - 1];
            // Raises the error itself, since badData does not return; the checks below need no
            // exit of their own.
            const auto where = [&](const QString &what) {
                badData(QStringLiteral("Datei '%1', Zeile %2: Baum %3 %4.")
                            .arg(table.fileName)
                            .arg(r.source->line)
                            .arg(r.tree)
                            .arg(what));
            };
            if (before.year == r.year)
                where(QStringLiteral("steht zweimal in der Aufnahme %1").arg(r.year));
            if (compareKeys(before.species, r.species) != 0)
                where(QStringLiteral("wechselt die Baumart"));
            if (before.removed)
                where(QStringLiteral("wurde %1 entnommen und steht %2 noch einmal in der Datei")
                          .arg(before.year)
                          .arg(r.year));
        }
        // The entry at the back belongs to the current row, because trees are added only at a
        // tree's first row.
        SampleTree &tree = field.trees.back();
        if (r.removed) {
            tree.AusscheideGrund = harvestCode;
            tree.AusscheideDatum = surveyDay(r.year);
        }
        // The file gives one diameter, so it is stored as both caliper readings: 23.4 cm becomes
        // 234 mm twice, and their mean is the original value. A height of 0 passes the range check
        // and later counts as not measured.
        const float mm = float(r.dbh * 10.0);
        field.calipers.push_back(
            {surveyOf(r.year), std::int16_t(r.tree), mm, mm, fillCollective, float(r.height)});
    }
    // The import writes the calipering rows in file order; keep survey, then tree order.
    std::stable_sort(field.calipers.begin(), field.calipers.end(),
                     [](const SampleCaliper &a, const SampleCaliper &b) {
                         return std::tie(a.survey, a.KeyBNr) < std::tie(b.survey, b.KeyBNr);
                     });
    return field;
}

// Reads a file in which each tree occurs once. There is one survey in a fixed year, so each
// calipering row has survey index 0, and no tree gets a leaving reason. The two final sorts bring
// trees and calipering into number order; as the numbers are unique, a stable sort is not needed.
SampleField readSelectionForest(const QString &csvPath, const Date &importDay)
{
    static const QHash<int, QString> codes = {{1, QStringLiteral("Fi")},
                                              {2, QStringLiteral("Ta")},
                                              {5, QStringLiteral("Bu")},
                                              {8, QStringLiteral("sLb")}};
    constexpr int surveyYear = 2022;
    const CsvTable table = readCsv(csvPath,
                                   {QStringLiteral("tree_id"), QStringLiteral("species_id"),
                                    QStringLiteral("dbh_cm"), QStringLiteral("height_m")});
    SampleField field;
    field.KeyFeld = selectionForestKey;
    field.Datenstand = importDay;
    field.surveys.push_back({surveyDay(surveyYear), selectionForestArea});
    // Duplicates must be caught here, with the file line at hand; checkFieldShape would find them
    // too, but only as an internal error without a line.
    QHash<int, int> seen;
    for (const CsvRow &r : table.rows) {
        const int tree = wholeNumber(table, r, QStringLiteral("tree_id"), 1, largestTreeNumber);
        if (seen.contains(tree))
            badData(QStringLiteral("Datei '%1', Zeile %2: Baum %3 steht zweimal in der Datei.")
                        .arg(table.fileName)
                        .arg(r.line)
                        .arg(tree));
        seen.insert(tree, r.line);
        const QString species = speciesKey(table, r, codes);
        const float mm = float(number(table, r, QStringLiteral("dbh_cm"), 0.1, largestDiameterCm) * 10.0);
        const float height = float(number(table, r, QStringLiteral("height_m"), 0.0, largestHeightM));
        field.trees.push_back({std::int16_t(tree), species, {}, {}});
        field.calipers.push_back({0, std::int16_t(tree), mm, mm, fillCollective, height});
    }
    std::sort(field.trees.begin(), field.trees.end(),
              [](const SampleTree &a, const SampleTree &b) { return a.KeyBNr < b.KeyBNr; });
    std::sort(field.calipers.begin(), field.calipers.end(),
              [](const SampleCaliper &a, const SampleCaliper &b) { return a.KeyBNr < b.KeyBNr; });
    return field;
}

namespace {

// Writes a new project database through a temporary file next to `path`, which appears only when
// `fill` succeeded; an existing file at `path` is never replaced.
void writeNewProjectDatabase(const QString &path, const std::function<void(Connection &)> &fill)
{
    // Tested before any work is done. QFile::rename below does not overwrite either, so a file
    // that appears in the meantime makes the call fail and is kept.
    if (QFileInfo::exists(path))
        badData(QStringLiteral("Die Projektdatenbank '%1' gibt es schon; sie wird nicht überschrieben.")
                    .arg(QDir::toNativeSeparators(path)));
    QString temporary;
    {
        // Used only to obtain an unused name. The placeholder is deleted when this block ends, and
        // since the name lies in the target folder, the final rename stays within one directory.
        QTemporaryFile name(path + QStringLiteral(".XXXXXX"));
        if (!name.open())
            badData(QStringLiteral("Im Ordner von '%1' kann keine Datei angelegt werden.")
                        .arg(QDir::toNativeSeparators(path)));
        temporary = name.fileName();
    } // the name stays free: the database file is written under it next
    try {
        // The connection lives in an inner block, so it is closed before the file is renamed and,
        // if an exception is thrown, destroyed before the handler deletes the file.
        createEmptyDatabase(DatabaseKind::Project, temporary);
        {
            Connection project(QStringLiteral("ConndbZEF"));
            project.setDatabasePath(temporary);
            project.open();
            Transaction unit(project);
            fill(project);
            unit.commit();
            project.close();
        }
        if (!QFile::rename(temporary, path))
            badData(QStringLiteral("Die Projektdatenbank '%1' kann nicht angelegt werden.")
                        .arg(QDir::toNativeSeparators(path)));
    } catch (...) {
        // Also covers a failed rename. The half-written file is removed and the original exception
        // goes on to the caller.
        QFile::remove(temporary);
        throw;
    }
}

} // namespace

// Both CSV files are read before the database is begun, so a missing or faulty file leaves nothing
// on disk. The two plots are written first, then the volume tables for the union of their species;
// those found in both, such as Fi, are listed once.
void createDemoProject(const QString &path, const QString &dataFolder, const Date &importDay)
{
    const QDir data(dataFolder);
    const SampleField mixed = readMixedForest(data.filePath(mixedForestFileName), importDay);
    const SampleField selection = readSelectionForest(data.filePath(selectionForestFileName), importDay);
    writeNewProjectDatabase(path, [&](Connection &project) {
        writeSampleField(project, mixed);
        writeSampleField(project, selection);
        QStringList species = speciesOf(mixed);
        for (const QString &s : speciesOf(selection))
            if (!species.contains(s, Qt::CaseInsensitive))
                species.append(s);
        writeVolumeTables(project, species);
    });
}

// True means that the file was created by this call, false that it was there already and was not
// touched or inspected. A failure to create it comes as an exception, not as false.
bool addDemoProjectIfMissing(const QString &programFolder, const QString &dataFolder)
{
    const QString path = QDir(programFolder).filePath(dbZEFFileName);
    if (QFileInfo::exists(path))
        return false;
    createDemoProject(path, dataFolder);
    return true;
}

// Moves the data date of both demo plots to another day in the three tables where writeSampleField
// stored it, all in one transaction. Survey dates and leaving dates stay as they are. A plot that
// is not in the database simply matches no row.
void setDemoImportDay(Connection &project, const Date &day)
{
    Transaction unit(project);
    for (const QString &key : {mixedForestKey, selectionForestKey}) {
        project.execute(QStringLiteral("UPDATE Versuchsflaeche SET DatenstandVflDatei = ? WHERE VflName = ?"),
                        {day, VflName(key)});
        project.execute(QStringLiteral("UPDATE Feld SET Datenstand = ? WHERE KeyFeld = ?"), {day, key});
        project.execute(QStringLiteral("UPDATE Aufnahme SET Datenstand = ? WHERE KeyFeld = ?"), {day, key});
    }
    unit.commit();
}

// Produces the three database files in `folder`, creating the folder if needed and replacing files
// of the same name. Each file is finished before the next is begun, so after an error the earlier
// ones are already new and the later ones still old.
void writePreparedDatabases(const QString &folder, const QString &dataFolder)
{
    const QDir target(folder);
    if (!QDir().mkpath(folder))
        badData(QStringLiteral("Der Ordner '%1' kann nicht angelegt werden.")
                    .arg(QDir::toNativeSeparators(folder)));
    // Each written under a name of its own first, which takes the final name only when complete.
    const auto replace = [&](const QString &name, const std::function<void(const QString &)> &write) {
        const QString written = target.filePath(name + QStringLiteral(".neu"));
        // Clears a leftover from an interrupted run. Without this, writeNewProjectDatabase would
        // refuse the name because the file exists.
        QFile::remove(written);
        write(written);
        const QString path = target.filePath(name);
        // QFile::rename does not replace an existing file, so the old one has to go first. This
        // happens only after `write` has returned, so a failed write leaves the old file in place.
        QFile::remove(path);
        if (!QFile::rename(written, path))
            badData(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.")
                        .arg(QDir::toNativeSeparators(path)));
    };
    // The import day is passed explicitly, so that it does not depend on the default used by
    // addDemoProjectIfMissing.
    replace(dbZEFFileName,
            [&](const QString &path) { createDemoProject(path, dataFolder, preparedImportDay()); });
    replace(dbtZEFFileName, [](const QString &path) { createEmptyDatabase(DatabaseKind::Working, path); });
    replace(dbBIFileName, [](const QString &path) { createEmptyDatabase(DatabaseKind::Inventory, path); });
}

// ---------------------------------------------------------------------------------------------
// Invented fields

namespace {

struct InventedSpecies
{
    const char16_t *key;
    double growth; // diameter increment of a vigorous large tree, cm a year
    double topHeight; // m
};

// A field with n species uses the first n entries, and earlier entries get larger shares, so
// reordering the table changes every invented field. Its length must stay in step with the limit
// of 10 species in checkInventedFieldOptions.
constexpr InventedSpecies inventedSpecies[]
    = {{u"Fi", 0.55, 40},  {u"Ta", 0.50, 38}, {u"Bu", 0.45, 36},  {u"BAh", 0.50, 32}, {u"Es", 0.55, 34},
       {u"Kie", 0.40, 30}, {u"Lä", 0.50, 36}, {u"Dgl", 0.65, 44}, {u"Ei", 0.35, 30},  {u"sLb", 0.40, 26}};

// Years between two surveys; they are counted back from lastSurveyYear, so ten surveys start in
// 2020 - 5 * 9 = 1975.
constexpr int surveyInterval = 5;
constexpr int lastSurveyYear = 2020;
// Lower end of the starting diameters and of the ingrowth. As trees only grow, no simulated tree
// is ever thinner.
constexpr double calliperLimit = 7.0; // cm
constexpr double largestInitial = 90.0; // cm
constexpr double largestDiameter = 110.0; // cm
constexpr double ingrowthRate = 0.05; // of the standing trees per period
constexpr double numberedHeightShare = 0.25;
constexpr int unnumberedPerSpecies = 10;
// Kept apart from the volume tables' grid, so that the same options keep giving the same field.
constexpr double largestInventedHeight = 48.0;

// SplitMix64: small, fast and the same on every platform, unlike the standard distributions.
class SampleRandom
{
public:
    explicit SampleRandom(std::uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    { }
    // Advances the state by one step and returns a value from 0 up to but not including 1, made of
    // the upper 53 bits, as many as a double holds exactly. The unsigned overflow is well defined
    // and part of the method. Each call shifts the sequence, so an added, dropped or reordered
    // call changes everything drawn after it.
    double uniform()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    }
    // Standard normal value by the Box-Muller method, at the cost of two uniform draws. Taking 1 -
    // uniform() gives a range above 0 up to 1, so the logarithm never sees 0.
    double normal()
    {
        const double u1 = 1.0 - uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * cleanMath::log(u1)) * cleanMath::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::uint64_t m_state;
};

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

struct SimTree
{
    std::int16_t number = 0;
    int species = 0;
    double diameter = 0; // cm
    // Personal factors drawn once when the tree is created: vigour scales its growth in each
    // period, heightFactor its numbered heights, so a tall tree stays tall from survey to survey.
    double vigour = 1;
    double heightFactor = 1;
    // Index of the survey at which the tree was found harvested or dead, -1 while it stands.
    // `code` is set together with it.
    int left = -1; // survey at which it left
    QString code;
    // Set once the tree has a calipering row. Trees without one are left out of the finished
    // field.
    bool calipered = false;
};

// Height over diameter: 1.3 m at diameter 0, rising ever more slowly towards topHeight. A Fi of 30
// cm comes to 1.3 + 38.7 * 0.657, about 26.7 m.
double curveHeight(const InventedSpecies &s, double diameter)
{
    return 1.3 + (s.topHeight - 1.3) * cleanMath::pow(1.0 - cleanMath::exp(-0.045 * diameter), 1.4);
}

// Caliper reading in mm from a diameter in cm, rounded to the nearest whole value: 12.34 cm
// becomes 123.
float wholeMillimetres(double cm)
{
    return float(std::round(cm * 10.0));
}

// Limits the height before rounding to 0.1 m. The lower limit of 1.5 keeps a measured height from
// ever being 0, the value that means "not measured" in a calipering row.
float tenthMetre(double m)
{
    return float(std::round(std::clamp(m, 1.5, largestInventedHeight) * 10.0) / 10.0);
}

} // namespace

// Preset for a big field; options not set here keep their defaults. 20000 starting trees leave
// 12767 tree numbers for ingrowth.
InventedFieldOptions InventedFieldOptions::large()
{
    InventedFieldOptions o;
    o.trees = 20000;
    o.surveys = 10;
    o.species = 3;
    o.area = 50.0;
    return o;
}

// Returns the message for the first option out of range, or an empty text if all are usable. The
// number of surveys is checked before the tally survey, whose upper limit depends on it.
// tallySurvey counts from 1, with 0 for no tally.
QString checkInventedFieldOptions(const InventedFieldOptions &o)
{
    if (o.trees < 1 || o.trees > largestTreeNumber)
        return QStringLiteral("Die Zahl der Bäume muss zwischen 1 und 32767 liegen.");
    if (o.surveys < 1 || o.surveys > 30)
        return QStringLiteral("Die Zahl der Aufnahmen muss zwischen 1 und 30 liegen.");
    if (o.species < 1 || o.species > 10)
        return QStringLiteral("Die Zahl der Baumarten muss zwischen 1 und 10 liegen.");
    // The area is stored as a single: one that rounds to 0 there is no area.
    if (!std::isfinite(o.area) || !(float(o.area) > 0.0f) || o.area > 10000)
        return QStringLiteral("Die Feldgröße muss größer als 0 und höchstens 10000 ha sein.");
    if (o.tallySurvey < 0 || o.tallySurvey > o.surveys)
        return QStringLiteral("Die Strichliste muss eine der Aufnahmen 1 bis %1 sein.").arg(o.surveys);
    // Trees seen only on the tally sheet are dropped from the field, so with the tally as the only
    // survey no tree would be left.
    if (o.tallySurvey > 0 && o.surveys < 2)
        return QStringLiteral("Eine Strichliste braucht mindestens eine gekluppte Aufnahme daneben.");
    return {};
}

// Builds the plot key from the options, so that equal options give an equal key and a second write
// of the same field is refused. An area of 50.0 appears as "F50ha", one of 0.25 as "F0.25ha".
QString inventedFieldKey(const InventedFieldOptions &o)
{
    // Indexed by the numeric value of o.heights, so the order must follow that of the HeightKind
    // enumerators.
    static const char *const heights[] = {"0", "n", "u", "nu"};
    QString key = QStringLiteral("Erfunden_B%1_A%2_BA%3_F%4ha_H%5_S%6")
                      .arg(o.trees)
                      .arg(o.surveys)
                      .arg(o.species)
                      .arg(QString::number(o.area, 'g', 10))
                      .arg(QLatin1String(heights[int(o.heights)]))
                      .arg(o.seed);
    if (o.tallySurvey > 0)
        key += QStringLiteral("_St%1").arg(o.tallySurvey);
    return key;
}

// Simulates a stand survey by survey: growth and ingrowth, then departures, then measuring. All
// chance comes from one generator, so the same options give the same field. The order and number
// of draws are therefore part of the result, and some draws happen only under certain options,
// such as those for numbered heights.
SampleField inventField(const InventedFieldOptions &o)
{
    if (const QString problem = checkInventedFieldOptions(o); !problem.isEmpty())
        badData(problem);
    SampleRandom random(o.seed);
    SampleField field;
    field.KeyFeld = inventedFieldKey(o);
    // Surveys are added from oldest to newest, ending in lastSurveyYear; the data date below
    // relies on the last one being the latest.
    for (int k = 0; k < o.surveys; ++k)
        field.surveys.push_back({DateSerial(lastSurveyYear - surveyInterval * (o.surveys - 1 - k),
                                            demoSurveyMonth, demoSurveyDay),
                                 float(o.area)});
    field.Datenstand = field.surveys.back().date;

    // Species shares fall off as 1, 1/2, 1/3 ...
    std::vector<double> share;
    double total = 0;
    // Running totals, not single shares: three species give 1, 1.5 and 1.833. A draw scaled to 1.2
    // lies between the first two, so upper_bound picks index 1.
    for (int i = 0; i < o.species; ++i)
        share.push_back(total += 1.0 / (i + 1));
    auto pickSpecies = [&] {
        const double u = random.uniform() * total;
        return int(std::upper_bound(share.begin(), share.end(), u) - share.begin());
    };

    std::vector<SimTree> trees;
    // Room for the greatest possible number of trees, as addTree stops at that number; the vector
    // never has to move its elements.
    trees.reserve(std::size_t(largestTreeNumber));
    int nextNumber = 1;
    // Adds a standing tree with the next free number, or nothing once the numbers are used up. The
    // caller draws the diameter first; species, vigour and height factor follow in separate
    // statements, which fixes the order of the draws.
    auto addTree = [&](double diameter) {
        if (nextNumber > largestTreeNumber)
            return;
        SimTree t;
        t.number = std::int16_t(nextNumber++);
        // Rounding could bring the scaled draw up to the total itself, for which upper_bound
        // returns one past the last species.
        t.species = std::min(pickSpecies(), o.species - 1);
        t.diameter = diameter;
        t.vigour = std::clamp(1.0 + 0.25 * random.normal(), 0.4, 1.8);
        t.heightFactor = std::clamp(1.0 + 0.06 * random.normal(), 0.8, 1.2);
        trees.push_back(t);
    };
    // An uneven-aged stand: diameters fall off exponentially from the calipering limit.
    const double slope = 0.045;
    // Part of the exponential distribution that lies below largestInitial, about 0.976. Scaling
    // the draw by it cuts off the tail, so no starting diameter exceeds 90 cm: a draw of 0 gives 7
    // cm, 0.5 about 21.9 cm.
    const double span = 1.0 - cleanMath::exp(-slope * (largestInitial - calliperLimit));
    for (int i = 0; i < o.trees; ++i)
        addTree(calliperLimit - cleanMath::log(1.0 - random.uniform() * span) / slope);

    const bool numbered = o.heights == HeightKind::Numbered || o.heights == HeightKind::Both;
    const bool unnumbered = o.heights == HeightKind::Unnumbered || o.heights == HeightKind::Both;
    for (int k = 0; k < o.surveys; ++k) {
        // The first survey measures the stand as created; each later one follows a period of
        // growth and ingrowth.
        if (k > 0) {
            int standing = 0;
            for (SimTree &t : trees) {
                if (t.left >= 0)
                    continue;
                ++standing;
                // Small trees grow more slowly, and from 45 cm on the full rate applies. A Fi of
                // 45 cm with vigour 1 gains between about 1.9 and 3.2 cm in a period, depending on
                // the final random factor of 0.75 to 1.25.
                const double size = 0.35 + 0.65 * std::min(1.0, t.diameter / 45.0);
                // Growth fades towards the largest diameter, which is never reached.
                const double room = 1.0 - cleanMath::pow(t.diameter / largestDiameter, 3);
                t.diameter += surveyInterval * inventedSpecies[t.species].growth * t.vigour * size * room
                    * (0.75 + 0.5 * random.uniform());
            }
            // Based on the trees standing before the newcomers are added. These enter at 7.0 to
            // 7.9 cm and first grow in the next period; 1000 standing trees bring 50 new ones.
            const int ingrowth = int(std::lround(standing * ingrowthRate));
            for (int i = 0; i < ingrowth; ++i)
                addTree(calliperLimit + 0.9 * random.uniform());
        }
        // Harvest takes mostly large trees, death mostly small ones; both are found at the survey.
        for (SimTree &t : trees) {
            if (t.left >= 0)
                continue;
            // At 60 cm the chance of harvest is 0.02 + 0.35 * 0.5 = 0.195 and that of death 0.005;
            // at 7 cm they are 0.02 and 0.035.
            const double harvest = 0.02 + 0.35 * clamp01((t.diameter - 40.0) / 40.0);
            const double death = 0.005 + 0.03 * clamp01((20.0 - t.diameter) / 13.0);
            // One draw decides both: values below `harvest` mean harvest, the band of width
            // `death` above it means death, the rest stay. A tree thus leaves for one reason at
            // most.
            const double u = random.uniform();
            if (u < harvest) {
                t.left = k;
                t.code = harvestCode;
            } else if (u < harvest + death) {
                t.left = k;
                t.code = deathCode;
            }
        }
        // tallySurvey counts from 1, k from 0; with 0 as option this is never true.
        const bool tally = k + 1 == o.tallySurvey;
        std::map<std::pair<int, int>, std::pair<int, int>> classes; // (species, class) -> (stay, leave)
        // Pointers into `trees`, by species. They hold because nothing is added to `trees` until
        // the next survey, when this list is built anew.
        std::vector<std::vector<const SimTree *>> present(std::size_t(o.species));
        for (SimTree &t : trees) {
            // Trees that left at this very survey are still measured; only those gone earlier are
            // passed over.
            if (t.left >= 0 && t.left < k)
                continue;
            present[std::size_t(t.species)].push_back(&t);
            const float mm = wholeMillimetres(t.diameter);
            if (tally) {
                // Classes are 4 cm wide: 234 mm gives index 5, which is stored below as its
                // middle, 4 * 5 + 2 = 22 cm.
                auto &count = classes[{t.species, int(std::floor(mm / 40.0f))}];
                (t.left == k ? count.second : count.first) += 1;
                // A tallied tree gets neither a calipering row nor a numbered height at this
                // survey, and is not marked as calipered.
                continue;
            }
            float height = 0;
            // About a quarter of the trees are measured for height, chosen anew at each survey.
            // Without numbered heights the draw is skipped altogether, so the height option also
            // changes the random values that follow.
            if (numbered && random.uniform() < numberedHeightShare)
                height = tenthMetre(curveHeight(inventedSpecies[t.species], t.diameter) * t.heightFactor
                                    * (1.0 + 0.03 * random.normal()));
            field.calipers.push_back({k, t.number, mm, mm, fillCollective, height});
            t.calipered = true;
        }
        for (const auto &[where, count] : classes)
            field.tally.push_back({k, wholeStandCollective,
                                   QString::fromUtf16(inventedSpecies[where.first].key),
                                   float(4 * where.second + 2), count.first, count.second});
        // Taken at each survey, the tallied one included, and for each species present. The draws
        // are independent, so one tree can be picked more than once and a species with a single
        // tree still gives ten heights.
        if (unnumbered) {
            for (int s = 0; s < o.species; ++s) {
                const auto &candidates = present[std::size_t(s)];
                if (candidates.empty())
                    continue;
                for (int i = 0; i < unnumberedPerSpecies; ++i) {
                    // The min guards against an index equal to the size should the product round
                    // up.
                    const SimTree *t = candidates[std::min(
                        candidates.size() - 1, std::size_t(random.uniform() * double(candidates.size())))];
                    // heightFactor is not applied here; a wider scatter of 0.08 instead of 0.03
                    // stands in for the differences between trees.
                    const double h
                        = curveHeight(inventedSpecies[s], t->diameter) * (1.0 + 0.08 * random.normal());
                    field.unnumberedHeights.push_back({k, QString::fromUtf16(inventedSpecies[s].key),
                                                       wholeMillimetres(t->diameter), tenthMetre(h)});
                }
            }
        }
    }
    for (const SimTree &t : trees) {
        // This concerns trees present at the tallied survey and no other, such as ingrowth that
        // was found harvested there. They keep their place in the tally counts but get no row in
        // Baum.
        if (!t.calipered)
            continue; // seen on the tally sheet only
        SampleTree tree {t.number, QString::fromUtf16(inventedSpecies[t.species].key), {}, {}};
        if (t.left >= 0) {
            tree.AusscheideGrund = t.code;
            tree.AusscheideDatum = field.surveys.at(std::size_t(t.left)).date;
        }
        field.trees.push_back(tree);
    }
    return field;
}

// Adds an invented plot to the project database at `path`, creating the file if there is none. The
// field is built before any file is opened, so unusable options change nothing on disk.
void addInventedField(const QString &path, const InventedFieldOptions &options)
{
    const SampleField field = inventField(options);
    const QStringList species = speciesOf(field);
    auto fill = [&](Connection &project) {
        writeSampleField(project, field);
        writeVolumeTables(project, species);
    };
    if (!QFileInfo::exists(path)) {
        writeNewProjectDatabase(path, fill);
        return;
    }
    Connection project(QStringLiteral("ConndbZEF"));
    project.setDatabasePath(path);
    project.open();
    // Plot and volume tables are meant to arrive together, so one transaction spans both. If the
    // plot key is already stored, writeSampleField raises an error and the commit is not reached.
    Transaction unit(project);
    fill(project);
    unit.commit();
}
