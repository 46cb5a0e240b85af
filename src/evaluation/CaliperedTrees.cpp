/*
 * Turns the stored calipering rows of the open field into a tree list and a stand table per survey
 * and species. xBaumGet hands a trap to readCaliperedTrees, which gets its rows from
 * caliperedTreesOf: from the active CaliperedTreesBatch, or by a query for that survey and
 * species. The batch reads the whole field through CaliperedRows::readField, groups row positions
 * by species and cuts out a survey's date range by binary search. Rows store texts as indexes into
 * a shared table, and rows with unexpected value types keep their raw values beside it. The open
 * field, its survey dates and its class grid come from gBestand, which must be filled first.
 */
#include "evaluation/CaliperedTrees.h"

#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DatabaseErrors.h"
#include "platform/SqlFunctions.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace {

const QString moduleName = QStringLiteral("CaliperedTrees");

// The calipered trees of the field; with a species, those of one species.
const QString fieldCaliperedColumns
    = QStringLiteral("SELECT DISTINCT Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KeyBNr, Baum.Baumart, "
                     "Klupp.D1, Klupp.D2, Baum.AusscheideGrund, Baum.AusscheideDatum "
                     "FROM Baum INNER JOIN Klupp ON Baum.KeyBNr = Klupp.KeyBNr "
                     "AND Baum.KeyFeld = Klupp.KeyFeld "
                     "WHERE Klupp.KeyFeld = ? ");
// Built from the constant above, so the two must stay in this order. Both end in a blank because
// further clauses are appended directly. The parameters follow the question marks: field, species,
// then the date bounds added by caliperedTreesOf.
const QString caliperedColumns = fieldCaliperedColumns + QStringLiteral("AND Baum.Baumart = ? ");

