#include "evaluation/CaliperedTrees.h"

#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/SqlFunctions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QString moduleName = QStringLiteral("CaliperedTrees");

} // namespace

namespace {

// The calipered trees of the field; with a species, those of one species.
const QString fieldCaliperedColumns
    = QStringLiteral("SELECT DISTINCT Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KeyBNr, Baum.Baumart, "
                     "Klupp.D1, Klupp.D2, Baum.AusscheideGrund, Baum.AusscheideDatum "
                     "FROM Baum INNER JOIN Klupp ON Baum.KeyBNr = Klupp.KeyBNr "
                     "AND Baum.KeyFeld = Klupp.KeyFeld "
                     "WHERE Klupp.KeyFeld = ? ");
const QString caliperedColumns = fieldCaliperedColumns + QStringLiteral("AND Baum.Baumart = ? ");

CaliperedTreesBatch *&activeBatch()
{
    static CaliperedTreesBatch *batch = nullptr;
    return batch;
}

// The positions of KeyAufnahme and Baumart in the rows of caliperedColumns.
constexpr int dateColumn = 1;
constexpr int speciesColumn = 3;

} // namespace

CaliperedTreesBatch::CaliperedTreesBatch()
    : m_previous(activeBatch())
{
    activeBatch() = this;
}

CaliperedTreesBatch::~CaliperedTreesBatch()
{
    activeBatch() = m_previous;
}

CaliperedTreesBatch *CaliperedTreesBatch::active()
{
    return activeBatch();
}

std::optional<Connection::Rows> CaliperedTreesBatch::surveyRows(const QString &sBArt, const QString &from,
                                                                const QString &to)
{
    // Each species' query would walk all of the field's caliperings to find its trees; one walk serves
    // every species. Each species keeps the numbers of its rows (compared as the key column compares),
    // in the query's order: the rows the query of that species gives.
    if (!m_field || m_field->key != gBestand.KeyFeld) {
        m_field.emplace();
        m_field->key = gBestand.KeyFeld;
        Connection &connection = DataEnv1.ConndbtZEF;
        if (!FnConnOpenQuiet(connection) || connection.state() != 1)
            return std::nullopt;
        m_field->rows = connection.fetchAll(fieldCaliperedColumns
                                                + QStringLiteral("ORDER BY Klupp.KeyAufnahme, Klupp.KeyBNr"),
                                            {gBestand.KeyFeld});
        m_field->read = true;
        const Connection::Rows &all = m_field->rows;
        const std::size_t columns = std::size_t(all.names.size());
        auto &groups = m_field->species;
        for (int r = 0; r < all.count; ++r) {
            const SqlValue &species = all.cells[std::size_t(r) * columns + speciesColumn];
            if (species.type() != SqlValue::Type::Text)
                continue; // a tree without species belongs to no species' query
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) {
                return g.first == species.text() || compareTextKeys(g.first, species.text()) == 0;
            });
            if (group == groups.end())
                group = groups.insert(groups.end(), {species.text(), {}});
            group->second.push_back(r);
        }
    }
    if (!m_field->read)
        return std::nullopt;
    const Connection::Rows &all = m_field->rows;
    Connection::Rows part;
    part.names = all.names;
    const auto group = std::find_if(m_field->species.begin(), m_field->species.end(),
                                    [&](const auto &g) { return compareTextKeys(g.first, sBArt) == 0; });
    if (group == m_field->species.end())
        return part;
    // The dates are ISO texts (or Null, which sorts first): the survey's rows are one run of them.
    const std::size_t columns = std::size_t(all.names.size());
    const auto before = [&](int row, const QString &limit) {
        const SqlValue &date = all.cells[std::size_t(row) * columns + dateColumn];
        return date.type() != SqlValue::Type::Text || date.text() < limit;
    };
    const std::vector<int> &rows = group->second;
    auto first = std::partition_point(rows.begin(), rows.end(), [&](int r) { return before(r, from); });
    const auto end = std::partition_point(first, rows.end(), [&](int r) { return before(r, to); });
    part.cells.reserve(std::size_t(end - first) * columns);
    for (; first != end; ++first) {
        const auto cell = all.cells.begin() + std::ptrdiff_t(std::size_t(*first) * columns);
        part.cells.insert(part.cells.end(), cell, cell + std::ptrdiff_t(columns));
        ++part.count;
    }
    return part;
}

Recordset caliperedTreesOpen(std::int16_t iAufn, const QString &sBArt)
{
    const Date day = gBestand.AufnDatum(iAufn);
    // The rows of the survey's day, as a range of the stored ISO texts so that the index serves it.
    const QString from = toIsoText(Date(std::floor(day.serial())));
    const QString to = toIsoText(Date(std::floor(day.serial()) + 1));
    if (CaliperedTreesBatch *batch = CaliperedTreesBatch::active()) {
        std::optional<Connection::Rows> part = batch->surveyRows(sBArt, from, to);
        if (!part)
            return {};
        Recordset rs;
        rs.setActiveConnection(&DataEnv1.ConndbtZEF);
        rs.setCursorType(Recordset::CursorStatic);
        rs.setLockType(Recordset::LockBatchOptimistic);
        rs.openRows(std::move(*part), DataEnv1.ConndbtZEF);
        return rs;
    }
    return FnRsOpen(DataEnv1.ConndbtZEF,
                    caliperedColumns
                        + QStringLiteral("AND Klupp.KeyAufnahme >= ? AND Klupp.KeyAufnahme < ? "
                                         "ORDER BY Klupp.KeyAufnahme, Klupp.KeyBNr"),
                    {gBestand.KeyFeld, sBArt, from, to});
}

