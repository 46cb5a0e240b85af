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

// One stratum of an enterprise as the strata list shows it: a forest development type (WET) with a
// treatment type (BHT) and its number of sample plots. Treatment types are defined per inventory area, so
// one shown stratum can stand for several treatment-type ids (dbo_Stichproben.FK_BHT1), ascending.
struct StratumRow
{
    std::int32_t wet = 0; // dbo_Stichproben.FK_RWET
    QString wetName;
    QString bhtNumber; // dbo_Behandlungstypen.Formularschlüssel
    QString bhtName;
    QString plots;
    std::vector<std::int32_t> treatmentTypes;
};

// The strata of the enterprise with that id, ascending by WET id, WET name, BHT number and BHT name:
// sample plots whose treatment type belongs to the plot's WET and inventory area.
std::vector<StratumRow> strataRows(std::int32_t enterprise);