// A recordset's answer to reading from a query that could not be opened.
[[noreturn]] void raiseNoRows()
{
    raiseError(dbErr::ObjectNotSet,
               QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
}

bool isText(const Connection::RowView &row, int column)
{
    return row.type(column) == SqlValue::Type::Text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CaliperedRows

const QStringList &CaliperedRows::columnNames()
{
    // The order must match both the Column enum, which indexes this list, and the select list,
    // whose column positions the Reader uses.
    static const QStringList names
        = {"KeyFeld", "KeyAufnahme", "KeyBNr", "Baumart", "D1", "D2", "AusscheideGrund", "AusscheideDatum"};
    return names;
}

// Returns the position of a text in m_texts, adding it on first sight. Its date and leading number
// are worked out here once, so that leavingCode need not parse them per tree.
std::uint32_t CaliperedRows::intern(QByteArrayView utf8)
{
    // Borrows the caller's bytes for the lookup without copying them. The key inserted below is a
    // real copy, because the hash outlives the row being read.
    const QByteArray bytes = QByteArray::fromRawData(utf8.data(), utf8.size());
    if (const auto found = m_textIndex.constFind(bytes); found != m_textIndex.cend())
        return found.value();
    Text t;
    t.text = QString::fromUtf8(utf8);
    t.date = parseDate(t.text);
    t.number = Val(t.text);
    // m_texts starts with one blank entry, so the first text gets index 1 and 0 stays free to mean
    // Null. An empty but non-Null text therefore has a nonzero index of its own.
    const auto index = std::uint32_t(m_texts.size());
    m_texts.push_back(std::move(t));
    m_textIndex.insert(QByteArray(utf8.data(), utf8.size()), index);
    return index;
}

// Reads the columns of one row into the compact form; a row with a value of a type the schema does not
// give its column keeps all its values as read.
class CaliperedRows::Reader
{
public:
    explicit Reader(CaliperedRows &rows)
        : m_rows(rows)
    { }

    // A text column: false for a value that is neither text nor Null.
    bool text(const Connection::RowView &row, int column, std::uint32_t &slot)
    {
        // Null is a regular value here: it succeeds with slot 0, and the remembered text of the
        // column is left as it was.
        if (row.isNull(column)) {
            slot = 0;
            return true;
        }
        if (!isText(row, column))
            return false;
        // Keys and dates repeat down a column: the text of the row before is looked up once.
        const QByteArrayView bytes = row.utf8(column);
        // The cache is per column position, yet what it remembers is an index into the shared text
        // table. One Reader can thus serve two queries with different column layouts, as in
        // readField: equal bytes mean the same entry whatever the column.
        Last &last = m_last[std::size_t(column)];
        // The index test matters before the first text of a column: the remembered bytes are then
        // empty and would equal an empty text, which would be given slot 0 and so turn into Null.
        if (last.index != 0 && last.bytes == bytes) {
            slot = last.index;
            return true;
        }
        slot = m_rows.intern(bytes);
        last.bytes = QByteArray(bytes.data(), bytes.size());
        last.index = slot;
        return true;
    }
    bool number(const Connection::RowView &row, int column, double &value, bool &null)
    {
        null = row.isNull(column);
        if (null)
            return true;
        // The value is stored before its type is checked, so it counts only when the result is
        // true. An integer in this column gives false and makes the row irregular.
        value = row.real(column);
        return row.type(column) == SqlValue::Type::Real;
    }
    bool whole(const Connection::RowView &row, int column, std::int64_t &value, bool &null)
    {
        null = row.isNull(column);
        if (null)
            return true;
        value = row.integer(column);
        return row.type(column) == SqlValue::Type::Integer;
    }
    // The row of a query with all eight columns.
    void add(const Connection::RowView &row)
    {
        Row r;
        // The chain stops at the first column that does not fit, leaving the later members of r at
        // their defaults. For such a row the members say nothing reliable, so readers must test
        // irregular before using them.
        const bool regular = text(row, KeyFeld, r.keyFeld) && text(row, KeyAufnahme, r.survey)
            && whole(row, KeyBNr, r.keyBNr, r.keyBNrNull) && text(row, Baumart, r.species)
            && number(row, D1, r.d1, r.d1Null) && number(row, D2, r.d2, r.d2Null)
            && text(row, AusscheideGrund, r.reason) && text(row, AusscheideDatum, r.leavingDate);
        if (!regular) {
            std::array<SqlValue, columnCount> values;
            for (int c = 0; c < columnCount; ++c)
                values[std::size_t(c)] = row.value(c);
            m_rows.m_irregular.push_back(std::move(values));
            // Taken after the push, so it is the position plus one: the first irregular row gets 1
            // and finds its values at index 0, while 0 keeps meaning regular.
            r.irregular = std::uint32_t(m_rows.m_irregular.size());
        }
        m_rows.m_rows.push_back(r);
    }

private:
    struct Last
    {
        QByteArray bytes;
        std::uint32_t index = 0;
    };
    CaliperedRows &m_rows;
    std::array<Last, columnCount> m_last;
};

// Appends to the rows already held. The query must deliver the eight columns in the order of the
// Column enum.
void CaliperedRows::read(Connection &connection, const QString &sql, const SqlParams &params)
{
    Reader reader(*this);
    connection.forEachRow(sql, params, [&](const Connection::RowView &row) { reader.add(row); });
}

// Loads the trees into a sorted vector, then looks up each calipering's tree number in it. If a
// value in either table has an unexpected type, the work so far is dropped and the joined query is
// run instead. Expects an object without rows, since the duplicate check starts at position 0.
void CaliperedRows::readField(Connection &connection, const QString &key)
{
    // The trees of the field by number, each number's rows in the order of the trees' index, as the
    // join meets them.
    struct Tree
    {
        std::int64_t keyBNr;
        std::uint32_t species;
        std::uint32_t reason;
        std::uint32_t leavingDate;
    };
    // Both argument orders are needed because equal_range compares a tree with a number as well as
    // a number with a tree.
    struct TreeNumberOrder
    {
        bool operator()(const Tree &t, std::int64_t number) const { return t.keyBNr < number; }
        bool operator()(std::int64_t number, const Tree &t) const { return number < t.keyBNr; }
    };
    std::vector<Tree> trees;
    Reader reader(*this);
    // Once false it stays false: the callbacks still run for the remaining rows but read nothing
    // more from them.
    bool regular = true;
    // The sort by KeyBNr is what makes the binary search below valid; the other sort columns fix
    // the order of trees sharing a number.
    connection.forEachRow(QStringLiteral("SELECT KeyBNr, Baumart, AusscheideGrund, AusscheideDatum FROM Baum "
                                         "WHERE KeyFeld = ? "
                                         "ORDER BY KeyBNr, Baumart, AusscheideGrund, AusscheideDatum"),
                          {key}, [&](const Connection::RowView &row) {
                              Tree t {};
                              bool null = false;
                              regular = regular && reader.whole(row, 0, t.keyBNr, null)
                                  && reader.text(row, 1, t.species) && reader.text(row, 2, t.reason)
                                  && reader.text(row, 3, t.leavingDate);
                              if (regular && !null) // a tree without number joins no calipering
                                  trees.push_back(t);
                          });
    // Values of types the schema does not give these columns compare as the engine compares them: the
    // engine joins them.
    const auto joinInEngine = [&] {
        // Rows gathered before the odd value turned up must go, or they would appear twice. The
        // text table stays, as its indexes remain valid for the new rows.
        m_rows.clear();
        m_irregular.clear();
        read(connection, fieldCaliperedColumns + QStringLiteral("ORDER BY Klupp.KeyAufnahme, Klupp.KeyBNr"),
             {key});
    };
    if (!regular)
        return joinInEngine();

    std::size_t runStart = 0; // the first row of the current survey and tree number
    connection.forEachRow(
        QStringLiteral("SELECT KeyFeld, KeyAufnahme, KeyBNr, D1, D2 FROM Klupp WHERE KeyFeld = ? "
                       "ORDER BY KeyAufnahme, KeyBNr, D1, D2"),
        {key}, [&](const Connection::RowView &row) {
            if (!regular)
                return;
            Row r;
            regular = reader.text(row, 0, r.keyFeld) && reader.text(row, 1, r.survey)
                && reader.whole(row, 2, r.keyBNr, r.keyBNrNull) && reader.number(row, 3, r.d1, r.d1Null)
                && reader.number(row, 4, r.d2, r.d2Null);
            // A calipering without a tree number matches no tree in an inner join, so it gives no
            // row.
            if (!regular || r.keyBNrNull)
                return;
            // Several trees may share a number, and the calipering then gives one row for each of
            // them. If no tree has the number the range is empty and the calipering is left out.
            const auto [first, last]
                = std::equal_range(trees.begin(), trees.end(), r.keyBNr, TreeNumberOrder {});
            // Callbacks arrive sorted by survey and number, so duplicates can only lie in the
            // current run. If 12 rows are kept and the last is tree 7, a calipering of tree 8
            // moves runStart to 12, and tree 7 is no longer compared.
            if (!m_rows.empty() && (m_rows.back().survey != r.survey || m_rows.back().keyBNr != r.keyBNr))
                runStart = m_rows.size();
            for (auto t = first; t != last; ++t) {
                r.species = t->species;
                r.reason = t->reason;
                r.leavingDate = t->leavingDate;
                // DISTINCT: a row equal to one of its survey and tree number before it is left out.
                const auto same = [&](const Row &kept) { return distinctEqual(kept, r); };
                if (std::none_of(m_rows.begin() + std::ptrdiff_t(runStart), m_rows.end(), same))
                    m_rows.push_back(r);
            }
        });
    // Reached when a calipering had an unexpected type; the rows joined up to then are discarded
    // inside the call.
    if (!regular)
        joinInEngine();
}

bool CaliperedRows::distinctEqual(const Row &a, const Row &b) const
{
    // Texts held once each are equal when they are the same entry; the key columns compare without
    // regard to case.
    const auto key = [&](std::uint32_t x, std::uint32_t y) {
        // Entry 0 holds an empty string, so without the zero tests Null would compare equal to an
        // empty text.
        return x == y || (x != 0 && y != 0 && compareTextKeys(text(x), text(y)) == 0);
    };
    // As DISTINCT does, two Nulls count as equal, and a Null differs from every number, including
    // the 0.0 that the member holds by default.
    const auto number
        = [](bool xNull, double x, bool yNull, double y) { return xNull || yNull ? xNull == yNull : x == y; };
    return a.survey == b.survey && a.keyBNrNull == b.keyBNrNull && a.keyBNr == b.keyBNr
        && a.leavingDate == b.leavingDate && number(a.d1Null, a.d1, b.d1Null, b.d1)
        && number(a.d2Null, a.d2, b.d2Null, b.d2) && key(a.keyFeld, b.keyFeld) && key(a.species, b.species)
        && key(a.reason, b.reason);
}

SqlValue CaliperedRows::value(int i, Column column) const
{
    const Row &r = m_rows[std::size_t(i)];
    // Must come first: the compact members of an irregular row may be half filled.
    if (r.irregular != 0)
        return m_irregular[r.irregular - 1][std::size_t(column)];
    const auto textValue
        = [&](std::uint32_t index) { return index == 0 ? SqlValue() : SqlValue(text(index)); };
    switch (column) {
    case KeyFeld:
        return textValue(r.keyFeld);
    case KeyAufnahme:
        return textValue(r.survey);
    case KeyBNr:
        return r.keyBNrNull ? SqlValue() : SqlValue(r.keyBNr);
    case Baumart:
        return textValue(r.species);
    case D1:
        return r.d1Null ? SqlValue() : SqlValue(r.d1);
    case D2:
        return r.d2Null ? SqlValue() : SqlValue(r.d2);
    case AusscheideGrund:
        return textValue(r.reason);
    case AusscheideDatum:
        return textValue(r.leavingDate);
    }
    return {};
}

bool CaliperedRows::hasDiameters(int i) const
{
    const Row &r = m_rows[std::size_t(i)];
    // For an irregular row the diameters count as present whatever their type; a value that does
    // not convert shows up later, in diameter1 or diameter2.
    if (r.irregular != 0)
        return !value(i, D1).isNull() && !value(i, D2).isNull();
    return !r.d1Null && !r.d2Null;
}

double CaliperedRows::diameter1(int i) const
{
    const Row &r = m_rows[std::size_t(i)];
    // A Null diameter also goes on to the Field conversion, so that the default 0.0 is not handed
    // out as a measurement.
    if (r.irregular == 0 && !r.d1Null)
        return r.d1;
    return Field(columnNames()[D1], value(i, D1)).toDouble();
}

double CaliperedRows::diameter2(int i) const
{
    const Row &r = m_rows[std::size_t(i)];
    if (r.irregular == 0 && !r.d2Null)
        return r.d2;
    return Field(columnNames()[D2], value(i, D2)).toDouble();
}

std::int16_t CaliperedRows::treeNumber(int i) const
{
    const Row &r = m_rows[std::size_t(i)];
    if (r.irregular == 0 && !r.keyBNrNull)
        return CInt(double(r.keyBNr));
    return Field(columnNames()[KeyBNr], value(i, KeyBNr)).toInt16();
}

// Gives 0 when the reason or the date is Null or the date lies outside the survey's window. A tree
// that leaves at a later survey therefore still counts as standing at this one.
std::int16_t CaliperedRows::leavingCode(int i, std::int16_t iAufn) const
{
    const Row &r = m_rows[std::size_t(i)];
    if (r.irregular != 0) {
        const Field reason(columnNames()[AusscheideGrund], value(i, AusscheideGrund));
        const Field date(columnNames()[AusscheideDatum], value(i, AusscheideDatum));
        // The Null tests come before the date conversion, so a row without a leaving date is never
        // converted.
        if (reason.isNull() || date.isNull() || !inLeavingWindow(date.toDate(), iAufn))
            return 0;
        return CInt(Val(reason.toText()));
    }
    if (r.reason == 0 || r.leavingDate == 0)
        return 0;
    // Uses the date parsed when the text was interned.
    const Text &date = m_texts[r.leavingDate];
    // A text that is no date fails as the field's conversion does.
    const Date day
        = date.date ? *date.date : Field(columnNames()[AusscheideDatum], SqlValue(date.text)).toDate();
    if (!inLeavingWindow(day, iAufn))
        return 0;
    // The leading number of the reason; an empty or non-numeric reason gives 0.
    return CInt(m_texts[r.reason].number);
}

// ---------------------------------------------------------------------------------------------
// The batch and the readers

std::optional<CaliperedSelection> CaliperedTreesBatch::surveyRows(const QString &sBArt, const QString &from,
                                                                  const QString &to)
{
    // Each species' query would walk all of the field's caliperings to find its trees; one walk serves
    // every species. Each species keeps the positions of its rows (compared as the key column compares),
    // in the query's order: the rows the query of that species gives.
    if (!m_field || m_field->key != gBestand.KeyFeld) {
        // The key is set while read is still false. If opening or reading fails, later calls for
        // the same field find the key, skip this block and return nothing without another attempt.
        m_field.emplace();
        m_field->key = gBestand.KeyFeld;
        Connection &connection = DataEnv1.ConndbtZEF;
        if (!FnConnOpenQuiet(connection) || connection.state() != 1)
            return std::nullopt;
        CaliperedRows &all = m_field->rows;
        all.readField(connection, gBestand.KeyFeld);
        m_field->read = true;
        auto &groups = m_field->species;
        // The species of a text entry: the key texts are few, so each is looked up once.
        std::vector<int> groupOfText;
        for (int r = 0; r < all.count(); ++r) {
            const SqlValue species = all.value(r, CaliperedRows::Baumart);
            if (species.type() != SqlValue::Type::Text)
                continue; // a tree without species belongs to no species' query
            const CaliperedRows::Row &row = all.m_rows[std::size_t(r)];
            // An irregular row's species member may be unset, so it passes 0 here and goes through
            // the search by text instead of the shortcut.
            const std::size_t entry = row.irregular == 0 ? row.species : 0;
            if (entry != 0 && entry < groupOfText.size() && groupOfText[entry] >= 0) {
                groups[std::size_t(groupOfText[entry])].second.push_back(r);
                continue;
            }
            // Spellings that compare equal fall into one group, although each has its own text
            // entry and its own slot in groupOfText.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) {
                return g.first == species.text() || compareTextKeys(g.first, species.text()) == 0;
            });
            if (group == groups.end())
                group = groups.insert(groups.end(), {species.text(), {}});
            // Positions are added in rising order, so each group keeps the sort by survey date
            // that the binary search below relies on.
            group->second.push_back(r);
            if (entry != 0) {
                if (groupOfText.size() <= entry)
                    groupOfText.resize(entry + 1, -1);
                // Stored as a position because inserting a further group can move the vector and
                // invalidate iterators. For entry 5 the list first grows to 6 slots, the new ones
                // at -1 for not yet known.
                groupOfText[entry] = int(group - groups.begin());
            }
        }
    }
    if (!m_field->read)
        return std::nullopt;
    const CaliperedRows &all = m_field->rows;
    CaliperedSelection part {&all, {}};
    const auto group = std::find_if(m_field->species.begin(), m_field->species.end(),
                                    [&](const auto &g) { return compareTextKeys(g.first, sBArt) == 0; });
    // A species without trees gives an empty selection, which callers must tell apart from the
    // missing one that stands for an unreadable database.
    if (group == m_field->species.end())
        return part;
    // The dates are ISO texts (or Null, which sorts first): the survey's rows are one run of them.
    const auto before = [&](int row, const QString &limit) {
        const SqlValue date = all.value(row, CaliperedRows::KeyAufnahme);
        return date.type() != SqlValue::Type::Text || date.text() < limit;
    };
    const std::vector<int> &rows = group->second;
    // Finds the first row not before the lower limit, then from there the first not before the
    // upper one. With 4 and 9 as results, the selection is the 5 positions from index 4.
    const auto first = std::partition_point(rows.begin(), rows.end(), [&](int r) { return before(r, from); });
    const auto end = std::partition_point(first, rows.end(), [&](int r) { return before(r, to); });
    // Taking the first element's address is valid because a group is created together with its
    // first row. The span and the row pointer refer to the batch's own storage, so they hold until
    // the batch ends or reads another field.
    part.positions = std::span<const int>(&*rows.begin() + (first - rows.begin()), std::size_t(end - first));
    return part;
}

