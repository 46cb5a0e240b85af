#pragma once

// The settings of the general panel that the structure analysis and the curve and plan all read: the class
// grid, the stand per hectare or per stand, before or after the intervention, the data source and the
// evaluation mode. One part of each of their entries, filled by one function, so that a setting added here
// takes part in every comparison at once.
#include "foundation/RunChoices.h"
#include "foundation/StandRecords.h"

#include <cstdint>

struct GeneralEntry
{
    float DMin = 0.0f;
    std::int16_t BHDk = 0;
    std::int16_t bxInHektar = 0;
    std::int16_t bnBHDvDf = 0;
    surveyKind::Kind AufnahmeStatus = surveyKind::None;
    analysisMode::Mode AuswertModus = analysisMode::None;

    bool operator==(const GeneralEntry &) const = default;
};

inline GeneralEntry generalEntryOf(const GenProgamControlSet &settings)
{
    GeneralEntry e;
    e.DMin = settings.DMin;
    e.BHDk = settings.BHDk;
    e.bxInHektar = settings.bxInHektar;
    e.bnBHDvDf = settings.bnBHDvDf;
    e.AufnahmeStatus = settings.AufnahmeStatus;
    e.AuswertModus = settings.AuswertModus;
    return e;
}
