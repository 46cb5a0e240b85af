/*
 * Gives record-by-record access to a database in two modes that share one Data object. A snapshot
 * holds the complete result of a query in memory and is walked with the move methods; changes to
 * its rows stay in memory. An appender, opened on a table, reads no rows and turns each new row
 * into an INSERT when update() is called. Values leave as Field objects, whose conversions raise
 * an error on Null or unsuitable content. Nearly every method goes through data() or openData(),
 * so use before opening or after closing raises an error too.
 */
#include "platform/Recordset.h"

#include "platform/Conversions.h"
#include "platform/DatabaseErrors.h"
#include "platform/VbFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

[[noreturn]] void raiseNull(const QString &name)
{
    raiseError(vbErr::InvalidUseOfNull,
               QStringLiteral("Unzulässige Verwendung von Null (Feld '%1')").arg(name));
}

[[noreturn]] void raiseMismatch(const QString &name)
{
    raiseError(vbErr::TypeMismatch, QStringLiteral("Typen unverträglich (Feld '%1')").arg(name));
}

// Tries the default locale, then the C locale, then a date. Under a German default locale "3,5" is
// read at the first step, while "3.5" fails there and is read at the second. The order decides
// texts valid in both: "1.234" is 1234 in German.
std::optional<double> storedTextAsNumber(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    double v = QLocale().toDouble(trimmed, &ok);
    if (ok)
        return v;
    v = QLocale::c().toDouble(trimmed, &ok);
    if (ok)
        return v;
    // A date column read as a number gives its day number, as the original's dates did.
    if (const auto d = parseDate(trimmed))
        return d->serial();
    return std::nullopt;
}

} // namespace

// Null raises its own error instead of counting as 0. The raise functions do not return, so no
// case runs on into the next; a blob leaves the switch and ends in the mismatch error.
double Field::toDouble() const
{
    switch (m_value.type()) {
    case SqlValue::Type::Null:
        raiseNull(m_name);
    case SqlValue::Type::Integer:
        return double(m_value.integer());
    case SqlValue::Type::Real:
        return m_value.real();
    case SqlValue::Type::Text:
        if (const auto v = storedTextAsNumber(m_value.text()))
            return *v;
        raiseMismatch(m_name);
    case SqlValue::Type::Blob:
        break;
    }
    raiseMismatch(m_name);
}

float Field::toFloat() const
{
    return CSng(toDouble());
}

std::int16_t Field::toInt16() const
{
    return CInt(toDouble());
}

std::int32_t Field::toInt32() const
{
    return CLng(toDouble());
}

bool Field::toBool() const
{
    // Whatever number is not zero counts as true, so -1 and 1 are both true, and so is the text
    // "1".
    return toDouble() != 0.0;
}

Date Field::toDate() const
{
    switch (m_value.type()) {
    case SqlValue::Type::Null:
        raiseNull(m_name);
    case SqlValue::Type::Integer:
    case SqlValue::Type::Real:
        return Date(toDouble());
    case SqlValue::Type::Text:
        if (const auto d = parseDate(m_value.text()))
            return *d;
        raiseMismatch(m_name);
    case SqlValue::Type::Blob:
        break;
    }
    raiseMismatch(m_name);
}

// Null raises an error here as well and does not become an empty text, so a caller that expects
// Null has to test for it first.
QString Field::toText() const
{
    switch (m_value.type()) {
    case SqlValue::Type::Null:
        raiseNull(m_name);
    case SqlValue::Type::Integer:
        return QString::number(m_value.integer());
    case SqlValue::Type::Real:
        return generalNumber(m_value.real());
    case SqlValue::Type::Text:
        return m_value.text();
    case SqlValue::Type::Blob:
        break;
    }
    raiseMismatch(m_name);
}

// The whole state of a recordset. Opening assigns a fresh Data over the old one, so a field added
// here is reset by that without further code, unless openRows() is to carry it over.
struct Recordset::Data
{
    bool open = false;
    bool appender = false;
    Connection *connection = nullptr;
    int cursorType = CursorUnspecified;
    int lockType = LockUnspecified;

    // Snapshot: the rows, and the position (-1 before the first row, count after the last).
    QStringList names;
    // Row after row in one vector: column c of row r is at r * columns + c. With 4 columns, column
    // 1 of row 2 is cells[9].
    std::vector<SqlValue> cells;
    int count = 0;
    int position = 0;

