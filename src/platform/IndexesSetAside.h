#pragma once

// Indexes set aside for a bulk write: dropped before the rows go in and built again once they are in, each in
// one pass, which costs less than keeping it up row by row. Both happen inside the unit of the write, so that
// a failure brings the indexes back with the old rows (the engine undoes the drop).
//
//     IndexesSetAside indexes;
//     indexes.drop(conn, {QStringLiteral("Klupp")});
//     ... the rows ...
//     indexes.rebuild(conn);
#include "platform/SqlValue.h"

#include <QString>
#include <QStringList>
#include <vector>

class Connection;

class IndexesSetAside
{
public:
    // Drops the indexes of the tables of the main database (their names without regard to case), with the
    // engine's statistics of each (which go with the index), and keeps what builds them again. Repeated
    // after a failure, it goes on with the indexes still there.
    void drop(Connection &connection, const QStringList &tables);
    // Builds every index dropped so far again, with its statistics. Repeated after a failure, it goes on
    // with the statement that failed.
    void rebuild(Connection &connection);
    // Forgets what was dropped (a unit that was rolled back brought the indexes back).
    void clear() { m_rebuild.clear(); }
    bool empty() const { return m_rebuild.empty(); }

private:
    struct Statement
    {
        QString sql;
        SqlParams params;
    };
    std::vector<Statement> m_rebuild;
};
