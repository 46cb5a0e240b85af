#include "import/TextImportRun.h"

#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "import/ImportMessages.h"
#include "import/modImportJQ.h"
#include "platform/Connection.h"
#include "platform/Conversions.h"
#include "platform/RuntimeError.h"
#include "platform/SqlFunctions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace {

// The data-source code of text-imported fields.
constexpr std::int16_t textImportSource = fieldSource::TextImport;
// The tree file's columns "BaumNr." and "A.-Datum".
constexpr int treeNumberField = 2;
constexpr int leavingDateField = 9;

// The identities of the keys of one column, as the key collation compares them; Null is no key.
QSet<QString> keysOf(Connection &cnn, const QString &sql, const SqlParams &params = {})
{
    QSet<QString> keys;
    FnConnOpenDM(cnn);
    const Connection::Rows rows = cnn.fetchAll(sql, params);
    for (const SqlValue &v : rows.cells)
        if (v.type() == SqlValue::Type::Text)
            keys.insert(textKeyIdentity(v.text()));
    return keys;
}

// A survey date and tree number in one key.
quint64 treeInSurvey(int day, std::int16_t tree)
{
    return (quint64(quint32(day)) << 16) | quint16(tree);
}
// Marks a calipering the database held before the run that no line of the run has measured yet: one set
// tells both, without a second entry per tree.
constexpr quint64 storedOnly = quint64(1) << 63;

// The day of a stored survey date that a test "KeyAufnahme = DateValue(?)" can match: ISO text of a day
// without time.
std::optional<int> storedDay(const SqlValue &v)
{
    if (v.type() != SqlValue::Type::Text || v.text().size() != 10)
        return std::nullopt;
    const std::optional<Date> d = fromIsoText(v.text());
    if (!d || toIsoText(*d) != v.text())
        return std::nullopt;
    return dayNumber(*d);
}

// The tables a tree line writes into and the columns of their rows the run knows a field's stored rows by.
// A line only adds rows to them, but for the trees, whose leaving data a line updates (found by the index).
enum class StoredTable { Surveys, Trees, Calipers, Heights };
struct StoredTableRead
{
    StoredTable kind;
    QString table;
    QString columns;
    bool onlyAdded;
};
const StoredTableRead storedTableReads[] = {
    {StoredTable::Surveys, QStringLiteral("Aufnahme"), QStringLiteral("KeyAufnahme"), true},
    {StoredTable::Trees, QStringLiteral("Baum"), QStringLiteral("KeyBNr"), false},
    {StoredTable::Calipers, QStringLiteral("Klupp"), QStringLiteral("KeyAufnahme, KeyBNr"), true},
    {StoredTable::Heights, QStringLiteral("HoehenNum"), QStringLiteral("KeyAufnahme, KeyBNr"), true},
};

// A tree number as the program holds it, when the stored value is one.
std::optional<std::int16_t> storedTree(const SqlValue &v)
{
    if (v.type() != SqlValue::Type::Integer || v.integer() < -32768 || v.integer() > 32767)
        return std::nullopt;
    return std::int16_t(v.integer());
}

} // namespace

// What the run knows of a field met in the tree file.
struct TextImportRun::Field
{
    std::optional<float> hectares; // of a new survey, from the field file
    QSet<int> surveys; // days
    QHash<std::int16_t, int> trees; // tree number → its species in `species` (-1: stored before the run)
    QSet<quint64> calipers; // trees in surveys measured by a line of the run, or stored (| storedOnly)
    QSet<quint64> heights;
    QHash<std::int16_t, int> firstSurvey; // tree number → the day of its first calipering

    void surveyed(std::int16_t tree, int day)
    {
        const auto first = firstSurvey.find(tree);
        if (first == firstSurvey.end())
            firstSurvey.insert(tree, day);
        else if (day < *first)
            *first = day;
    }

    // The tree and calipering rows stored before the run.
    int storedTrees = 0;
    int storedCalipers = 0;

