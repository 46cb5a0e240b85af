#include "evaluation/VolumeTables.h"

#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModGlobaldefinition.h"
#include "foundation/RunMessages.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"

#include <cmath>
#include <optional>

VbArray2<double> gMtlVol;
double gdfMiniH = 0.0;
std::int16_t gnfDerbholz = 0;

namespace {

const QString moduleName = QStringLiteral("VolumeTables");

// Heights of the table run from 0 to this, in whole metres.
constexpr int maxTableHeight = 70;
// A neighbour below this counts as empty in the extrapolations.
constexpr double emptyCell = 0.001;

// The first lookup that could not be answered since the last clear.
struct LookupFailures
{
    bool any = false;
    std::int16_t h = 0;
    std::int16_t b = 0;
};
LookupFailures failures;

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

void DBMtlDaten(const QString &MataName, const QString &BArt, std::int16_t &nfDerbholz, double &dfMiniH,
                VbArray2<double> &MtlVol)
{
    Trap trap(moduleName, QStringLiteral("DBMtlDaten"),
              QStringLiteral("[VolumeTables] Public Sub DBMtlDaten(MataName As String, BArt As String, "
                             "nfDerbholz As Integer, dfMiniH As Double, MtlVol() As Double)"));
    Recordset rs;
    // Rows without a diameter, height or volume cannot be placed in the table.
    if (!trap.step([&] {
            rs = FnRsOpen(DataEnv1.ConndbZEF,
                          QStringLiteral("SELECT DISTINCT KeyBaumart, KeyMataName, KeyDurchmesser, KeyHoehe, "
                                         "Volumen FROM Massentafel WHERE KeyMataName = ? AND KeyBaumart = ? "
                                         "AND KeyDurchmesser IS NOT NULL AND KeyHoehe IS NOT NULL "
                                         "AND Volumen IS NOT NULL ORDER BY KeyDurchmesser, KeyHoehe"),
                          {MataName, BArt});
        }))
        return;
    if (!trap.step([&] { dfMiniH = 100.0; }))
        return;

    bool empty = false;
    if (!trap.step([&] {
            empty = rs.isNothing() || rs.recordCount() < 1;
            if (empty) {
                // No table under that name: nothing of the previous table may stay behind.
                MtlVol.ReDim(0, maxTableHeight, 0, 0);
                nfDerbholz = 0;
                if (!rs.isNothing())
                    AdoCloseRecordset(rs);
            }
        })
        || empty)
        return;

    if (!trap.step([&] {
            rs.moveLast();
            MtlVol.ReDim(0, maxTableHeight, 0, rs[u"KeyDurchmesser"].toInt16());
        }))
        return;
    if (!trap.step([&] {
            rs.moveFirst();
            nfDerbholz = rs[u"KeyDurchmesser"].toInt16() >= 6 ? 7 : 2;
        }))
        return;
    for (; !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                const std::int16_t h = rs[u"KeyHoehe"].toInt16();
                MtlVol(h, rs[u"KeyDurchmesser"].toInt16()) = rs[u"Volumen"].toDouble();
                if (h < dfMiniH)
                    dfMiniH = h;
            }))
            return;
    }
    trap.step([&] { AdoCloseRecordset(rs); });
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
    const LookupFailures first = failures;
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
