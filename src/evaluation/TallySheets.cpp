/*
 * Turns tally rows, and calipered trees where a period needs them, into tree counts per diameter
 * class, and derives from two successive surveys how many trees moved up. The loop over the
 * surveys loads one survey and then evaluates the period ending there, so the earlier counts are
 * complete when they are read. The state shared by the steps is the record of a survey and
 * species: rows are added to it one by one, a closing step adds the leaving trees to the staying
 * ones, and the difference step relies on that final form. A step that fails ends its routine, and
 * what was stored before it stays.
 */
#include "evaluation/TallySheets.h"

#include "evaluation/CaliperedTrees.h"
#include "foundation/ADODBSubs.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "platform/Conversions.h"
#include "platform/VbTypes.h"

#include <iterator>

namespace {

const QString moduleName = QStringLiteral("TallySheets");

// A survey whose highest tally class lies above this is a tally survey.
constexpr std::int16_t tallySurveyClasses = 5;

// The query of the tally rows of one survey and species: of the two main collectives, or of all.
QString tallyQuery(bool mainCollectives)
{
    // tallyRowsOpen passes one parameter per entry of countedTallyCollectives, while the text
    // below has two fixed placeholders. Another number of entries would put species and date on
    // the wrong placeholders.
    static_assert(std::size(countedTallyCollectives) == 2, "one placeholder per collective counted");
    return QStringLiteral(
               "SELECT DISTINCT KeyFeld, KeyKollektiv, KeyBaumart, KeyAufnahme, KeyDuStufe, AnzahlBB, "
               "AnzahlAB FROM Strichliste WHERE KeyFeld = ? ")
        + (mainCollectives ? QStringLiteral("AND (KeyKollektiv = ? OR KeyKollektiv = ?) ") : QString())
        + QStringLiteral("AND KeyBaumart = ? AND DateValue(KeyAufnahme) = DateValue(?) ORDER BY KeyDuStufe");
}

// From here on nStrichlBB counts every tree before the intervention: those that stayed and those taken.
// Every sum is formed before the first is stored, so a sum out of range leaves every class as it was.
void countEveryTreeBeforeIntervention(Aufnahme &a)
{
    // Must run once per loading, after the last row: 12 staying and 3 leaving trees give 15, and a
    // second run would make 18.
    FixedArray<std::int16_t, maxClasses> all;
    for (int k = 1; k <= a.iStrichMax; ++k)
        all(k) = CInt(double(a.nStrichlBB(k)) + a.nStrichlAB(k));
    for (int k = 1; k <= a.iStrichMax; ++k)
        a.nStrichlBB(k) = all(k);
}

// A survey read from tally sheets followed by one read from calipered trees, whose trees the period then
// counts in tally form.
bool talliedThenCalipered(surveySource::Source earlier, surveySource::Source later)
{
    // Only the pair tally sheets, then calipered trees gives true; a survey without a source on
    // either side gives false.
    bool tallied = false;
    switch (earlier) {
    case surveySource::TallySheets:
        tallied = true;
        break;
    case surveySource::None:
    case surveySource::CaliperedTrees:
        break;
    }
    switch (later) {
    case surveySource::CaliperedTrees:
        return tallied;
    case surveySource::None:
    case surveySource::TallySheets:
        return false;
    }
    return false;
}

} // namespace

void addTallyRow(const Recordset &rs, std::int16_t iBArt, Aufnahme &a)
{
    if (rs[u"KeyDuStufe"].isNull())
        return;
    float diameter = rs[u"KeyDuStufe"].toFloat();
    const std::int16_t k
        = XKlasse(gBestand.BArtDMin(iBArt), gBestand.BArtDMax(iBArt), gBestand.StufBreite, diameter);
    // Both sums are formed before either is stored, so a row whose second count overflows does not
    // leave the first one added. A null count keeps the sum: 4 trees in the class and a row with 3
    // and null give 7 before the intervention and no change in those leaving.
    const std::int16_t bb
        = rs[u"AnzahlBB"].isNull() ? a.nStrichlBB(k) : CInt(a.nStrichlBB(k) + rs[u"AnzahlBB"].toDouble());
    const std::int16_t ab
        = rs[u"AnzahlAB"].isNull() ? a.nStrichlAB(k) : CInt(a.nStrichlAB(k) + rs[u"AnzahlAB"].toDouble());
    a.nStrichlBB(k) = bb;
    a.nStrichlAB(k) = ab;
    // The class counts as reached even when both counts of the row are null.
    if (k > a.iStrichMax)
        a.iStrichMax = k;
}

Recordset tallyRowsOpen(std::int16_t iAufn, const QString &sBArt, bool mainCollectives)
{
    // The order must follow the placeholders of tallyQuery: field, collectives if asked for,
    // species, date.
    SqlParams params {gBestand.KeyFeld};
    if (mainCollectives) {
        for (const char *collective : countedTallyCollectives)
            params.push_back(QString::fromLatin1(collective));
    }
    params.push_back(sBArt);
    params.push_back(gBestand.AufnDatum(iAufn));
    return FnRsOpen(DataEnv1.ConndbtZEF, tallyQuery(mainCollectives), params);
}