    // One stored row of the table, its columns from `first` on.
    void addStored(StoredTable table, const Connection::RowView &row, int first)
    {
        switch (table) {
        case StoredTable::Surveys:
            if (const auto day = storedDay(row.value(first)))
                surveys.insert(*day);
            break;
        case StoredTable::Trees:
            if (const auto tree = storedTree(row.value(first)))
                trees.insert(*tree, -1);
            ++storedTrees;
            break;
        case StoredTable::Calipers:
        case StoredTable::Heights: {
            const auto day = storedDay(row.value(first));
            const auto tree = storedTree(row.value(first + 1));
            if (day && tree) {
                if (table == StoredTable::Calipers)
                    calipers.insert(treeInSurvey(*day, *tree) | storedOnly);
                else
                    heights.insert(treeInSurvey(*day, *tree));
            }
            if (table == StoredTable::Calipers) {
                ++storedCalipers;
                if (day && tree)
                    surveyed(*tree, *day);
            }
            break;
        }
        }
    }

    // The diameter ranges as the writers' query would give them, while they can be known from the lines:
    // the field had no tree and no calipering before the run, its lines spell the key one way, and no two
    // of its species differ only in case (the query would group them, keeping one spelling).
    bool rangesFromLines = true;
    QString kluppKey; // the key as the calipering rows spell it
    QStringList species;
    QHash<QString, int> speciesByIdentity;
    struct Range
    {
        double smallest;
        double largest;
    };
    // (day, collective, species) → range
    std::map<std::tuple<int, QString, int>, Range> ranges;

    int speciesIndex(const QString &name)
    {
        const int known = species.indexOf(name);
        if (known >= 0)
            return known;
        const QString identity = textKeyIdentity(name);
        if (speciesByIdentity.contains(identity))
            rangesFromLines = false;
        species.append(name);
        speciesByIdentity.insert(identity, int(species.size()) - 1);
        return int(species.size()) - 1;
    }
};

TextImportRun::TextImportRun(Connection &cnn, TextImportFile fieldFile, TextImportFile treeFile,
                             int diameterFactor, int areaDivisor)
    : m_cnn(cnn)
    , m_fieldFile(std::move(fieldFile))
    , m_treeFile(std::move(treeFile))
    , m_areaDivisor(areaDivisor)
    , m_reader(diameterFactor)
    , m_standingUtf8(heightMethodStanding().toUtf8())
{
    m_fieldKeys.resize(std::size_t(m_fieldFile.table->lineCount()));
    m_plots = keysOf(m_cnn, QStringLiteral("SELECT VflName FROM Versuchsflaeche"));
    m_fields = keysOf(m_cnn, QStringLiteral("SELECT KeyFeld FROM Feld"));
    m_sources = keysOf(m_cnn, QStringLiteral("SELECT KeyFeld FROM DatQuelle"));

    // The tables that hold no more rows than the tree file has lines are read whole, once.
    const qsizetype lines = m_treeFile.table->lineCount();
    for (const StoredTableRead &read : storedTableReads) {
        if (!read.onlyAdded)
            continue;
        // Its largest row id is at least the number of its rows (a view has none, and is read per field).
        if (!m_cnn
                 .fetchAll(
                     QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?"),
                     {read.table})
                 .count)
            continue;
        const SqlValue largest
            = m_cnn.fetchAll(QStringLiteral("SELECT max(rowid) FROM main.") + quotedSqlName(read.table))
                  .cells.at(0);
        if (largest.type() == SqlValue::Type::Integer && largest.integer() > lines)
            continue;
        QByteArray lastKey;
        Field *field = nullptr;
        m_cnn.forEachRow(
            QStringLiteral("SELECT KeyFeld, %1 FROM main.%2").arg(read.columns, quotedSqlName(read.table)),
            {}, [&](const Connection::RowView &row) {
                if (row.type(0) != SqlValue::Type::Text)
                    return;
                if (!field || row.utf8(0) != lastKey) {
                    lastKey = row.utf8(0).toByteArray();
                    std::shared_ptr<Field> &stored
                        = m_storedBefore[textKeyIdentity(QString::fromUtf8(lastKey))];
                    if (!stored)
                        stored = std::make_shared<Field>();
                    field = stored.get();
                }
                field->addStored(read.kind, row, 1);
            });
        m_tablesReadWhole << read.table;
    }
}

TextImportRun::~TextImportRun() = default;