    // Appending: the table, its columns, and the new row.
    QString table;
    int editMode = EditNone;
    std::vector<int> assigned; // columns set in the new row, in the order they were set
    std::vector<SqlValue> buffer; // the new row, or the saved values of an edited snapshot row
    // The snapshot row as it was before its first change, for cancelUpdate() to copy back.
    std::vector<SqlValue> savedRow;
    // The INSERT of the last appended row and the columns it set: a loop that sets the same fields
    // for every row reuses the text instead of building it anew.
    std::vector<int> lastAssigned;
    // Valid only together with lastAssigned. Both belong to one table and vanish with the rest of
    // Data when another is opened.
    QString lastInsert;
    // The column after the one found last: loops read and set fields in the same order row after row.
    int nextField = 0;
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

// Gives changeable data even from a const method, because the constness of the recordset does not
// reach through the pointer. fieldIndex() relies on this to move nextField.
Recordset::Data &Recordset::data() const
{
    if (!m_data)
        raiseError(dbErr::ObjectNotSet,
                   QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
    return *m_data;
}

Recordset::Data &Recordset::openData() const
{
    Data &d = data();
    if (!d.open)
        raiseError(dbErr::ObjectClosed,
                   QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig."));
    return d;
}

// Does not raise on a recordset never opened or already closed, so it can be asked at any time.
int Recordset::state() const
{
    return m_data && m_data->open ? 1 : 0;
}

void Recordset::open(const QString &sql, Connection &connection, const SqlParams &params)
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    // Marked closed before the query runs: if fetchAll() raises, the recordset does not go on
    // offering the old rows as the result.
    m_data->open = false;
    openRows(connection.fetchAll(sql, params), connection);
}

void Recordset::openRows(Connection::Rows rows, Connection &connection)
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    Data &d = *m_data;
    // The cursor and lock types may have been set before opening, so they are carried across the
    // reset; the rest starts anew.
    const int cursorType = d.cursorType;
    const int lockType = d.lockType;
    d = Data();
    d.cursorType = cursorType;
    d.lockType = lockType;
    d.open = true;
    d.connection = &connection;
    d.names = std::move(rows.names);
    d.cells = std::move(rows.cells);
    d.count = rows.count;
    // With no rows, position 0 equals count, so eof() and bof() are both true from the start.
    d.position = 0;
}

Recordset Recordset::snapshot(Connection::Rows rows, Connection &connection)
{
    Recordset rs;
    // The setters come before openRows(), which keeps the cursor and lock types it finds.
    rs.setActiveConnection(&connection);
    rs.setCursorType(CursorStatic);
    rs.setLockType(LockBatchOptimistic);
    rs.openRows(std::move(rows), connection);
    return rs;
}

void Recordset::openTable(const QString &table, Connection &connection)
{
    const QStringList columns = connection.tableColumns(table);
    // A table without columns counts as missing. This is checked before anything is changed, so
    // after the error the recordset is still what it was.
    if (columns.isEmpty())
        raiseError(dbErr::NoTable, QStringLiteral("Die Tabelle '%1' wurde nicht gefunden.").arg(table),
                   table);
    if (!m_data)
        m_data = std::make_unique<Data>();
    Data &d = *m_data;
    d = Data();
    d.open = true;
    d.appender = true;
    d.connection = &connection;
    d.table = table;
    d.names = columns;
    d.cursorType = CursorKeyset;
    d.lockType = LockOptimistic;
}

void Recordset::close()
{
    // Closing twice raises an error, as openData() requires an open recordset. A new row not yet
    // passed to update() is dropped; the connection and the cursor and lock types remain.
    Data &d = openData();
    d.open = false;
    d.cells.clear();
    d.buffer.clear();
    d.savedRow.clear();
    d.assigned.clear();
    d.editMode = EditNone;
    d.count = 0;
}

Connection *Recordset::activeConnection() const
{
    return data().connection;
}

void Recordset::setActiveConnection(Connection *connection)
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    m_data->connection = connection;
}

int Recordset::cursorType() const
{
    return data().cursorType;
}

void Recordset::setCursorType(int type)
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    m_data->cursorType = type;
}

int Recordset::lockType() const
{
    return data().lockType;
}

void Recordset::setLockType(int type)
{
    if (!m_data)
        m_data = std::make_unique<Data>();
    m_data->lockType = type;
}

int Recordset::recordCount() const
{
    return openData().count;
}

bool Recordset::eof() const
{
    const Data &d = openData();
    // An appender has a current record only between addNew() and update() or cancelUpdate();
    // outside that span both eof() and bof() are true.
    if (d.appender)
        return d.editMode != EditAdd;
    return d.position >= d.count;
}

bool Recordset::bof() const
{
    const Data &d = openData();
    if (d.appender)
        return d.editMode != EditAdd;
    return d.position < 0 || d.count == 0;
}

void Recordset::keepPendingEdit()
{
    // Moving away from an edited row keeps the change, as the original did.
    Data &d = openData();
    if (d.editMode == EditInProgress)
        update();
}

