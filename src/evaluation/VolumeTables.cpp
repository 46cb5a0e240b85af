#include "evaluation/VolumeTables.h"

#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/OpenField.h"
#include "foundation/RunFindings.h"
#include "foundation/RunMessages.h"
#include "foundation/modAdoFM.h"
#include "platform/Connection.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace {

const QString moduleName = QStringLiteral("VolumeTables");

// Heights of the table run from 0 to this, in whole metres.
constexpr int maxTableHeight = 70;
// A neighbour below this counts as empty in the extrapolations.
constexpr double emptyCell = 0.001;

// The first lookup that could not be answered since the last clear.
// The first failed lookup of the run: a part of the open field.
VolumeLookupFailure &failures = gOpenField.volumeLookupFailure;

using Cell = std::optional<double>;

// Upwards from the two heights below.
Cell diameterEdgeRule(int h, int b, const VbArray2<double> &W);

Cell heightEdgeRule(int h, int b, const VbArray2<double> &W)
{
    if (W(h - 2, b) < emptyCell)
        return diameterEdgeRule(h, b, W);
    if (W(h - 1, b) > emptyCell)
        return W(h - 1, b) + std::abs(W(h - 1, b) - W(h - 2, b));
    if (W(h - 3, b) < emptyCell)
        return std::nullopt;
    return W(h - 2, b) + 2.0 * std::abs(W(h - 2, b) - W(h - 3, b));
}

// Upwards from the two diameters below.
Cell diameterEdgeRule(int h, int b, const VbArray2<double> &W)
{
    if (W(h, b - 2) < emptyCell)
        return std::nullopt;
    if (W(h, b - 1) > emptyCell)
        return W(h, b - 1) + std::abs(W(h, b - 1) - W(h, b - 2));
    if (W(h, b - 3) < emptyCell)
        return std::nullopt;
    return W(h, b - 2) + 2.0 * std::abs(W(h, b - 2) - W(h, b - 3));
}

// Downwards from the two heights above (no lower bound).
Cell belowTableRule(int h, int b, const VbArray2<double> &W)
{
    if (W(h + 2, b) < emptyCell)
        return heightEdgeRule(h, b, W);
    if (W(h + 1, b) > 0.0)
        return W(h + 1, b) - std::abs(W(h + 2, b) - W(h + 1, b));
    if (W(h + 3, b) < emptyCell)
        return std::nullopt;
    return W(h + 2, b) - 2.0 * std::abs(W(h + 3, b) - W(h + 2, b));
}

// The value of cell (h, b); nullopt when it cannot be answered. Extrapolated cells are written back.
Cell lookupCell(int h, int b, double dfMiniH, VbArray2<double> &W)
{
    const int U1 = W.UBound(1);
    const int U2 = W.UBound(2);
    if (h > U1 || h < dfMiniH - 2.0)
        return std::nullopt;
    if (b > U2) {
        // Beyond the largest diameter the volume keeps growing by the step between the two largest.
        const Cell top = lookupCell(h, U2, dfMiniH, W);
        const Cell below = lookupCell(h, U2 - 1, dfMiniH, W);
        if (!top || !below || *top <= emptyCell || *below < emptyCell)
            return std::nullopt;
        return *top + (b - U2) * std::abs(*top - *below);
    }
    // A listed (or already extrapolated) value is the answer wherever the cell lies.
    if (W(h, b) > 0.0)
        return W(h, b);

    enum class Position { Interior, DiameterEdge, HeightEdge, BelowTable };
    Position position = Position::Interior;
    if (b > U2 - 2)
        position = Position::DiameterEdge;
    if (h > U1 - 2)
        position = Position::HeightEdge;
    if (h < dfMiniH)
        position = Position::BelowTable;

    Cell v;
    switch (position) {
    case Position::Interior:
        if (b < gnfDerbholz)
            return 0.0;
        v = heightEdgeRule(h, b, W);
        break;
    case Position::BelowTable:
        v = belowTableRule(h, b, W);
        break;
    case Position::HeightEdge:
        v = heightEdgeRule(h, b, W);
        break;
    case Position::DiameterEdge:
        v = diameterEdgeRule(h, b, W);
        break;
    }
    if (v)
        W(h, b) = *v;
    return v;
}