void TextImportRun::setIndexesAside()
{
    FnConnOpenDM(m_cnn);
    m_indexes.drop(m_cnn, m_tablesReadWhole);
}

void TextImportRun::buildIndexes()
{
    FnConnOpenDM(m_cnn);
    m_indexes.rebuild(m_cnn);
}

QString TextImportRun::refusal(const QString &first, const TextImportFile &file, qsizetype line, int field,
                               const QString &value, const QString &problem) const
{
    const QString place = importPlaceMessage(
        file.name, line + 1, field >= 0 ? file.columns.value(field) : QString(), value, problem);
    return first.isEmpty() ? place : first + u'\n' + place;
}

std::optional<QString> TextImportRun::write(const RowStatement &statement,
                                            const std::function<QString()> &writerMessage,
                                            const TextImportFile &file, qsizetype line)
{
    return write([&] { m_cnn.execute(statement.sql, statement.params); }, writerMessage, file, line);
}

std::optional<QString> TextImportRun::write(const std::function<void()> &run,
                                            const std::function<QString()> &writerMessage,
                                            const TextImportFile &file, qsizetype line)
{
    try {
        FnConnOpenDM(m_cnn);
        run();
    } catch (const RuntimeError &e) {
        if (e.number() != vbErr::DatabaseAction)
            throw;
        return refusal(writerMessage ? writerMessage() : QString(), file, line, -1, QString(),
                       QStringLiteral("die Datenbank nimmt die Zeile nicht an: ") + e.description());
    }
    return std::nullopt;
}

// ---- Field file ---------------------------------------------------------------------------------------

std::optional<QString> TextImportRun::importFieldLine(qsizetype line)
{
    FieldFileLine f;
    if (const auto fault = readFieldFileLine(m_fieldFile.table->line(line), m_areaDivisor, f))
        return refusal(fault->field == 1 ? QStringLiteral(" Flächengröße prüfen !") : QString(), m_fieldFile,
                       line, fault->field, fault->value, fault->problem);

    const QString &key = f.KeyFeld;
    const QString identity = textKeyIdentity(key);
    // The whole key names the plot; the field's plot group is the name before its first separator.
    if (!m_plots.contains(identity)) {
        if (auto refused = write(insertVflStatement(key), {}, m_fieldFile, line))
            return refused;
        m_plots.insert(identity);
    }
    if (!m_fields.contains(identity)) {
        if (auto refused
            = write(insertFeldStatement(VflName(key), key, textImportSource), {}, m_fieldFile, line))
            return refused;
        m_fields.insert(identity);
        ++m_added.fields;
    }
    if (!m_sources.contains(identity)) {
        if (auto refused = write(insertDatQuelleStatement(key, textImportSource), {}, m_fieldFile, line))
            return refused;
        m_sources.insert(identity);
    }
    auto collectives = m_collectives.find(identity);
    if (collectives == m_collectives.end())
        collectives = m_collectives.insert(
            identity,
            keysOf(m_cnn, QStringLiteral("SELECT KeyKollektiv FROM Kollektiv WHERE KeyFeld = ?"), {key}));
    for (const QString &collective : standardCollectives()) {
        const QString collectiveIdentity = textKeyIdentity(collective);
        if (collectives->contains(collectiveIdentity))
            continue;
        if (auto refused = write(insertKollektivStatement(key, collective), {}, m_fieldFile, line))
            return refused;
        collectives->insert(collectiveIdentity);
    }

    // The area of a field's new surveys is that of the first line naming it (blanks around ignored).
    const QString areaKey = textKeyIdentity(trimBlanks(key));
    if (!m_hectares.contains(areaKey))
        m_hectares.insert(areaKey, f.hectares);
    m_fieldKeys[std::size_t(line)] = key;
    return std::nullopt;
}

// ---- Tree file ----------------------------------------------------------------------------------------

