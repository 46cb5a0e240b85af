/*
 * Turns the sample trees stored for a pseudo-field into one stand table per species group and
 * drives the steps that depend on it. BIDatBerechnen first has the member species of each group
 * read into gBAGDat, then fills one record per group, saves the records, and derives increments
 * and volumes. The routines pass their results through the globals gBestand, gBIDat, gBAGDat and
 * gProgSet, so the groups must be loaded before a stand table is built. The status flags decide
 * which stages run, and a nonzero err ends the chain early.
 */
#include "inventory/InventoryStandTables.h"

#include "database/ModdbManag.h"
#include "evaluation/ClassVolumes.h"
#include "foundation/ClassLimit.h"
#include "foundation/ClassNames.h"
#include "foundation/DataEnv1.h"
#include "foundation/ModDatManag.h"
#include "foundation/modAdoFM.h"
#include "inventory/InventoryIncrements.h"
#include "inventory/InventoryLoad.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Recordset.h"
#include "platform/VbTypes.h"

#include <algorithm>
#include <vector>

namespace {

// Per class: the number of trees and the running mean of the stems per hectare each stands for.
struct ClassSums
{
    std::vector<std::int16_t> n;
    std::vector<float> mean;

    explicit ClassSums(int last)
        : n(static_cast<size_t>(last + 1), 0)
        , mean(static_cast<size_t>(last + 1), 0.0f)
    { }

    // Raises the count first, because MW receives the number of weights including the new one.
    // Slot 0 is accepted here, but the stand table is written from class 1 on.
    void add(int k, float weight)
    {
        if (k < 0 || k >= static_cast<int>(n.size()))
            raiseError(vbErr::SubscriptOutOfRange);
        const auto c = static_cast<size_t>(k);
        ++n[c];
        double m = mean[c];
        MW(n[c], weight, m);
        mean[c] = CSng(m);
    }
    // Stems per hectare of the class: the sum of its weights over the plots.
    std::int16_t perPlot(int k, int plots) const
    {
        if (k >= static_cast<int>(n.size()))
            return 0;
        const auto c = static_cast<size_t>(k);
        // Count times mean restores the sum of the weights: 100 and 50 give n = 2 and mean 75, so
        // 150 over 3 plots is 50 stems per hectare.
        return CInt(double(n[c]) * double(mean[c]) / plots);
    }
};

// A tree without a status counts as standing.
bool isHarvested(const Field &status)
{
    if (status.isNull())
        return false;
    const double code = status.toDouble();
    return code == 3.0 || code == 4.0 || code == 6.0 || code == 8.0;
}

} // namespace

void BIDatBerechnen(std::int16_t &err)
{
    err = 0;
    if (gBestand.nAufn < 1) {
        MsgBox(QStringLiteral("Keine genügende Daten vorhanden"), vbOKOnly | vbExclamation);
        err = 1;
        return;
    }
    VbArray2<Aufnahme> records(0, gBestand.nAufn, 0, gBestand.nBArt);
    // The flag is set only after saving and increments have both succeeded, so a run that stops
    // before that builds everything again at the next call.
    if (!gStatusFlags.bBasDatOK) {
        // Must be set before the groups are processed: BIBestandsDatGet reads it to choose the
        // species list, and the records array has room only for the groups of the first list.
        gProgSet.BIDatArt = standTableList::FieldSpecies;
        BAGBaumartenGet(err);
        if (err > 0)
            return;
        for (std::int16_t i = 1; i <= gBestand.nBArt; ++i) {
            // A copy, because BIBestandsDatGet takes the index by reference and can lower it,
            // which must not disturb the loop.
            std::int16_t group = i;
            BIBestandsDatGet(group, records);
        }
        // The saver has told the user why it stored nothing; increments on missing stand tables would
        // only be stored as base data that are not there.
        if (!dbAufnahmeDatSave(records)) {
            err = 1;
            return;
        }
        BIZuwachsBerechnen(err);
        if (err != 0)
            return;
        gStatusFlags.bBasDatOK = vbTrue;
    }
    if (!gStatusFlags.bMassenOK)
        FnMassenBerechnen(err);
}