namespace {
[[noreturn]] void raiseNoCurrentRecord()
{
    raiseError(
        dbErr::NoCurrentRecord,
        QStringLiteral("Entweder ist BOF oder EOF True, oder der aktuelle Datensatz wurde gelöscht. Für "
                       "den angeforderten Vorgang ist ein aktueller Datensatz erforderlich."));
}
} // namespace

void Recordset::moveFirst()
{
    Data &d = openData();
    if (d.appender || d.count == 0)
        raiseNoCurrentRecord();
    // The edit has to be settled before the position changes: cancelUpdate() copies savedRow to
    // the current position, so an edit still open would overwrite a different row.
    keepPendingEdit();
    d.position = 0;
}

void Recordset::moveLast()
{
    Data &d = openData();
    if (d.appender || d.count == 0)
        raiseNoCurrentRecord();
    keepPendingEdit();
    d.position = d.count - 1;
}

void Recordset::moveNext()
{
    Data &d = openData();
    // From the last row the step leads to position == count, where eof() becomes true; one more
    // step raises the error.
    if (eof())
        raiseNoCurrentRecord();
    keepPendingEdit();
    ++d.position;
}

int Recordset::fieldCount() const
{
    return int(openData().names.size());
}

QString Recordset::fieldName(int index) const
{
    const Data &d = openData();
    if (index < 0 || index >= d.names.size())
        raiseError(dbErr::ItemNotFound,
                   QStringLiteral("Das Element %1 ist nicht in der Auflistung.").arg(index));
    return d.names.at(index);
}

