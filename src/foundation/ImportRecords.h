#pragma once

// The records of the imports and of the company inventory's species groups.
#include "foundation/Limits.h"
#include "platform/Arrays.h"
#include "platform/VbDate.h"

#include <QString>
#include <cstdint>

// One calipering row of the text import.
struct Kluppsatz
{
    QString KeyFeld;
    Date KeyAufnahme;
    std::int16_t KeyBNr = 0;
    float D1 = 0.0f; // mm
    float D2 = 0.0f; // mm
    QString KollAnspracheA; // "A_Z-Baum" or "A_Fuell"
    float HoeheGesamt = 0.0f; // m; 0 when none

    bool operator==(const Kluppsatz &) const = default;
};

// One tree row of the text import.
struct Baumsatz
{
    QString KeyFeld;
    std::int16_t KeyBNr = 0;
    QString Baumart;
    QString AusscheideGrund;
    Date AusscheideDatum;

    bool operator==(const Baumsatz &) const = default;
};

// One plot of the department plot database.
struct FeldIDSatz
{
    std::int32_t IDFeld = 0;
    QString KeyFeld;

    bool operator==(const FeldIDSatz &) const = default;
};

// One species group of the company inventory with its member species.
struct BAGSatz
{
    std::int16_t nBAEinzel = 0; // members, 0 to 35; also: nBA
    FixedArray<std::int16_t, maxGroupMembers> BAEinzelCode; // inventory species id; also: BACode
    FixedArray<QString, maxGroupMembers> BAEinzel; // inventory species abbreviation; also: BAName

    bool operator==(const BAGSatz &) const = default;
};

// The state of the company-inventory import of this program run.
struct BIDat
{
    std::int32_t FKInventurbetrieb = 0; // enterprise of the strata queries; also: IDBetrieb
    QString KeyFeld; // key of the pseudo-field being built
    std::int16_t nWETAuswahl = 0; // chosen strata, 0 to 100
    std::int16_t WETNr = 0;
    QString WETBezeichnung; // also: WETName
    FixedRangeArray<std::int32_t, 0, maxStrata> BHTAuswahl; // treatment types of the chosen strata
    std::int16_t nBAG = 0; // species groups, 0 to 30
    FixedArray<QString, maxSpeciesGroups> BAGName;
    std::int16_t bBAGOK = 0;
    std::int16_t bBIKopiert = 0; // strata rows copied, strata dialog finished; also: bWETOK
    FixedArray<BAGSatz, maxSpeciesGroups> BAG;
    float BIStufBreite = 0.0f;
    float DMinImport = 0.0f;
    float BIDMax = 0.0f;

    bool operator==(const BIDat &) const = default;
};