void BAGBaumartenGet(std::int16_t &err)
{
    const std::int16_t nGroups = gBestand.nBArt;
    const std::int16_t nSecond = gBestand.nBArt2;
    // Counts the groups of the first list only, although gBAGDat also holds those of the second
    // behind them.
    gBIDat.nBAG = nGroups;
    gBAGDat.ReDim(0, nGroups + nSecond);
    FnConnOpenDM(DataEnv1.ConndbZEF);
    for (int g = 1; g <= nGroups + nSecond; ++g) {
        // With 3 groups in the first list, g = 4 takes the first key of the second.
        // BIBestandsDatGet reverses this shift.
        const QString key = g <= nGroups ? gBestand.KeyBArt(g) : gBestand.KeyBArt2(g - nGroups);
        gBIDat.BAGName(g) = key;
        Recordset rs = FnRsOpen(
            DataEnv1.ConndbZEF,
            QStringLiteral(
                "SELECT BAGRuppenCode, BAEinzelCode, BAEinzel FROM BI_ZEF_BARTZuordnung "
                "WHERE KeyFeld = ? AND BAGruppe = ? GROUP BY BAGRuppenCode, BAEinzelCode, BAEinzel "
                "ORDER BY BAGRuppenCode, BAEinzelCode, BAEinzel"),
            {gBestand.KeyFeld, key});
        BAGSatz &group = gBAGDat(g);
        std::int16_t n = 0;
        for (; !rs.eof(); rs.moveNext()) {
            ++n;
            group.BAEinzelCode(n) = rs[u"BAEinzelCode"].toInt16();
            group.BAEinzel(n) = rs[u"BAEinzel"].textOrEmpty();
        }
        rs.close();
        if (n == 0) {
            MsgBox(QStringLiteral("Keine Baumarten vorhanden"), vbOKOnly | vbExclamation);
            err = 1;
            return;
        }
        err = 0;
        group.nBAEinzel = n;
    }
}