std::optional<CaliperedSelection> caliperedTreesOf(std::int16_t iAufn, const QString &sBArt,
                                                   CaliperedRows &own, std::vector<int> &ownPositions)
{
    const Date day = gBestand.AufnDatum(iAufn);
    // The rows of the survey's day, as a range of the stored ISO texts so that the index serves it.
    const QString from = toIsoText(Date(std::floor(day.serial())));
    // Flooring drops the time of day: a serial of 100.75 gives the range from 100 up to but not
    // including 101, which takes in every time on that day.
    const QString to = toIsoText(Date(std::floor(day.serial()) + 1));
    if (CaliperedTreesBatch *batch = CaliperedTreesBatch::active())
        return batch->surveyRows(sBArt, from, to);
    Connection &connection = DataEnv1.ConndbtZEF;
    if (!FnConnOpenQuiet(connection) || connection.state() != 1)
        return std::nullopt;
    own.read(connection,
             caliperedColumns
                 + QStringLiteral("AND Klupp.KeyAufnahme >= ? AND Klupp.KeyAufnahme < ? "
                                  "ORDER BY Klupp.KeyAufnahme, Klupp.KeyBNr"),
             {gBestand.KeyFeld, sBArt, from, to});
    ownPositions.resize(std::size_t(own.count()));
    // The query has already filtered and sorted, so the selection is simply all rows in order: 0,
    // 1, 2 and so on.
    std::iota(ownPositions.begin(), ownPositions.end(), 0);
    // Only refers to the caller's two objects, which must outlive it and stay unchanged.
    return CaliperedSelection {&own, ownPositions};
}