// Tries the guessed column, then an exact match, then one that ignores case. An exact match
// anywhere thus wins over an earlier column that differs in case. Gives -1 when nothing matches;
// requireField() turns that into an error.
int Recordset::fieldIndex(QAnyStringView name) const
{
    Data &d = openData();
    // After the last column the guess returns to the first: with the columns id and name, reading
    // name sets nextField to 2, and the next row's id is found at once at 0.
    const int guess = d.nextField < d.names.size() ? d.nextField : 0;
    if (guess < d.names.size() && QAnyStringView::compare(name, d.names.at(guess), Qt::CaseSensitive) == 0) {
        d.nextField = guess + 1;
        return guess;
    }
    for (int i = 0; i < d.names.size(); ++i)
        if (QAnyStringView::compare(name, d.names.at(i), Qt::CaseSensitive) == 0) {
            d.nextField = i + 1;
            return i;
        }
    for (int i = 0; i < d.names.size(); ++i)
        if (QAnyStringView::compare(name, d.names.at(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Recordset::requireField(QAnyStringView name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        raiseError(dbErr::ItemNotFound,
                   QStringLiteral("Das Feld '%1' ist nicht in der Auflistung.").arg(name.toString()));
    return index;
}

// Does not check the index against the columns; callers do that first. The reference points into
// the recordset's own storage, so closing or reopening the recordset makes it invalid.
const SqlValue &Recordset::cell(int index) const
{
    const Data &d = openData();
    if (d.appender) {
        if (d.editMode != EditAdd)
            raiseNoCurrentRecord();
        return d.buffer[std::size_t(index)];
    }
    if (d.position < 0 || d.position >= d.count)
        raiseNoCurrentRecord();
    return d.cells[std::size_t(d.position) * std::size_t(d.names.size()) + std::size_t(index)];
}

Field Recordset::field(QAnyStringView name) const
{
    // The name is looked up before the row, so an unknown field is reported as such even when
    // there is no current record. The lookup also proves the recordset open, which is why m_data
    // can be used directly below.
    const int index = requireField(name);
    return Field(m_data->names.at(index), cell(index));
}

Field Recordset::field(int index) const
{
    const Data &d = openData();
    if (index < 0 || index >= d.names.size())
        raiseError(dbErr::ItemNotFound,
                   QStringLiteral("Das Element %1 ist nicht in der Auflistung.").arg(index));
    return Field(d.names.at(index), cell(index));
}

const SqlValue &Recordset::value(int index) const
{
    const Data &d = openData();
    if (index < 0 || index >= d.names.size())
        raiseError(dbErr::ItemNotFound,
                   QStringLiteral("Das Element %1 ist nicht in der Auflistung.").arg(index));
    return cell(index);
}

int Recordset::editMode() const
{
    return openData().editMode;
}

void Recordset::addNew()
{
    Data &d = openData();
    if (!d.appender)
        raiseError(vbErr::InvalidCall,
                   QStringLiteral("Die Abfrage kann keine Datensätze anfügen; öffnen Sie dazu die Tabelle."));
    // One slot for each column, so a column index serves for the buffer as well. Calling addNew()
    // again before update() discards the values set so far.
    d.buffer.assign(std::size_t(d.names.size()), SqlValue());
    d.assigned.clear();
    d.editMode = EditAdd;
}

// On an appender the first value set starts a new row by itself, without addNew(). On a snapshot
// it changes the row in memory, and field() shows the new value immediately.
void Recordset::setValue(QAnyStringView name, const SqlValue &value)
{
    Data &d = openData();
    const int index = requireField(name);
    if (d.appender) {
        if (d.editMode != EditAdd)
            addNew();
        // A field set twice is listed once and keeps its first place, while the buffer takes the
        // later value. A second entry would name the column twice in the INSERT.
        if (std::find(d.assigned.begin(), d.assigned.end(), index) == d.assigned.end())
            d.assigned.push_back(index);
        d.buffer[std::size_t(index)] = value;
        return;
    }
    if (d.position < 0 || d.position >= d.count)
        raiseNoCurrentRecord();
    SqlValue *row = &d.cells[std::size_t(d.position) * std::size_t(d.names.size())];
    // Only the first change saves the row. Saving at later ones would overwrite the original
    // values with edited ones, and cancelUpdate() could no longer restore them.
    if (d.editMode != EditInProgress) {
        d.savedRow.assign(row, row + d.names.size());
        d.editMode = EditInProgress;
    }
    row[index] = value;
}

void Recordset::update()
{
    Data &d = openData();
    // A snapshot's change is already in its cells, so accepting it means giving up the saved
    // values; no SQL is sent.
    if (d.editMode == EditInProgress) {
        d.savedRow.clear();
        d.editMode = EditNone;
        return;
    }
    // With nothing pending the call does nothing.
    if (d.editMode != EditAdd)
        return;
    if (!d.connection)
        raiseError(dbErr::ObjectClosed, QStringLiteral("Der Datensatz hat keine Verbindung zur Datenbank."));
    // The statement text depends only on the table and the fields set, so the connection's cache
    // hands out the same prepared statement for every row of a loop.
    SqlParams params;
    // The values follow the order of assigned, as do the column names in the statement, because
    // each ? is bound by its place. Columns not set are left out, so the table's own defaults
    // apply to them.
    params.reserve(d.assigned.size());
    for (const int index : d.assigned)
        params.push_back(d.buffer[std::size_t(index)]);
    // The comparison includes the order: setting A, B in one row and B, A in the next builds a new
    // text, since the parameters change places too.
    if (d.lastInsert.isEmpty() || d.assigned != d.lastAssigned) {
        QString sql = QStringLiteral("INSERT INTO ");
        // A dot separates the schema from the table, and each part is quoted by itself: main.Orte
        // becomes "main"."Orte". Only the first dot counts.
        const qsizetype dot = d.table.indexOf(u'.');
        auto quoted = [](QString name) {
            // A quotation mark inside a name is doubled, as SQL requires, so that it does not end
            // the name early.
            name.replace(u'"', QLatin1String("\"\""));
            return u'"' + name + u'"';
        };
        sql += dot >= 0 ? quoted(d.table.left(dot)) + u'.' + quoted(d.table.mid(dot + 1)) : quoted(d.table);
        // A row without a single value set needs this form, since an empty column list is not
        // valid SQL.
        if (d.assigned.empty()) {
            sql += QLatin1String(" DEFAULT VALUES");
        } else {
            QString columns;
            QString marks;
            for (const int index : d.assigned) {
                if (!columns.isEmpty()) {
                    columns += u',';
                    marks += u',';
                }
                columns += quoted(d.names.at(index));
                marks += u'?';
            }
            // Setting Name and Ort gives ("Name","Ort") VALUES (?,?). Both texts go in with a
            // single arg() call, so a column name containing %2 is not taken for a placeholder.
            sql += QStringLiteral(" (%1) VALUES (%2)").arg(columns, marks);
        }
        d.lastInsert = sql;
        d.lastAssigned = d.assigned;
    }
    const QString sql = d.lastInsert;
    d.connection->execute(sql, params);
    // Reached only when the INSERT succeeded. If execute() raises, the new row and its values
    // remain, and the caller can correct and repeat it or call cancelUpdate().
    d.editMode = EditNone;
    d.assigned.clear();
}

// Copies the saved values back over an edited snapshot row, or abandons the new row of an
// appender. The appender's buffer keeps its content, but cell() refuses to read it until addNew()
// has filled it afresh.
void Recordset::cancelUpdate()
{
    Data &d = openData();
    if (d.editMode == EditInProgress) {
        SqlValue *row = &d.cells[std::size_t(d.position) * std::size_t(d.names.size())];
        std::copy(d.savedRow.begin(), d.savedRow.end(), row);
        d.savedRow.clear();
    }
    d.editMode = EditNone;
    d.assigned.clear();
}
