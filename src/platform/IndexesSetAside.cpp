/*
 * Turns indexes into the statements that make them again. drop reads an index's SQL and statistics
 * while they still exist, drops it and appends them to the list; rebuild runs the list from the
 * front and takes off each statement once it has run.
 */
#include "platform/IndexesSetAside.h"

#include "platform/Connection.h"

void IndexesSetAside::drop(Connection &connection, const QStringList &tables)
{
    const bool statistics = connection.tableExists(QStringLiteral("sqlite_stat1"));
    // Indexes without SQL are those SQLite makes itself for UNIQUE and PRIMARY KEY; they cannot be
    // dropped, so they are left out.
    const Connection::Rows indexes = connection.fetchAll(QStringLiteral(
        "SELECT name, tbl_name, sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
        "ORDER BY rowid"));
    for (std::size_t i = 0; i + 2 < indexes.cells.size(); i += 3) {
        if (!tables.contains(indexes.cells[i + 1].text(), Qt::CaseInsensitive))
            continue;
        const QString name = indexes.cells[i].text();
        std::vector<Statement> again = {{indexes.cells[i + 2].text(), {}}};
        if (statistics) {
            const Connection::Rows stats = connection.fetchAll(
                QStringLiteral("SELECT rowid, tbl, idx, stat FROM main.sqlite_stat1 WHERE idx = ?"), {name});
            for (std::size_t j = 0; j < stats.cells.size(); j += 4)
                again.push_back(
                    {QStringLiteral(
                         "INSERT INTO main.sqlite_stat1 (rowid, tbl, idx, stat) VALUES (?, ?, ?, ?)"),
                     SqlParams(stats.cells.begin() + std::ptrdiff_t(j),
                               stats.cells.begin() + std::ptrdiff_t(j + 4))});
        }
        connection.execute(QStringLiteral("DROP INDEX main.%1").arg(quotedSqlName(name)));
        // Kept only once the drop went through, so that a repeated call adds no index twice.
        m_rebuild.insert(m_rebuild.end(), again.begin(), again.end());
    }
}

void IndexesSetAside::rebuild(Connection &connection)
{
    for (; !m_rebuild.empty(); m_rebuild.erase(m_rebuild.begin()))
        connection.execute(m_rebuild.front().sql, m_rebuild.front().params);
}