void sXStrichlisteBerechnen(std::int16_t iBArt, VbArray2<Aufnahme> &yAufnahme,
                            VbArray2<ProdanDifferenz> &yProdandifferenz)
{
    Trap trap(
        moduleName, QStringLiteral("sXStrichlisteBerechnen"),
        QStringLiteral("[TallySheets] Public Sub sXStrichlisteBerechnen(iBArt As Integer, yAufnahme() As "
                       "Aufnahme, yProdandifferenz() As ProdanDifferenz)"));
    // With three surveys the order is load 1, load 2, period 2, load 3, period 3. The first survey
    // ends no period.
    for (int i = 1; i <= gBestand.nAufn; ++i) {
        if (!trap.step([&] {
                nStrichlistGet(std::int16_t(i), iBArt, yAufnahme);
                if (i > 1)
                    strPeriodzuwachs(std::int16_t(i), iBArt, yAufnahme, yProdandifferenz);
            }))
            return;
    }
}

void nStrichlistGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("nStrichlistGet"),
              QStringLiteral("[TallySheets] Public Sub nStrichlistGet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme)"));
    Recordset rs;
    if (!trap.step([&] {
            rs = tallyRowsOpen(iAufn, gBestand.KeyBArt(iBArt), true);
            rs.recordCount();
        }))
        return;
    // Rows add to what the record already holds, so its tally counts must be zero on entry;
    // several rows may fall into one class.
    for (; !rs.eof(); rs.moveNext())
        if (!trap.step([&] { addTallyRow(rs, iBArt, xAufnahme(iAufn, iBArt)); }))
            return;
    trap.run({
        [&] { AdoCloseRecordset(rs); },
        [&] {
            Aufnahme &a = xAufnahme(iAufn, iBArt);
            // Needs the highest class of all rows, hence after the loop. With a lower highest
            // class the source stays as it was.
            if (a.iStrichMax > tallySurveyClasses)
                a.iDatenQuelle = surveySource::TallySheets;
        },
        [&] { countEveryTreeBeforeIntervention(xAufnahme(iAufn, iBArt)); },
    });
}

void strPeriodzuwachs(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme,
                      VbArray2<ProdanDifferenz> &xProdandifferenz)
{
    Trap trap(moduleName, QStringLiteral("strPeriodzuwachs"),
              QStringLiteral("[TallySheets] Public Sub strPeriodzuwachs(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme, xProdandifferenz() As ProdanDifferenz)"));
    trap.step([&] {
        const Aufnahme &A = xAufnahme(iAufn - 1, iBArt);
        Aufnahme &B = xAufnahme(iAufn, iBArt);
        // Tally classes in both surveys are enough here, whatever their sources and however low
        // the highest class is.
        if (A.iStrichMax > 0 && B.iStrichMax > 0) {
            FnProdanDifferenz(iAufn, iBArt, xAufnahme, xProdandifferenz);
        } else if (talliedThenCalipered(A.iDatenQuelle, B.iDatenQuelle) && A.iStrichMax > tallySurveyClasses
                   && B.iStrichMax == 0) {
            // A tally survey followed by a calipered one: the calipered trees are counted in tally form.
            B.bStrichPeriode = vbTrue;
            // Must precede the difference, which reads the counts this call puts into the later
            // record. That record's source has to be known as calipered before this point, since
            // the condition above tests it. Afterwards the survey has tally classes, so a
            // following tallied survey takes the first branch.
            nKluppStrichGet(iAufn, iBArt, xAufnahme);
            FnProdanDifferenz(iAufn, iBArt, xAufnahme, xProdandifferenz);
        }
    });
}

