#include "evaluation/CaliperedTrees.h"

#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"

#include <cmath>

namespace {

const QString moduleName = QStringLiteral("CaliperedTrees");

} // namespace

Recordset caliperedTreesOpen(std::int16_t iAufn, const QString &sBArt)
{
    const Date day = gBestand.AufnDatum(iAufn);
    return FnRsOpen(
        DataEnv1.ConndbtZEF,
        QStringLiteral("SELECT DISTINCT Klupp.KeyFeld, Klupp.KeyAufnahme, Klupp.KeyBNr, Baum.Baumart, "
                       "Klupp.D1, Klupp.D2, Baum.AusscheideGrund, Baum.AusscheideDatum "
                       "FROM Baum INNER JOIN Klupp ON Baum.KeyBNr = Klupp.KeyBNr "
                       "AND Baum.KeyFeld = Klupp.KeyFeld "
                       "WHERE Klupp.KeyFeld = ? AND Baum.Baumart = ? "
                       "AND Klupp.KeyAufnahme >= ? AND Klupp.KeyAufnahme < ? "
                       "ORDER BY Klupp.KeyAufnahme, Klupp.KeyBNr"),
        // The rows of the survey's day, as a range of the stored ISO texts so that the index serves it.
        {gBestand.KeyFeld, sBArt, toIsoText(Date(std::floor(day.serial()))),
         toIsoText(Date(std::floor(day.serial()) + 1))});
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