Recordset caliperedTreesOpen(std::int16_t iAufn, const QString &sBArt)
{
    CaliperedRows own;
    std::vector<int> ownPositions;
    const std::optional<CaliperedSelection> part = caliperedTreesOf(iAufn, sBArt, own, ownPositions);
    if (!part)
        return {};
    Connection::Rows rows;
    rows.names = CaliperedRows::columnNames();
    rows.cells.reserve(part->positions.size() * CaliperedRows::columnCount);
    // Cells are laid out row after row, so 3 trees give 24 cells. Copying the values frees the
    // recordset from the local rows and from the batch.
    for (const int r : part->positions) {
        for (int c = 0; c < CaliperedRows::columnCount; ++c)
            rows.cells.push_back(part->rows->value(r, CaliperedRows::Column(c)));
        ++rows.count;
    }
    return Recordset::snapshot(std::move(rows), DataEnv1.ConndbtZEF);
}

// With surveys on days 100 and 200, a tree leaving on day 100 belongs to survey 1 and one leaving
// on day 101 or 200 to survey 2.
bool inLeavingWindow(const Date &date, std::int16_t iAufn)
{
    const QDate day = date.toQDate();
    if (day > gBestand.AufnDatum(iAufn).toQDate())
        return false;
    // Survey 1 has no lower bound; testing it first also avoids asking for the date of a survey 0.
    return iAufn == 1 || day > gBestand.AufnDatum(iAufn - 1).toQDate();
}