TextImportRun::Field *TextImportRun::fieldOf(const QString &key)
{
    // The lines of a field follow each other.
    if (m_lastField && key == m_lastKey)
        return m_lastField;
    const QString identity = textKeyIdentity(key);
    if (!m_fields.contains(identity))
        return nullptr;
    std::shared_ptr<Field> field = m_fieldState.value(identity);
    if (!field) {
        // Kept only once read whole: a failed read is tried again by the next line. What the tables read
        // whole at the start hold of it is copied, the others are read now.
        const std::shared_ptr<Field> stored = m_storedBefore.value(identity);
        field = stored ? std::make_shared<Field>(*stored) : std::make_shared<Field>();
        if (const auto area = m_hectares.constFind(textKeyIdentity(trimBlanks(key)));
            area != m_hectares.cend())
            field->hectares = *area;
        FnConnOpenDM(m_cnn);
        for (const StoredTableRead &read : storedTableReads)
            if (!m_tablesReadWhole.contains(read.table))
                m_cnn.forEachRow(
                    QStringLiteral("SELECT %1 FROM %2 WHERE KeyFeld = ?").arg(read.columns, read.table),
                    {key}, [&](const Connection::RowView &row) { field->addStored(read.kind, row, 0); });
        field->rangesFromLines = field->storedTrees == 0 && field->storedCalipers == 0;
        m_fieldState.insert(identity, field);
    }
    m_lastKey = key;
    m_lastField = field.get();
    return m_lastField;
}

QByteArrayView TextImportRun::isoDate(const Date &date)
{
    if (date != m_isoDate || m_isoDateUtf8.isNull()) {
        m_isoDateUtf8 = toIsoText(date).toUtf8();
        m_isoDate = date;
    }
    return m_isoDateUtf8;
}

QByteArrayView TextImportRun::collectiveUtf8(const Kluppsatz &klupp)
{
    // The reader gives one of the two standard collectives.
    if (klupp.KollAnspracheA == QLatin1StringView("A_Z-Baum"))
        return "A_Z-Baum";
    if (klupp.KollAnspracheA == QLatin1StringView("A_Fuell"))
        return "A_Fuell";
    m_collectiveUtf8 = klupp.KollAnspracheA.toUtf8();
    return m_collectiveUtf8;
}

