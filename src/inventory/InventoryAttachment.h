#pragma once

// The company-inventory database attached to a connection of the project database for the length of a
// scope (RAII), and the names of its tables in statements on that connection.
#include "database/ModdbManag.h"
#include "platform/Connection.h"

#include <QString>
#include <QStringView>

class InventoryAttachment
{
public:
    // Opens the connection when closed and attaches the company-inventory database. Must not begin
    // inside a unit unless the file is attached already.
    explicit InventoryAttachment(Connection &cnn)
        : m_cnn(cnn)
    {
        attachInventoryDatabase(cnn);
    }
    ~InventoryAttachment()
    {
        try {
            detachInventoryDatabase(m_cnn);
        } catch (...) {
            // Closing the connection detaches the file all the same.
        }
    }
    InventoryAttachment(const InventoryAttachment &) = delete;
    InventoryAttachment &operator=(const InventoryAttachment &) = delete;

private:
    Connection &m_cnn;
};

// "bi.BI_DataBase AS BI_DataBase": a table of the attached company-inventory database under its own name.
inline QString inventoryTable(QStringView table)
{
    return QStringLiteral("%1.%2 AS %2").arg(inventoryDatabaseAlias, table);
}