void BIBestandsDatGet(std::int16_t &i, VbArray2<Aufnahme> &yAufnahme)
{
    // Taken before the switch below may lower i, since gBAGDat is numbered through both lists. The
    // later accesses use the lowered index.
    const BAGSatz &members = gBAGDat(i);
    std::vector<std::int32_t> codes;
    for (int m = 1; m <= members.nBAEinzel; ++m)
        codes.push_back(members.BAEinzelCode(m));

    QString key;
    switch (gProgSet.BIDatArt) {
    case standTableList::SecondList:
        i = static_cast<std::int16_t>(i - gBestand.nBArt);
        key = gBestand.KeyBArt2(i);
        break;
    case standTableList::None:
    case standTableList::FieldSpecies:
        key = gBestand.KeyBArt(i);
        break;
    }

    // The class grid: class 1 begins half a class width (halves to the even number) below the mid
    // diameter of the run's first class.
    gBIDat.BIStufBreite = gProgSet.BHDk;
    gBIDat.DMinImport = lowestClassLimit(gProgSet.DMin, gProgSet.BHDk, surveyKind::CompanyInventory);
    gBIDat.BIDMax = gBestand.BArtDMax(i);
    // The width becomes a whole number here. It and the lower limit must be stored before the
    // constants below read them back.
    gBestand.StufBreite = CInt(gBIDat.BIStufBreite);
    gBestand.BArtDMin(i) = gBIDat.DMinImport;
    const float lower = gBestand.BArtDMin(i);
    const float upper = gBestand.BArtDMax(i);
    const float width = gBestand.StufBreite;
    const auto classOf = [&](float d) { return XKlasse(lower, upper, width, d); };

    // A group without members would select every species.
    QString species = orFilterText(QStringLiteral("BI_Inventur.FK_Baumart"),
                                   static_cast<std::int16_t>(codes.size()), codes.data(), 3);
    // The text 0 is a condition that is never true, so the query returns no trees and the record
    // ends with no classes.
    if (species.isEmpty())
        species = QStringLiteral("0");

    // With an upper diameter of 100 cm and 4 cm classes this is 26, giving slots 0 to 26. A tree
    // classed beyond that raises an error in add.
    const int lastClass = CInt(Divide(upper, width) + 1.0);
    ClassSums standing(lastClass);
    ClassSums harvested(lastClass);
    const std::int16_t last = gBestand.nAufn;
    Aufnahme &rec = yAufnahme(last, i);

    // The stand table describes the current inventory: only the inventories with plots in the last
    // survey's year, not the earlier ones that BI_Inventur holds as well.
    FnConnOpenDM(DataEnv1.ConndbZEF);
    // The subquery picks whole inventories, whatever the species: one with a tree dated in the
    // survey's year brings in all its trees of this group, even those dated in another year.
    Recordset rs = FnRsOpen(
        DataEnv1.ConndbZEF,
        QStringLiteral(
            "SELECT KeyFeld, FK_Inventur, FK_Inventurbereich, Aufnahmedatum, FK_STP, KeyBaumart, "
            "Baumnummer, FK_Status, Durchmesser, Gewicht FROM BI_Inventur "
            "WHERE KeyFeld = ? AND (%1) AND FK_Inventur IN (SELECT FK_Inventur FROM BI_Inventur "
            "WHERE KeyFeld = ? AND Year(Aufnahmedatum) = ?) "
            "GROUP BY KeyFeld, FK_Inventur, FK_Inventurbereich, Aufnahmedatum, FK_STP, KeyBaumart, "
            "Baumnummer, FK_Status, Durchmesser, Gewicht "
            "ORDER BY FK_Inventur, FK_STP, Baumnummer")
            .arg(species),
        {gBestand.KeyFeld, gBestand.KeyFeld, Year(gBestand.AufnDatum(last))});
    std::int32_t previousPlot = 0;
    int plots = 0;
    std::int16_t highest = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const float d = rs[u"Durchmesser"].toFloat();
        const std::int16_t k = classOf(d);
        if (isHarvested(rs[u"FK_Status"])) {
            // Harvested trees are weighted by the circle factor of their diameter, standing trees
            // by the weight stored with them.
            harvested.add(k, FnProbekreisFaktor(d));
        } else {
            // Comparing with the previous plot is enough because the rows are sorted by inventory
            // and plot. Plots are counted from standing trees only.
            if (const Field plot = rs[u"FK_STP"]; !plot.isNull() && plot.toInt32() != previousPlot) {
                previousPlot = plot.toInt32();
                ++plots;
            }
            standing.add(k, rs[u"Gewicht"].toFloat());
        }
        // Harvested trees count here too, so a class that holds nothing else still gets its row.
        highest = std::max(highest, k);
    }
    rs.close();

    // Every record of the group carries the field, the group and the last survey's date, so that its
    // rows load back into that survey.
    rec.KeyFeld = gBestand.KeyFeld;
    rec.KeyBArt = key;
    rec.Aufnahmejahr = gBestand.AufnDatum(last);
    rec.nStuf = highest;
    gBestand.nStuf = std::max(gBestand.nStuf, highest);
    // Runs to the highest class of all groups so far, not just this one. With a first mid diameter
    // of 6 and width 4 it gives 6, 10, 14.
    for (int k = 1; k <= gBestand.nStuf; ++k)
        gBestand.mBHD(k) = k == 1 ? double(gProgSet.DMin) : gBestand.mBHD(k - 1) + gBestand.StufBreite;
    for (int k = 1; k <= highest; ++k) {
        rec.mBHD(k) = className(k);
        // Without a standing tree on a plot there is no divisor, and the stem numbers are left
        // unwritten.
        if (plots > 0) {
            rec.nBHDnDf(k) = standing.perPlot(k, plots);
            rec.nBHDvDf(k) = rec.nBHDnDf(k);
            rec.nNTZ(k) = harvested.perPlot(k, plots);
        }
    }
    gBestand.Feldgroesse(last) = 1.0f;
}

// Divides a hectare by the circle's area. The limits belong to the larger circle: 6.9 cm gives
// about 795.8 stems, 7 cm about 353.7, 20 cm about 88.4 and 30 cm about 22.1.
float FnProbekreisFaktor(float d)
{
    double r = 12.0;
    if (d < 7.0f)
        r = 2.0;
    else if (d < 15.0f)
        r = 3.0;
    else if (d < 30.0f)
        r = 6.0;
    return CSng(10000.0 / (r * r * 3.14159));
}