// Adds to the counts, nStuf and DMax already in the record, so the caller must pass a record in
// its starting state. Each step runs under the trap, and a step that reports false ends the
// reading with the trees counted so far left in place.
void readCaliperedTrees(Trap &trap, std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt,
                        VbArray<baum> &xBaum, VbArray2<Aufnahme> &yAufnahme, CaliperedCount count)
{
    CaliperedRows own;
    std::vector<int> ownPositions;
    std::optional<CaliperedSelection> part;
    int rows = 0;
    if (!trap.step([&] {
            part = caliperedTreesOf(iAufn, sBArt, own, ownPositions);
            if (!part)
                raiseNoRows();
            rows = int(part->positions.size());
        }))
        return;

    std::int16_t kept = 0;
    if (rows > 0) {
        // Sized for all rows, although those without diameters are skipped, so entries beyond
        // nBaumGelesen hold no tree. Without rows the list is not touched and may still hold
        // earlier trees; nBaumGelesen is what counts.
        if (!trap.step([&] { xBaum.ReDim(0, rows); }))
            return;
        const CaliperedRows &r = *part->rows;
        for (const int row : part->positions) {
            // Everything is worked out before the record changes, so that repeating a failed row
            // counts it once.
            if (!trap.step([&] {
                    // Leaves only this step, which still counts as done, so the loop goes on with
                    // the next row.
                    if (!r.hasDiameters(row))
                        return;
                    baum tree;
                    tree.KeyBNr = r.treeNumber(row);
                    // The mean of both diameters divided by ten: 254 and 266 give 520 / 20 = 26.0.
                    tree.BHD = CSng((r.diameter1(row) + r.diameter2(row)) / 20.0);
                    tree.AusscheideGrund = r.leavingCode(row, iAufn);
                    // The class rule lowers a diameter above the upper limit to the limit in the list.
                    const std::int16_t c = XKlasse(gBestand.BArtDMin(iBArt), gBestand.BArtDMax(iBArt),
                                                   gBestand.StufBreite, tree.BHD);
                    Aufnahme &a = yAufnahme(iAufn, iBArt);
                    // Every listed tree counts before the intervention, only code 0 after it, and
                    // code 1 also as harvested. In a class with 3 standing, 1 harvested and 1 with
                    // code 2, the stand table gets 5 before, 3 after and 1 harvested.
                    const std::int16_t vDf = CInt(a.nBHDvDf(c) + 1.0);
                    const std::int16_t nDf
                        = tree.AusscheideGrund == 0 ? CInt(a.nBHDnDf(c) + 1.0) : a.nBHDnDf(c);
                    const std::int16_t ntz = tree.AusscheideGrund == 1 && count == CaliperedCount::StandTable
                        ? CInt(a.nNTZ(c) + 1.0)
                        : a.nNTZ(c);
                    // Comes after the class rule, so the maximum is taken from the diameter as
                    // limited there.
                    const float dMax = CSng(FnDMax(tree.BHD, a.DMax));
                    const std::int16_t next = CInt(kept + 1.0);
                    xBaum(next) = tree;
                    a.nBHDvDf(c) = vDf;
                    a.nBHDnDf(c) = nDf;
                    a.nNTZ(c) = ntz;
                    if (c > a.nStuf)
                        a.nStuf = c;
                    a.DMax = dMax;
                    // Advanced last, so a row that fails earlier in the step leaves the next free
                    // list entry unchanged.
                    kept = next;
                }))
                return;
        }
    } else if (count == CaliperedCount::StandTable) {
        if (!trap.step([&] {
                Aufnahme &a = yAufnahme(iAufn, iBArt);
                a.nBaumGelesen = 0;
                // Clearing the class count also keeps the closing steps from marking the survey as
                // calipered.
                a.nStuf = 0;
            }))
            return;
    }

    trap.run({
        [&] { yAufnahme(iAufn, iBArt).nBaumGelesen = kept; },
        [&] { yAufnahme(iAufn, iBArt).DMin = gBestand.BArtDMin(iBArt); },
        [&] {
            Aufnahme &a = yAufnahme(iAufn, iBArt);
            // A highest class of 0 means no tree was classed; the data source and the field's
            // class count then stay as they are.
            if (a.nStuf > 0) {
                a.iDatenQuelle = surveySource::CaliperedTrees;
                a.bStrichPeriode = vbFalse;
                if (count == CaliperedCount::StandTable && gBestand.nStuf < a.nStuf)
                    gBestand.nStuf = a.nStuf;
            }
        },
    });
}

// Reads in stand-table mode, so harvested trees are counted and gBestand.nStuf can rise. A second
// call on the same record would add its trees again.
void xBaumGet(std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt, VbArray<baum> &xBaum,
              VbArray2<Aufnahme> &yAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("xBaumGet"),
        QStringLiteral("[CaliperedTrees] Public Sub xBaumGet(iAufn As Integer, iBArt As Integer, sBArt As "
                       "String, xBaum() As baum, yAufnahme() As Aufnahme)"));
    readCaliperedTrees(trap, iAufn, iBArt, sBArt, xBaum, yAufnahme, CaliperedCount::StandTable);
}