QString missingVolumeText(std::int16_t h, std::int16_t b)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral(" Die Massentafel reicht nicht aus, die Extrapolationsgrenzen sind überschritten")
        + crlf + QStringLiteral(" Die Berechnung und der Ausdruck sind fehlerhaft. Bitte notieren Sie:")
        + crlf + QStringLiteral(" Zugriff auf Massentafel bei H=") + QString::number(h)
        + QStringLiteral(" und Bhd= ") + QString::number(b) + QStringLiteral(".") + crlf;
}

} // namespace

void MSTArt(const QString &BArt, QString &szfMSTArt)
{
    Trap trap(moduleName, QStringLiteral("MSTArt"),
              QStringLiteral("[VolumeTables] Public Sub MSTArt(BArt As String, szfMSTArt As String)"));
    trap.step([&] {
        const QString key = BArt.toLower();
        for (int j = 1; j <= gBestand.nBArt; ++j) {
            if (gBestand.KeyBArt(j).toLower() == key) {
                szfMSTArt = gBestand.MSTArt(j);
                return;
            }
        }
    });
}

VolumeTableWindow volumeTableWindow(const std::vector<std::pair<double, double>> &heightsAndDiameters)
{
    VolumeTableWindow w {false, {}};
    for (const auto &[height, diameter] : heightsAndDiameters)
        if (std::isfinite(height) && std::isfinite(diameter) && std::abs(height) <= 30000.0
            && std::abs(diameter) <= 30000.0)
            w.trees.emplace_back(int(std::floor(height)), int(std::floor(diameter)));
    return w;
}

namespace {

// Per diameter of the array, the heights (from, to) the window's lookups read, joined where they meet.
std::map<int, std::vector<std::pair<int, int>>> cellsOfWindow(const VolumeTableWindow &window, int top)
{
    std::map<int, std::vector<std::pair<int, int>>> cells;
    for (const auto &[h, d] : window.trees) {
        // Cells h and h + 1 read three heights below and above them.
        const int lowest = std::max(h - 3, 0);
        const int highest = std::min(h + 1 + 3, maxTableHeight);
        if (lowest > highest)
            continue;
        // Cells d and d + 1 read three diameters below; above the table the two largest diameters are
        // read, which read three below them.
        const int from = std::max(d + 1 > top ? std::min(d - 3, top - 4) : d - 3, 0);
        const int to = std::min(d + 1, top);
        for (int b = from; b <= to; ++b)
            cells[b].emplace_back(lowest, highest);
    }
    for (auto &[b, heights] : cells) {
        std::sort(heights.begin(), heights.end());
        std::vector<std::pair<int, int>> joined;
        for (const auto &range : heights)
            if (!joined.empty() && range.first <= joined.back().second + 1)
                joined.back().second = std::max(joined.back().second, range.second);
            else
                joined.push_back(range);
        heights = std::move(joined);
    }
    return cells;
}

} // namespace

