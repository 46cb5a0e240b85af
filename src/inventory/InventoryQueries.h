#pragma once

// The lists from which the inventory import dialogs choose, read from the company-inventory database
// (ConndbBI): the enterprises with their number of inventories, and the inventories of one enterprise.
// The dialogs put the rows into their controls. No trap of their own: errors reach the calling command.
#include <QString>
#include <cstdint>
#include <vector>

// One enterprise: its name, id (dbo_Inventurbetriebe.ID), number and number of inventories. Empty
// source cells are empty texts.
struct EnterpriseRow
{
    QString name;
    std::int32_t id = 0;
    QString number;
    QString inventories;
};

// One row per enterprise that has inventories, ascending by id; enterprises without an id are left out
// (nothing could be loaded for them).
std::vector<EnterpriseRow> enterpriseRows();

// One inventory procedure and start year of an enterprise with its number of sample plots.
struct InventoryRow
{
    std::int32_t enterprise = 0;
    QString procedure; // dbo_Inventurverfahren.Kürzel
    QString startYear;
    QString plots;
    QString enterpriseNumber;
    QString enterpriseName;
};

// The inventories of the enterprise with that id, ascending by procedure and start year.
std::vector<InventoryRow> inventoryRows(std::int32_t enterprise);
