#pragma once

// The calipered trees of one survey and species: the tree list that the period increments match tree
// by tree, and the survey's stand table (trees per class before and after the intervention, harvested
// trees, highest class, diameter bounds).
//
// A survey lists every tree present at it, including the trees removed at its intervention. A tree's
// leaving code for survey i is the number of its leaving reason when its leaving date lies after the
// date of survey i - 1 and on or before that of survey i (for survey 1: on or before its date),
// otherwise 0: 0 standing, 1 harvested at the survey, 2 or more left otherwise (died).
#include "evaluation/ReadingBatch.h"
#include "foundation/ErrorTrap.h"
#include "foundation/SurveyRecords.h"
#include "platform/Recordset.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// The calipered trees as read from the working database, held compactly: one entry per row of the
// calipered-trees query (Klupp rows joined with their Baum rows), each distinct text once.
class CaliperedRows
{
public:
    // The columns of the query, in its order.
    enum Column { KeyFeld, KeyAufnahme, KeyBNr, Baumart, D1, D2, AusscheideGrund, AusscheideDatum };
    static constexpr int columnCount = 8;
    static const QStringList &columnNames();

    // Reads the rows of a query with the columns above.
    void read(Connection &connection, const QString &sql, const SqlParams &params);
    // The rows of the field's caliperings joined with its trees as the query with DISTINCT and ORDER BY
    // KeyAufnahme, KeyBNr gives them, read by one pass over each table instead of a search of the trees
    // per calipering.
    void readField(Connection &connection, const QString &key);

    int count() const { return int(m_rows.size()); }
    // What the readers take of row i, converted and failing as a recordset's fields do.
    bool hasDiameters(int i) const;
    double diameter1(int i) const;
    double diameter2(int i) const;
    std::int16_t treeNumber(int i) const;
    // The leaving code for survey iAufn (0 standing, 1 harvested at the survey, 2 or more left
    // otherwise).
    std::int16_t leavingCode(int i, std::int16_t iAufn) const;
    // The survey date and the species as stored (Null as an empty value).
    SqlValue value(int i, Column column) const;

private:
    struct Row
    {
        double d1 = 0.0;
        double d2 = 0.0;
        std::int64_t keyBNr = 0;
        // Positions in m_texts (0 for Null).
        std::uint32_t keyFeld = 0;
        std::uint32_t survey = 0;
        std::uint32_t species = 0;
        std::uint32_t reason = 0;
        std::uint32_t leavingDate = 0;
        // 0, or 1 + the position of the row's values in m_irregular: a value of a type the schema does
        // not give that column (kept as read and converted as a recordset converts it).
        std::uint32_t irregular = 0;
        bool d1Null = true;
        bool d2Null = true;
        bool keyBNrNull = true;
    };
    struct Text
    {
        QString text;
        std::optional<Date> date; // the text read as a date
        double number = 0.0; // its leading number (Val)
    };
    class Reader;
    friend class CaliperedTreesBatch;

    std::uint32_t intern(QByteArrayView utf8);
    const QString &text(std::uint32_t index) const { return m_texts[index].text; }
    bool distinctEqual(const Row &a, const Row &b) const;

    std::vector<Row> m_rows;
    std::vector<Text> m_texts {Text {}};
    QHash<QByteArray, std::uint32_t> m_textIndex;
    std::vector<std::array<SqlValue, columnCount>> m_irregular;
};

// The rows of one survey and species: positions in a CaliperedRows, in the query's order.
struct CaliperedSelection
{
    const CaliperedRows *rows = nullptr;
    std::span<const int> positions;
};

// The calipered trees of survey iAufn of the species sBArt in the open field (distinct rows, ordered by
// tree number): from the active batch, or else read by the query of that survey and species into `own`.
// Nothing when the working database cannot be opened.
std::optional<CaliperedSelection> caliperedTreesOf(std::int16_t iAufn, const QString &sBArt,
                                                   CaliperedRows &own, std::vector<int> &ownPositions);

// The same rows as a recordset: KeyFeld, KeyAufnahme, KeyBNr, Baumart, D1, D2, AusscheideGrund,
// AusscheideDatum. Nothing when the working database cannot be opened.
Recordset caliperedTreesOpen(std::int16_t iAufn, const QString &sBArt);

// While one lives, the calipered trees of the open field are read once, all species and surveys
// together, and each species' and survey's rows are handed out from memory (the same rows in the same
// order as their own query gives). The base-data run holds one, as it reads every survey of every
// species; the rows must not change while it lives.
class CaliperedTreesBatch : public ReadingBatch<CaliperedTreesBatch>
{
public:
    // The rows of the species in the open field whose survey date lies in [from, to) (ISO texts), in
    // the query's order; nothing when the working database cannot be opened.
    std::optional<CaliperedSelection> surveyRows(const QString &sBArt, const QString &from,
                                                 const QString &to);

private:
    // The calipered trees of one field and, per species, the positions of its rows.
    // Its constructor sets `read`: clang 14 takes a member initializer here as making the type not
    // default-constructible inside the std::optional below.
    struct FieldRows
    {
        FieldRows()
            : read(false)
        { }
        QString key;
        bool read; // false when the working database could not be opened
        CaliperedRows rows;
        std::vector<std::pair<QString, std::vector<int>>> species;
    };

    std::optional<FieldRows> m_field;
};

// True when a leaving date lies in the window of survey iAufn (compared by calendar day).
bool inLeavingWindow(const Date &date, std::int16_t iAufn);