void nKluppStrichGet(std::int16_t iAufn, std::int16_t iBArt, VbArray2<Aufnahme> &xAufnahme)
{
    Trap trap(moduleName, QStringLiteral("nKluppStrichGet"),
              QStringLiteral("[TallySheets] Public Sub nKluppStrichGet(iAufn As Integer, iBArt As Integer, "
                             "xAufnahme() As Aufnahme)"));
    Recordset rs;
    if (!trap.step([&] {
            rs = caliperedTreesOpen(iAufn, gBestand.KeyBArt(iBArt));
            rs.recordCount();
        }))
        return;
    for (; !rs.eof(); rs.moveNext()) {
        if (!trap.step([&] {
                // A row without both diameters has no diameter to count, as in the calipered reading.
                if (rs[u"D1"].isNull() || rs[u"D2"].isNull())
                    return;
                // The mean of the two diameters divided by ten, which gives the cm of the class
                // grid: 312 and 328 give 32.0.
                float diameter = CSng((rs[u"D1"].toDouble() + rs[u"D2"].toDouble()) * 0.05);
                const std::int16_t k = XKlasse(gBestand.BArtDMin(iBArt), gBestand.BArtDMax(iBArt),
                                               gBestand.StufBreite, diameter);
                // The window is open at the earlier survey and closed at this one; the reason's value is
                // not examined.
                const bool leaves = !rs[u"AusscheideGrund"].isNull() && !rs[u"AusscheideDatum"].isNull()
                    && inLeavingWindow(rs[u"AusscheideDatum"].toDate(), iAufn);
                Aufnahme &a = xAufnahme(iAufn, iBArt);
                // A leaving tree is counted only here at first; the closing step adds it to
                // nStrichlBB. 10 staying and 2 leaving trees end as 12 and 2.
                if (leaves)
                    a.nStrichlAB(k) = CInt(a.nStrichlAB(k) + 1.0);
                else
                    a.nStrichlBB(k) = CInt(a.nStrichlBB(k) + 1.0);
                if (k > a.iStrichMax)
                    a.iStrichMax = k;
                // The stand table must reach as far as the classes counted here; it is only ever
                // extended.
                if (k > a.nStuf)
                    a.nStuf = k;
            }))
            return;
    }
    trap.run({
        [&] { rs.close(); },
        [&] { xAufnahme(iAufn, iBArt).iDatenQuelle = surveySource::CaliperedTrees; },
        [&] { countEveryTreeBeforeIntervention(xAufnahme(iAufn, iBArt)); },
    });
}

void FnProdanDifferenz(std::int16_t iAufn, std::int16_t iBArt, const VbArray2<Aufnahme> &xAufnahme,
                       VbArray2<ProdanDifferenz> &xProdandifferenz)
{
    Trap trap(
        moduleName, QStringLiteral("FnProdanDifferenz"),
        QStringLiteral("[TallySheets] Public Function FnProdanDifferenz(iAufn As Integer, iBArt As Integer, "
                       "xAufnahme() As Aufnahme, xProdandifferenz() As ProdanDifferenz)"));
    // Kept outside the steps because the loop from the top class down needs it as well.
    int nStuf = 0;
    if (!trap.run({
            [&] {
                const Aufnahme &A = xAufnahme(iAufn - 1, iBArt);
                const Aufnahme &B = xAufnahme(iAufn, iBArt);
                ProdanDifferenz &P = xProdandifferenz(iAufn, iBArt);
                // The larger of the two, so that classes occupied in only one of the surveys take
                // part.
                P.nStuf = FnMaxInt(A.iStrichMax, B.iStrichMax);
                nStuf = P.nStuf;
            },
            [&] {
                const Aufnahme &A = xAufnahme(iAufn - 1, iBArt);
                const Aufnahme &B = xAufnahme(iAufn, iBArt);
                ProdanDifferenz &P = xProdandifferenz(iAufn, iBArt);
                for (int k = 1; k <= nStuf; ++k) {
                    // The earlier trees that stayed after its intervention, and every later tree.
                    std::int16_t alt = 0;
                    // nStrichlBB includes the leaving trees, so they are taken off: 20 before the
                    // intervention and 5 leaving make 15 that can move up. Above the earlier
                    // survey's highest class there are none.
                    if (k <= A.iStrichMax)
                        alt = CInt(double(A.nStrichlBB(k)) - A.nStrichlAB(k));
                    P.nDiff(k) = alt < 0 ? 0 : alt;
                    P.nBB(k) = B.nStrichlBB(k) < 0 ? 0 : B.nStrichlBB(k);
                }
            },
        }))
        return;
    // Going down matters because a class gives trees to higher classes before its own surplus is
    // formed. With 10, 8, 0 remaining and 6, 7, 5 later trees in classes 1 to 3, class 3 takes 5
    // from class 2, leaving 3; class 2 then lacks 4 and takes them from class 1, whose 6 left
    // match its later count.
    for (int k = nStuf; k >= 1; --k) {
        if (!trap.step([&] {
                ProdanDifferenz &P = xProdandifferenz(iAufn, iBArt);
                int j = 1;
                double d = double(P.nBB(k)) - P.nDiff(k);
                while (d > 0.0 && j < k) {
                    const std::int16_t r = P.nDiff(k - j);
                    // The lower class covers the rest and keeps what is not needed. A surplus of
                    // 12 over classes holding 8 and 10 takes all 8 one class down, then 4 two
                    // classes down, where 6 remain.
                    if (d < r) {
                        P.nShift(k, j) = CInt(d);
                        P.nDiff(k - j) = CInt(r - d);
                        d = 0.0;
                    } else {
                        // The lower class is used up, or was empty, and the search goes one class
                        // further down.
                        P.nShift(k, j) = r;
                        d -= r;
                        P.nDiff(k - j) = 0;
                        ++j;
                    }
                    // No move recorded here spans more classes than nSprung. Both it and nShift
                    // are written only where the search gets to, so the record must arrive zeroed.
                    if (j > P.nSprung)
                        P.nSprung = std::int16_t(j);
                }
                // A surplus left when j reaches k cannot have come from a lower class.
            }))
            return;
    }
}