void DBMtlDaten(const QString &MataName, const QString &BArt, std::int16_t &nfDerbholz, double &dfMiniH,
                VbArray2<double> &MtlVol, const VolumeTableWindow &window)
{
    Trap trap(moduleName, QStringLiteral("DBMtlDaten"),
              QStringLiteral("[VolumeTables] Public Sub DBMtlDaten(MataName As String, BArt As String, "
                             "nfDerbholz As Integer, dfMiniH As Double, MtlVol() As Double)"));
    // Rows without a diameter, height or volume cannot be placed in the table. The keys are those asked
    // for (with regard to case or not), so that the rows differ in their cells and volumes alone.
    const QString rowsOfTable = QStringLiteral(
        "FROM Massentafel WHERE KeyBaumart = ? AND KeyMataName = ? AND KeyDurchmesser IS NOT NULL AND "
        "KeyHoehe IS NOT NULL AND Volumen IS NOT NULL");
    // The rows that have a cell in the array.
    const QString inArray
        = QStringLiteral("KeyHoehe BETWEEN 0 AND %1 AND KeyDurchmesser >= 0").arg(maxTableHeight);
    const QString listed
        = QStringLiteral("SELECT DISTINCT KeyDurchmesser, KeyHoehe, Volumen %1").arg(rowsOfTable);
    // The table's smallest and largest diameter (its limit and size) and its smallest height in the
    // array, each from the start or end of an index; then the distinct rows in the order of diameter,
    // height and volume: those of the window's cells, and those outside the array (each still the index
    // error it was). All in one read of the database.
    struct Row
    {
        std::int64_t d;
        std::int64_t h;
        double volume;
    };
    std::vector<Row> rows;
    std::optional<std::int64_t> smallest;
    std::int64_t largest = 0;
    double lowest = 100.0;
    if (!trap.step([&] {
            rows.clear();
            smallest.reset();
            lowest = 100.0;
            FnConnOpenDM(DataEnv1.ConndbZEF);
            Connection &project = DataEnv1.ConndbZEF;
            Transaction read(project, Transaction::Begin::Deferred);
            bool rowsOutside = false;
            project.forEachRow(
                QStringLiteral("SELECT (SELECT min(KeyDurchmesser) %1), (SELECT max(KeyDurchmesser) %1), "
                               "(SELECT min(KeyHoehe) %1 AND %2), (SELECT min(KeyHoehe) %1), "
                               "(SELECT max(KeyHoehe) %1)")
                    .arg(rowsOfTable, inArray),
                {BArt, MataName, BArt, MataName, BArt, MataName, BArt, MataName, BArt, MataName},
                [&](const Connection::RowView &r) {
                    if (r.isNull(0))
                        return;
                    smallest = r.integer(0);
                    largest = r.integer(1);
                    if (!r.isNull(2))
                        lowest = double(r.integer(2));
                    rowsOutside = *smallest < 0 || r.integer(3) < 0 || r.integer(4) > maxTableHeight;
                });
            const auto keep = [&](const Connection::RowView &r) {
                rows.push_back({r.integer(0), r.integer(1), r.real(2)});
            };
            // A name without a table (no smallest diameter) has no rows to read.
            if (smallest && window.whole) {
                project.forEachRow(listed + QStringLiteral(" ORDER BY KeyDurchmesser, KeyHoehe, Volumen"),
                                   {BArt, MataName}, keep);
            } else if (smallest) {
                // Each height range of each diameter the window needs, from the index; the ranges do
                // not overlap, and equal rows are one (as the rows of the whole table are).
                const int top = int(std::clamp<std::int64_t>(largest, 0, 32767));
                const QString range = QStringLiteral(
                    "SELECT KeyDurchmesser, KeyHoehe, Volumen FROM Massentafel WHERE KeyBaumart = ? AND "
                    "KeyMataName = ? AND KeyDurchmesser = ? AND KeyHoehe BETWEEN ? AND ? AND Volumen IS "
                    "NOT NULL");
                for (const auto &[b, heights] : cellsOfWindow(window, top))
                    for (const auto &[from, to] : heights)
                        project.forEachRow(range, {BArt, MataName, b, from, to}, keep);
                if (rowsOutside)
                    project.forEachRow(listed + QStringLiteral(" AND NOT (%1)").arg(inArray),
                                       {BArt, MataName}, keep);
                const auto key = [](const Row &r) { return std::tie(r.d, r.h, r.volume); };
                std::sort(rows.begin(), rows.end(),
                          [&](const Row &a, const Row &b) { return key(a) < key(b); });
                rows.erase(std::unique(rows.begin(), rows.end(),
                                       [&](const Row &a, const Row &b) { return key(a) == key(b); }),
                           rows.end());
            }
            read.commit();
        }))
        return;
    if (!trap.step([&] { dfMiniH = 100.0; }))
        return;

    bool empty = false;
    if (!trap.step([&] {
            empty = !smallest;
            if (empty) {
                // No table under that name: nothing of the previous table may stay behind.
                MtlVol.ReDim(0, maxTableHeight, 0, 0);
                nfDerbholz = 0;
            }
        })
        || empty)
        return;

    if (!trap.step([&] { MtlVol.ReDim(0, maxTableHeight, 0, CInt(double(largest))); }))
        return;
    if (!trap.step([&] { nfDerbholz = CInt(double(*smallest)) >= 6 ? 7 : 2; }))
        return;
    if (!trap.step([&] { dfMiniH = lowest; }))
        return;
    for (const Row &row : rows) {
        if (!trap.step([&] { MtlVol(CInt(double(row.h)), CInt(double(row.d))) = row.volume; }))
            return;
    }
}