bool inLeavingWindow(const Date &date, std::int16_t iAufn)
{
    const QDate day = date.toQDate();
    if (day > gBestand.AufnDatum(iAufn).toQDate())
        return false;
    return iAufn == 1 || day > gBestand.AufnDatum(iAufn - 1).toQDate();
}

std::int16_t leavingCode(const Recordset &rs, std::int16_t iAufn)
{
    const Field reason = rs[u"AusscheideGrund"];
    const Field date = rs[u"AusscheideDatum"];
    if (reason.isNull() || date.isNull() || !inLeavingWindow(date.toDate(), iAufn))
        return 0;
    // The leading number of the reason; an empty or non-numeric reason gives 0.
    return CInt(Val(reason.toText()));
}

void readCaliperedTrees(Trap &trap, std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt,
                        VbArray<baum> &xBaum, VbArray2<Aufnahme> &yAufnahme, CaliperedCount count)
{
    Recordset rs;
    int rows = 0;
    if (!trap.step([&] {
            rs = caliperedTreesOpen(iAufn, sBArt);
            rows = rs.recordCount();
        }))
        return;

    std::int16_t kept = 0;
    if (rows > 0) {
        if (!trap.step([&] { xBaum.ReDim(0, rows); }))
            return;
        for (; !rs.eof(); rs.moveNext()) {
            // Everything is worked out before the record changes, so that repeating a failed row
            // counts it once.
            if (!trap.step([&] {
                    if (rs[u"D1"].isNull() || rs[u"D2"].isNull())
                        return;
                    baum tree;
                    tree.KeyBNr = rs[u"KeyBNr"].toInt16();
                    tree.BHD = CSng((rs[u"D1"].toDouble() + rs[u"D2"].toDouble()) / 20.0);
                    tree.AusscheideGrund = leavingCode(rs, iAufn);
                    // The class rule lowers a diameter above the upper limit to the limit in the list.
                    const std::int16_t c = XKlasse(gBestand.BArtDMin(iBArt), gBestand.BArtDMax(iBArt),
                                                   gBestand.StufBreite, tree.BHD);
                    Aufnahme &a = yAufnahme(iAufn, iBArt);
                    const std::int16_t vDf = CInt(a.nBHDvDf(c) + 1.0);
                    const std::int16_t nDf
                        = tree.AusscheideGrund == 0 ? CInt(a.nBHDnDf(c) + 1.0) : a.nBHDnDf(c);
                    const std::int16_t ntz = tree.AusscheideGrund == 1 && count == CaliperedCount::StandTable
                        ? CInt(a.nNTZ(c) + 1.0)
                        : a.nNTZ(c);
                    const float dMax = CSng(FnDMax(tree.BHD, a.DMax));
                    const std::int16_t next = CInt(kept + 1.0);
                    xBaum(next) = tree;
                    a.nBHDvDf(c) = vDf;
                    a.nBHDnDf(c) = nDf;
                    a.nNTZ(c) = ntz;
                    if (c > a.nStuf)
                        a.nStuf = c;
                    a.DMax = dMax;
                    kept = next;
                }))
                return;
        }
    } else if (count == CaliperedCount::StandTable) {
        if (!trap.step([&] {
                Aufnahme &a = yAufnahme(iAufn, iBArt);
                a.nBaumGelesen = 0;
                a.nStuf = 0;
            }))
            return;
    }

    trap.run({
        [&] { yAufnahme(iAufn, iBArt).nBaumGelesen = kept; },
        [&] { yAufnahme(iAufn, iBArt).DMin = gBestand.BArtDMin(iBArt); },
        [&] { rs.close(); },
        [&] {
            Aufnahme &a = yAufnahme(iAufn, iBArt);
            if (a.nStuf > 0) {
                a.iDatenQuelle = 1;
                a.bStrichPeriode = vbFalse;
                if (count == CaliperedCount::StandTable && gBestand.nStuf < a.nStuf)
                    gBestand.nStuf = a.nStuf;
            }
        },
    });
}

void xBaumGet(std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt, VbArray<baum> &xBaum,
              VbArray2<Aufnahme> &yAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("xBaumGet"),
        QStringLiteral("[CaliperedTrees] Public Sub xBaumGet(iAufn As Integer, iBArt As Integer, sBArt As "
                       "String, xBaum() As baum, yAufnahme() As Aufnahme)"));
    readCaliperedTrees(trap, iAufn, iBArt, sBArt, xBaum, yAufnahme, CaliperedCount::StandTable);
}