std::optional<QString> TextImportRun::importTreeLine(qsizetype line)
{
    TreeFileLine t;
    if (const auto fault = m_reader.read(m_treeFile.table->line(line), t))
        return refusal(QString(), m_treeFile, line, fault->field, fault->value, fault->problem);
    const Baumsatz &baum = t.baum;
    const Kluppsatz &klupp = t.klupp;
    const auto lineText = [&] {
        return QStringLiteral("Datensatzzeile ") + QString::number(line + 1)
            + QStringLiteral(" kann nicht importiert werden: ");
    };

    Field *field = fieldOf(baum.KeyFeld);
    if (!field)
        return refusal(lineText() + QStringLiteral("Feld-Datensatz ") + baum.KeyFeld
                           + QStringLiteral(" fehlt !")
                           + QStringLiteral(" Datentabelle Feld/Feldgrösse ergänzen ! "),
                       m_treeFile, line, 0, baum.KeyFeld,
                       QStringLiteral("ist weder ein Feld der Felddatei noch eines der Datenbank"));

    // A tree is measured once in a survey: a second line would be dropped, or counted twice. (A line
    // repeated after an error window is no second line.)
    const int day = dayNumber(klupp.KeyAufnahme);
    const quint64 caliper = treeInSurvey(day, klupp.KeyBNr);
    const bool measured = field->calipers.contains(caliper);
    if (measured
        && !(m_lastCaliper.field == field && m_lastCaliper.key == caliper && m_lastCaliper.line == line)) {
        const qsizetype earlier = earlierLineOf(baum.KeyFeld, day, klupp.KeyBNr, line);
        return refusal(QString(), m_treeFile, line, treeNumberField,
                       m_treeFile.table->cell(line, treeNumberField),
                       QStringLiteral("steht für die Aufnahme vom %1 schon in %2 (ein Baum hat je Aufnahme "
                                      "nur eine Zeile)")
                           .arg(shortDateText(klupp.KeyAufnahme),
                                earlier >= 0 ? QStringLiteral("Zeile %1").arg(earlier + 1)
                                             : QStringLiteral("einer früheren Zeile")));
    }

    // The survey; a new one takes its area from the field file.
    if (!field->surveys.contains(day)) {
        if (!field->hectares)
            return refusal(lineText() + QStringLiteral("Feldgrösse von Feld ") + baum.KeyFeld
                               + QStringLiteral(" fehlt !")
                               + QStringLiteral(" Datentabelle Feld/Feldgrösse ergänzen ! "),
                           m_treeFile, line, 0, baum.KeyFeld,
                           QStringLiteral("hat keine Zeile in der Felddatei, die die Flächengröße der neuen "
                                          "Aufnahme angibt"));
        if (auto refused = write(
                insertAufnahmeStatement(baum.KeyFeld, klupp.KeyAufnahme, *field->hectares),
                [&] { return aufnahmeRefusal(baum.KeyFeld, klupp.KeyAufnahme); }, m_treeFile, line))
            return refused;
        field->surveys.insert(day);
        ++m_added.surveys;
    }

    // The tree: new with its species, or its leaving data updated when the line gives a reason.
    if (const auto tree = field->trees.constFind(baum.KeyBNr); tree != field->trees.cend()) {
        if (!baum.AusscheideGrund.isEmpty())
            if (auto refused = write(updateADATStatement(baum), {}, m_treeFile, line))
                return refused;
    } else {
        // The rows written once a line take their values as they stand: the key's and the date's UTF-8 is
        // made once for the lines that repeat them.
        const QByteArray species = baum.Baumart.toUtf8();
        const auto insertTree = [&] {
            if (baum.AusscheideGrund.isEmpty()) {
                m_cnn.executeViews(
                    insertBaumSql(false),
                    {SqlView::text(m_keyUtf8.of(baum.KeyFeld)), baum.KeyBNr, SqlView::text(species)});
            } else {
                const QByteArray reason = baum.AusscheideGrund.toUtf8();
                const QByteArray leaving = toIsoText(baum.AusscheideDatum).toUtf8();
                m_cnn.executeViews(insertBaumSql(true),
                                   {SqlView::text(m_keyUtf8.of(baum.KeyFeld)), baum.KeyBNr,
                                    SqlView::text(species), SqlView::text(reason), SqlView::text(leaving)});
            }
        };
        if (auto refused = write(
                insertTree, [&] { return baumRefusal(baum); }, m_treeFile, line))
            return refused;
        field->trees.insert(baum.KeyBNr, field->speciesIndex(baum.Baumart));
        ++m_added.trees;
    }

    // The calipering, unless the database holds it, and the height of the tree in this survey.
    if (!measured && !(field->storedCalipers > 0 && field->calipers.remove(caliper | storedOnly))) {
        const auto insertCalipering = [&] {
            m_cnn.executeViews(insertKluppSql(),
                               {SqlView::text(m_keyUtf8.of(klupp.KeyFeld)),
                                SqlView::text(isoDate(klupp.KeyAufnahme)), klupp.KeyBNr, klupp.D1, klupp.D2,
                                SqlView::text(collectiveUtf8(klupp))});
        };
        if (auto refused = write(
                insertCalipering, [&] { return kluppRefusal(klupp); }, m_treeFile, line))
            return refused;
        if (field->rangesFromLines) {
            if (field->kluppKey.isNull())
                field->kluppKey = klupp.KeyFeld;
            else if (field->kluppKey != klupp.KeyFeld)
                field->rangesFromLines = false;
            // The range is that of the mean diameter in cm, computed as the database computes it.
            const double diameter = (double(klupp.D1) + double(klupp.D2)) * 0.05;
            const auto key = std::make_tuple(day, klupp.KollAnspracheA, field->trees.value(klupp.KeyBNr));
            const auto [range, added] = field->ranges.try_emplace(key, Field::Range {diameter, diameter});
            if (!added) {
                range->second.smallest = std::min(range->second.smallest, diameter);
                range->second.largest = std::max(range->second.largest, diameter);
            }
        }
    }
    if (!measured) {
        field->calipers.insert(caliper);
        m_lastCaliper = {field, caliper, line};
    }
    if (klupp.HoeheGesamt > 0.0f && !field->heights.contains(caliper)) {
        const auto insertHeight = [&] {
            m_cnn.executeViews(insertHoeheNumSql(),
                               {SqlView::text(m_keyUtf8.of(klupp.KeyFeld)),
                                SqlView::text(isoDate(klupp.KeyAufnahme)), klupp.KeyBNr,
                                SqlView::text(m_standingUtf8), klupp.HoeheGesamt});
        };
        if (auto refused = write(insertHeight, {}, m_treeFile, line))
            return refused;
        field->heights.insert(caliper);
    }
    field->surveyed(klupp.KeyBNr, day);
    if (t.leavingDateGiven)
        m_leavings.push_back({field, baum.KeyBNr, baum.AusscheideDatum, line});
    return std::nullopt;
}

