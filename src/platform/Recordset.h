#pragma once

// Recordsets as the program uses them (see Connection.h for the whole picture):
// - a static snapshot of a query, read whole when it opens: recordCount(), eof()/bof(),
//   moveFirst/moveLast/moveNext, fields by name without regard to case;
// - a table opened for appending: addNew(), setValue(field, value) ..., update() runs one prepared
//   INSERT of the fields set (the statement is reused for every row with the same fields).
//
// Reading a field: rs[u"Feld"] or rs.field(u"Feld") gives a Field of the current row. Field::isNull()
// tests for Null; reading Null as a number, a date, a flag or a text raises error 94 (invalid use of
// Null), as the original did wherever its caller reads without testing first; textOrEmpty() gives ""
// for Null. A value that does not convert raises error 13. An unknown field name raises error 3265,
// reading at EOF or BOF error 3021, any use of a recordset that was never opened error 91, of a closed
// one error 3704.
//
// Values changed in a snapshot stay in the snapshot (as with the original's batch-optimistic
// recordsets that were never sent back); only appends through a table reach the database.
#include "platform/Connection.h"
#include "platform/SqlValue.h"
#include "platform/VbDate.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// One field of the current row (a copy of its value).
class Field
{
public:
    Field(QString name, SqlValue value)
        : m_name(std::move(name))
        , m_value(std::move(value))
    { }

    const QString &name() const { return m_name; }
    const SqlValue &value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }

    double toDouble() const;
    float toFloat() const;
    // Rounded to the nearest whole number, halves to the even one; out of range raises error 6.
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;
    // A flag: true for any value but 0.
    bool toBool() const;
    Date toDate() const;
    QString toText() const;
    QString textOrEmpty() const { return isNull() ? QString() : toText(); }

private:
    QString m_name;
    SqlValue m_value;
};

class Recordset
{
public:
    // ADO's values that the program sets or tests.
    enum CursorType {
        CursorUnspecified = -1,
        CursorForwardOnly = 0,
        CursorKeyset = 1,
        CursorDynamic = 2,
        CursorStatic = 3
    };
    enum LockType {
        LockUnspecified = -1,
        LockReadOnly = 1,
        LockPessimistic = 2,
        LockOptimistic = 3,
        LockBatchOptimistic = 4
    };
    enum EditMode { EditNone = 0, EditInProgress = 1, EditAdd = 2 };

    // A recordset that was never opened ("Nothing").
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;

    bool isNothing() const { return !m_data; }
    // 0 closed, 1 open.
    int state() const;

    // Opens a static snapshot of the query; every row is read at once. The connection must be open.
    void open(const QString &sql, Connection &connection, const SqlParams &params = {});
    // Opens a snapshot of rows read earlier from the connection (part of one query's result).
    void openRows(Connection::Rows rows, Connection &connection);
    // Such rows as the query helpers give a query's rows: attached to the connection, static,
    // batch-optimistic.
    static Recordset snapshot(Connection::Rows rows, Connection &connection);
    // Opens a table of the connection ("alias.table" for an attached file) for appending rows.
    void openTable(const QString &table, Connection &connection);
    void close();

    // The connection the recordset belongs to; nullptr once detached.
    Connection *activeConnection() const;
    void setActiveConnection(Connection *connection);
    int cursorType() const;
    void setCursorType(int type);
    int lockType() const;
    void setLockType(int type);

    int recordCount() const;
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveLast();
    void moveNext();

    int fieldCount() const;
    QString fieldName(int index) const;
    // The index of a field (from 0), -1 when there is none.
    int fieldIndex(QAnyStringView name) const;
    Field field(QAnyStringView name) const;
    Field field(int index) const;
    // The value of the field of the current row, without a copy: for a reader of many rows that needs no
    // field's name. Valid while the row is current and the recordset unchanged.
    const SqlValue &value(int index) const;
    Field operator[](QAnyStringView name) const { return field(name); }
    bool isNull(QAnyStringView name) const { return field(name).isNull(); }

    int editMode() const;
    // Starts a new row of a table opened for appending.
    void addNew();
    // Sets a field of the new row, or of the current row of a snapshot.
    void setValue(QAnyStringView name, const SqlValue &value);
    // Writes the new row (one INSERT) or keeps the change of the snapshot row.
    void update();
    void cancelUpdate();

private:
    struct Data;
    Data &data() const;
    Data &openData() const;
    int requireField(QAnyStringView name) const;
    const SqlValue &cell(int index) const;
    void keepPendingEdit();

    std::unique_ptr<Data> m_data;
};