double FNMtl_wert(std::int16_t h, std::int16_t b, double &dfMiniH, VbArray2<double> &MtlVol)
{
    Trap trap(moduleName, QStringLiteral("FNMtl_wert"),
              QStringLiteral("[VolumeTables] Public Function FNMtl_wert(h As Integer, b As Integer, "
                             "dfMiniH As Double, MtlVol() As Double) As Double"));
    double result = 0.0;
    trap.step([&] {
        const Cell v = lookupCell(h, b, dfMiniH, MtlVol);
        if (v) {
            result = *v;
        } else if (!failures.any) {
            failures = {true, h, b};
        }
    });
    return result;
}

double FNVol(const double &Hoehe, const double &BHD)
{
    Trap trap(
        moduleName, QStringLiteral("FNVol"),
        QStringLiteral("[VolumeTables] Public Function FNVol(Hoehe As Double, BHD As Double) As Double"));
    trap.setHandler([](const RuntimeError &) { return int(Trap::Next); });

    double result = 0.0;
    std::int16_t L = 0;
    std::int16_t iH = 0;
    std::int16_t iD = 0;
    bool belowLimits = false;
    double A = 0.0, B = 0.0, C = 0.0, E = 0.0, W1 = 0.0, W2 = 0.0;
    trap.step([&] { L = gnfDerbholz == 2 ? 2 : 5; });
    trap.step([&] { iH = CInt(Int(Hoehe)); });
    trap.step([&] { iD = CInt(Int(BHD)); });
    trap.step([&] { belowLimits = iD < gnfDerbholz - 1 || iH < L; });
    if (belowLimits)
        return 0.0;
    trap.step([&] { A = FNMtl_wert(iH, iD, gdfMiniH, gMtlVol); });
    trap.step([&] { B = FNMtl_wert(iH, CInt(iD + 1.0), gdfMiniH, gMtlVol); });
    trap.step([&] { C = FNMtl_wert(CInt(iH + 1.0), iD, gdfMiniH, gMtlVol); });
    trap.step([&] { E = FNMtl_wert(CInt(iH + 1.0), CInt(iD + 1.0), gdfMiniH, gMtlVol); });
    trap.step([&] { W1 = A + (B - A) * (BHD - iD); });
    trap.step([&] { W2 = C + (E - C) * (BHD - iD); });
    trap.step([&] { result = W1 + (W2 - W1) * (Hoehe - iH); });
    return result;
}

void clearVolumeLookupFailures()
{
    failures = {};
}

bool volumeLookupFailed()
{
    return failures.any;
}

void warnMissingVolumes()
{
    if (!failures.any)
        return;
    const VolumeLookupFailure first = failures;
    failures = {};
    // Each species and computation meets its own first access: the run tells the first of them.
    showOncePerRun(missingVolumeText(first.h, first.b), vbOKOnly | vbExclamation,
                   QStringLiteral("missingVolumes"));
}

void resetVolumeTables()
{
    gMtlVol.Erase();
    gdfMiniH = 0.0;
    gnfDerbholz = 0;
    failures = {};
}
