/*
 * Fills per-class stem data from the database into records the caller passes in, indexed by survey
 * and species. One method hands the calipered trees to a shared reader, one adds up tally rows,
 * and one counts the trees that left between two surveys. Each method works through the steps of a
 * Trap, and a step that reports failure ends the method, with whatever was counted before it still
 * in the records. Counts are added to what the records hold, so the caller must pass in fresh
 * ones.
 */
#include "evaluation/CurveClassData.h"

#include "evaluation/CaliperedTrees.h"
#include "evaluation/TallySheets.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"

namespace {

const QString moduleName = QStringLiteral("CurveClassData");

// The leaving trees of one pass: reason "1", or every reason sorting after "1" as text ("2", "10").
Recordset leavingTreesOpen(std::int16_t iAufn, std::int16_t iBArt, bool harvest)
{
    // The condition is inserted ahead of the date conditions, so its placeholder is the third in
    // the statement and takes the "1" that stands third in the value list.
    const QString reason
        = harvest ? QStringLiteral("Baum.AusscheideGrund = ?") : QStringLiteral("Baum.AusscheideGrund > ?");
    // The period is open at its start and closed at its end: a tree that left on the day of survey
    // iAufn - 1 is outside, one that left on the day of survey iAufn is inside.
    return FnRsOpen(DataEnv1.ConndbtZEF,
                    QStringLiteral("SELECT Klupp.KeyFeld, Baum.Baumart, Klupp.KeyAufnahme, "
                                   "(Klupp.D1 + Klupp.D2) / 20.0 AS BHD, Baum.AusscheideGrund, "
                                   "Baum.AusscheideDatum FROM Baum INNER JOIN Klupp "
                                   "ON Baum.KeyBNr = Klupp.KeyBNr AND Baum.KeyFeld = Klupp.KeyFeld "
                                   "WHERE Klupp.KeyFeld = ? AND Baum.Baumart = ? AND %1 "
                                   "AND DateValue(Klupp.KeyAufnahme) = DateValue(?) "
                                   "AND DateValue(Baum.AusscheideDatum) > DateValue(?) "
                                   "AND DateValue(Baum.AusscheideDatum) <= DateValue(?)")
                        .arg(reason),
                    {gBestand.KeyFeld, gBestand.KeyBArt(iBArt), QStringLiteral("1"),
                     gBestand.AufnDatum(iAufn), gBestand.AufnDatum(iAufn - 1), gBestand.AufnDatum(iAufn)});
}

} // namespace

void xBaumNBGet(std::int16_t iAufn, std::int16_t iBArt, const QString &sBArt, VbArray<baum> &xBaum,
                VbArray2<Aufnahme> &yAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("xBaumNBGet"),
        QStringLiteral("[CurveClassData] Public Sub xBaumNBGet(iAufn As Integer, iBArt As Integer, sBArt As "
                       "String, xBaum() As baum, yAufnahme() As Aufnahme)"));
    readCaliperedTrees(trap, iAufn, iBArt, sBArt, xBaum, yAufnahme, CaliperedCount::Comparison);
}

void znStrichlistGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("znStrichlistGet"),
        QStringLiteral("[CurveClassData] Public Sub znStrichlistGet(iAufn As Integer, iBArt As Integer, "
                       "xAufnahme() As Aufnahme)"));
    Recordset rs;
    if (!trap.step([&] {
            rs = tallyRowsOpen(iAufn, gBestand.KeyBArt2(iBArt), false);
            rs.recordCount();
        }))
        return;
    // Each row is a step of its own, and rows added before a failing one stay in the record.
    for (; !rs.eof(); rs.moveNext())
        if (!trap.step([&] { addTallyRow(rs, iBArt, xAufnahme(iAufn, iBArt)); }))
            return;
    trap.step([&] { rs.close(); });
}

void FnAusScheidenDatGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(
        moduleName, QStringLiteral("FnAusScheidenDatGet"),
        QStringLiteral("[CurveClassData] Public Function FnAusScheidenDatGet(iAufn As Integer, iBArt As "
                       "Integer, xAufnahme() As Aufnahme)"));
    const leavingKind::Kind art = gPlanParameter.AusscheidArt;
    struct Pass
    {
        bool runs;
        bool harvest;
        int target;
    };
    // Both passes may run in one call. For iAufn = 2 the harvested trees go to the record of
    // survey 2 and the others to that of survey 1, which is why iAufn must be at least 2.
    const Pass passes[] = {
        {leavingKind::countsPlannedHarvest(art), true,
         iAufn}, // planned harvest, at the survey that removed it
        {leavingKind::countsOtherLeaving(art), false, iAufn - 1}, // other leaving, at the start of its period
    };
    for (const Pass &pass : passes) {
        if (!pass.runs)
            continue;
        Recordset rs;
        if (!trap.step([&] {
                rs = leavingTreesOpen(iAufn, iBArt, pass.harvest);
                rs.recordCount();
            }))
            return;
        for (; !rs.eof(); rs.moveNext()) {
            if (!trap.step([&] {
                    // A row without a diameter has no class; the return leaves just this step, and
                    // the loop goes on with the next row.
                    if (rs[u"BHD"].isNull())
                        return;
                    float diameter = rs[u"BHD"].toFloat();
                    const std::int16_t k = XKlasse(gBestand.BArtDMin(iBArt), gBestand.BArtDMax(iBArt),
                                                   gBestand.StufBreite, diameter);
                    Aufnahme &a = xAufnahme(pass.target, iBArt);
                    a.nBHDvDf(k) = CInt(a.nBHDvDf(k) + 1.0);
                    // nStuf is raised to the highest class hit and not lowered: at 7, a tree of
                    // class 9 makes it 9, and a later tree of class 4 leaves it there.
                    if (k > a.nStuf)
                        a.nStuf = k;
                }))
                return;
        }
        if (!trap.step([&] { rs.close(); }))
            return;
    }
}
