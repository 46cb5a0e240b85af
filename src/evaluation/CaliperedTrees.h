#pragma once

// The calipered trees of one survey and species: the tree list that the period increments match tree
// by tree, and the survey's stand table (trees per class before and after the intervention, harvested
// trees, highest class, diameter bounds).
//
// A survey lists every tree present at it, including the trees removed at its intervention. A tree's
// leaving code for survey i is the number of its leaving reason when its leaving date lies after the
// date of survey i - 1 and on or before that of survey i (for survey 1: on or before its date),
// otherwise 0: 0 standing, 1 harvested at the survey, 2 or more left otherwise (died).
#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"
#include "platform/Recordset.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Reads the calipered trees of survey iAufn of the species sBArt (gBestand.KeyBArt(iBArt)) into xBaum
// (entries 1 to nBaumGelesen, tree-number order) and counts them into yAufnahme(iAufn, iBArt). Rows
// without both diameters are skipped. Raises gBestand.nStuf to the highest class found.
void xBaumGet(std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt, VbArray<baum> &xBaum,
              VbArray2<Aufnahme> &yAufnahme);

// ---------------------------------------------------------------------------------------------
// Shared by the readers of calipered trees (stand tables, tally form, comparison view)

// How a reading counts the trees into the stand table.
enum class CaliperedCount {
    StandTable, // counts harvested trees, raises the field's class count, clears nStuf without rows
    Comparison // neither; a survey without rows keeps its nStuf
};

// The reading behind xBaumGet and xBaumNBGet, as steps of the caller's trap.
void readCaliperedTrees(Trap &trap, std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt,
                        VbArray<baum> &xBaum, VbArray2<Aufnahme> &yAufnahme, CaliperedCount count);

// The Klupp rows of the open field at survey iAufn joined with their Baum rows of species sBArt (distinct
// rows, ordered by tree number): KeyFeld, KeyAufnahme, KeyBNr, Baumart, D1, D2, AusscheideGrund,
// AusscheideDatum. Nothing when the working database cannot be opened.
Recordset caliperedTreesOpen(std::int16_t iAufn, const QString &sBArt);

// While one lives, caliperedTreesOpen reads the rows of all species and surveys of the field with one
// query and hands out each species' and survey's part from memory (the same rows in the same order). The base-data run holds
// one, as it reads every survey of every species; the rows must not change while it lives.
class CaliperedTreesBatch
{
public:
    CaliperedTreesBatch();
    ~CaliperedTreesBatch();
    CaliperedTreesBatch(const CaliperedTreesBatch &) = delete;
    CaliperedTreesBatch &operator=(const CaliperedTreesBatch &) = delete;

    // The rows of the species in the open field whose survey date lies in [from, to) (ISO texts),
    // ordered by survey date and tree number; nothing when the working database cannot be opened.
    std::optional<Connection::Rows> surveyRows(const QString &sBArt, const QString &from, const QString &to);
    static CaliperedTreesBatch *active();

private:
    // The calipered trees of one field and, per species, the numbers of its rows.
    // Its constructor sets `read`: clang 14 takes a member initializer here as making the type not
    // default-constructible inside the std::optional below.
    struct FieldRows
    {
        FieldRows()
            : read(false)
        { }
        QString key;
        bool read; // false when the working database could not be opened
        Connection::Rows rows;
        std::vector<std::pair<QString, std::vector<int>>> species;
    };

    CaliperedTreesBatch *m_previous;
    std::optional<FieldRows> m_field;
};

// True when a leaving date lies in the window of survey iAufn (compared by calendar day).
bool inLeavingWindow(const Date &date, std::int16_t iAufn);
// The leaving code of the current row of caliperedTreesOpen for survey iAufn.
std::int16_t leavingCode(const Recordset &rs, std::int16_t iAufn);