qsizetype TextImportRun::earlierLineOf(const QString &key, int day, std::int16_t tree, qsizetype line)
{
    // Looked for only when a tree repeats, so that a run keeps no line per tree; the lines of a field
    // mostly follow each other, so the search goes back from the line.
    const QString identity = textKeyIdentity(key);
    TreeLineReader reader = m_reader;
    for (qsizetype earlier = line - 1; earlier >= 0; --earlier) {
        TreeFileLine t;
        if (reader.read(m_treeFile.table->line(earlier), t))
            continue;
        if (t.klupp.KeyBNr == tree && dayNumber(t.klupp.KeyAufnahme) == day
            && (t.baum.KeyFeld == key || textKeyIdentity(t.baum.KeyFeld) == identity))
            return earlier;
    }
    return -1;
}

std::optional<QString> TextImportRun::leavingDateRefusal() const
{
    for (const Leaving &leaving : m_leavings) {
        const int first = leaving.field->firstSurvey.value(leaving.tree);
        if (const auto problem = leavingBeforeSurveyProblem(leaving.date, Date(first)))
            return refusal(QString(), m_treeFile, leaving.line, leavingDateField,
                           m_treeFile.table->cell(leaving.line, leavingDateField), *problem);
    }
    return std::nullopt;
}

// ---- Species rows and diameter ranges -----------------------------------------------------------------

void TextImportRun::deriveField(qsizetype line)
{
    const QString &key = m_fieldKeys.at(std::size_t(line));
    if (key.isNull())
        return; // a line the user chose to skip
    const std::shared_ptr<Field> field = m_fieldState.value(textKeyIdentity(key));
    if (field && field->rangesFromLines) {
        // Every tree of the field came from the lines: its species as the writers' query lists them, in the
        // order of the key collation (no two differ only in case).
        QStringList species = field->species;
        std::sort(species.begin(), species.end(),
                  [](const QString &a, const QString &b) { return compareTextKeys(a, b) < 0; });
        QString list;
        for (const QString &name : std::as_const(species))
            list += u'*' + name;
        FnInsertBaumarten(key, list, m_cnn);
    } else {
        FnInsertBaumarten(key, FnBaumartenListe(key, m_cnn), m_cnn);
    }

    VbArray<FlaechenAuswertungSatz> ranges;
    if (field && field->rangesFromLines) {
        // In the order of the query: survey, collective, species, the texts as the key collation sorts them.
        using Entry = std::pair<const std::tuple<int, QString, int>, Field::Range>;
        std::vector<const Entry *> entries;
        for (const Entry &entry : field->ranges)
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [&](const Entry *a, const Entry *b) {
            const auto &[dayA, collectiveA, speciesA] = a->first;
            const auto &[dayB, collectiveB, speciesB] = b->first;
            if (dayA != dayB)
                return dayA < dayB;
            if (const int c = compareTextKeys(collectiveA, collectiveB); c != 0)
                return c < 0;
            return compareTextKeys(field->species.at(speciesA), field->species.at(speciesB)) < 0;
        });
        if (!entries.empty())
            ranges.ReDim(0, int(entries.size()) - 1);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto &[day, collective, species] = entries[i]->first;
            FlaechenAuswertungSatz &fa = ranges(int(i));
            fa.KeyFeld = field->kluppKey;
            fa.KeyAufnahme = Date(day);
            fa.KeyKollektiv = collective;
            fa.KeyBaumart = field->species.at(species);
            fa.DvDfMin = CSng(entries[i]->second.smallest);
            fa.DvDfMax = CSng(entries[i]->second.largest);
        }
    } else {
        FnDvDfMinMaxGet(key, m_cnn, ranges);
    }
    if (ranges.isAllocated())
        FnInsertFlaechenAuswertung(ranges, m_cnn);
}
