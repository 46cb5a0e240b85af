/*
 * Stores the equilibrium curves and the harvest plan in their working tables, loads them back into
 * arrays by survey or forecast period and species, merges the species into one record per survey
 * or period, and writes the shown result as a text report. Loading goes through loadSpeciesRows,
 * merging through mergeSpecies. The report reads the arrays gPlwTabDat and gNTZTabDat, not the
 * database, so they must be filled before it is written. Work runs in steps of a Trap: a false
 * answer ends the routine, while a step skipped after an error lets it go on. Loading and merging
 * can raise gBestand.nStuf, the class count shared by the whole field.
 */
#include "database/ModdbManagResults.h"
#include "database/WorkingTables.h"

#include "database/ModdbManag.h"
#include "foundation/ADODBSubs.h"
#include "foundation/ClassNames.h"
#include "foundation/DataEnv1.h"
#include "foundation/ErrorTrap.h"
#include "foundation/ModDatManag.h"
#include "foundation/RecordIndexes.h"
#include "foundation/modAdoFM.h"
#include "foundation/modGrafOlect.h"
#include "numerics/CurveFits.h"
#include "platform/Conversions.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCodec.h"
#include "platform/VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

namespace {

const QString moduleName = QStringLiteral("moddbManag");

// Basal area of one tree of diameter D cm, in m², per unit of D².
constexpr double basalAreaFactor = 7.853975e-5;

// The query of one species' rows; a working database that cannot be opened is raised with its reason.
Recordset queryWorkingTable(const QString &sql, const QString &key)
{
    // The first try assumes an open connection. Only when it yields nothing is the connection
    // opened explicitly, which is where the reason of a failure surfaces, and the query is then
    // tried once more. The result can still be nothing, so loadSpeciesRows tests it.
    Recordset rs = FnRsOpen(DataEnv1.ConndbtZEF, sql, {key});
    if (rs.isNothing()) {
        DataEnv1.ConndbtZEF.open();
        rs = FnRsOpen(DataEnv1.ConndbtZEF, sql, {key});
    }
    return rs;
}

// A series of class values that a stored record holds, and its column.
template<class Record>
using StoredSeries = std::pair<FixedArray<double, maxClasses> Record::*, const char16_t *>;
// The series of the stored curves and of the stored harvest plan, in the order they are read.
const StoredSeries<ldbPlw> curveSeries[] = {{&ldbPlw::nRBHD, u"nRBHD"},
                                            {&ldbPlw::nPlwk, u"nPlwk"},
                                            {&ldbPlw::vRBHD, u"vRBHD"},
                                            {&ldbPlw::vPlwk, u"vPlwk"}};
// dbNTZOpen reads these columns and NTZSort merges the same fields, so a new series must also be
// added to the SELECT list of dbNTZOpen. mBHD is left out because it is merged by its maximum and
// not summed.
const StoredSeries<ldbNTZ> plannedSeries[]
    = {{&ldbNTZ::nRBHD, u"nRBHD"}, {&ldbNTZ::nPBHD, u"nPBHD"}, {&ldbNTZ::nPlwk, u"nPlwk"},
       {&ldbNTZ::nSNTZ, u"nSNTZ"}, {&ldbNTZ::nMort, u"nMort"}, {&ldbNTZ::nEinw, u"nEinw"},
       {&ldbNTZ::vRBHD, u"vRBHD"}, {&ldbNTZ::vPBHD, u"vPBHD"}, {&ldbNTZ::vPlwk, u"vPlwk"},
       {&ldbNTZ::vSNTZ, u"vSNTZ"}, {&ldbNTZ::vMort, u"vMort"}, {&ldbNTZ::vEinw, u"vEinw"}};

// Reads the stored rows of each species (sql takes the species' key) in the steps of `trap`:
// readRow(rs, s, last) stores one row of species s and sets `last` to the survey or period it read.
// After a species' rows only the record of that last one raises the field's class count.
template<class Record>
void loadSpeciesRows(Trap &trap, const QString &sql, const VbArray2<Record> &records,
                     const std::function<void(const Recordset &, int, int &)> &readRow)
{
    // Species are numbered from 1. Each one gets its own query, so a species without an open
    // result is passed over and the next is still read.
    for (int s = 1; s <= gBestand.nBArt; ++s) {
        Recordset rs;
        if (!trap.step([&] { rs = queryWorkingTable(sql, gBestand.KeyBArt(s)); }))
            return;
        // State 1 is ADO's open state; eof() and moveNext() need an open recordset.
        if (rs.isNothing() || rs.state() != 1)
            continue;
        // 0 stands for "no row read". Both callers dimension their arrays from 0 and never store a
        // row at index 0, so records(0, s) exists and can be asked for its class count below.
        int last = 0;
        for (; !rs.eof(); rs.moveNext())
            if (!trap.step([&] { readRow(rs, s, last); }))
                return;
        // The count only ever grows here: with a field count of 12, a last record with 14 classes
        // raises it to 14, and one with 10 leaves it at 12.
        if (!trap.step([&] {
                rs.close();
                if (records(last, s).nStuf > gBestand.nStuf)
                    gBestand.nStuf = records(last, s).nStuf;
            }))
            return;
    }
}

// Items of a data line (and of the structure headings) stand one blank apart.
QString joinItems(const QStringList &items)
{
    return items.join(u' ');
}

// A number of the report as the user reads it: "0,00", not the original's ",00".
QString fmt(double value, const char *pattern)
{
    return shownFormat(value, QString::fromLatin1(pattern));
}

// The record at (i, s), or nullptr where the table has none (never filled).
template<class T> const T *recordAt(const VbArray2<T> &table, int i, int s)
{
    // The allocation test stands first, so that bounds are asked only of a table that has them.
    // Both indexes are then checked against their own dimension.
    if (!table.isAllocated() || i < table.LBound(1) || i > table.UBound(1) || s < table.LBound(2)
        || s > table.UBound(2))
        return nullptr;
    // Points into the table itself, so the pointer is good only until the table is dimensioned
    // anew.
    return &table(i, s);
}

// Runs the report's steps and remembers whether any of them was skipped after an error.
class ReportSteps
{
public:
    // Keeps a reference, so the trap must outlive this object. TextExport declares the trap first
    // for that reason.
    explicit ReportSteps(Trap &trap)
        : m_trap(trap)
    { }
    // False when the report must stop.
    template<class F> bool operator()(F &&body)
    {
        // The trap's answer tells only whether to go on. This flag is set after the body's last
        // statement, so it stays false when the body failed and the trap chose to continue with
        // the next step.
        bool done = false;
        if (!m_trap.step([&] {
                body();
                done = true;
            })) {
            m_complete = false;
            return false;
        }
        // Once false, this stays false: a later step that succeeds cannot make a report with a
        // skipped line complete again.
        m_complete = m_complete && done;
        return true;
    }
    bool complete() const { return m_complete; }

private:
    Trap &m_trap;
    bool m_complete = true;
};

// Layout A: the chart data of the current structure view.
bool writeStructureData(ReportFile &file, ReportSteps &step)
{
    const structureView::View view = gAnalyseWahl.BSAIndex;
    const structureParameter::Parameter bpid = gAnalyseWahl.BPID;

    // The heading is built and written in a single step, so a failure while building it writes no
    // part of it.
    if (!step([&] {
            QString heading;
            bool hasHeading = true;
            switch (view) {
            case structureView::CalendarYear:
                if (classGrouping::showsStrengthClasses(gAnalyseWahl.dStufArt))
                    heading = QStringLiteral("Aufnahmedatum Schwachholz Mittelholz Starkholz");
                else
                    heading = joinItems({QStringLiteral("Aufnahmedatum"), TrimStringExport(gsLegende(1))});
                break;
            case structureView::Diameter: {
                const QString bars = joinItems(
                    {QStringLiteral(" BHD "), QStringLiteral("  BB  "), QStringLiteral("  AB  ")});
                // Tree count has one more column than the other bar views: its last series is
                // replaced below by the calculated values of gGraphDat3.
                if (bpid == structureParameter::TreeCount)
                    heading = joinItems({bars, QStringLiteral("Berechnet(Weibull)")});
                else if (bpid == structureParameter::BasalArea || bpid == structureParameter::Volume)
                    heading = bars;
                else
                    heading = joinItems({QStringLiteral(" BHD "), TrimStringExport(gBPText1(bpid))});
                break;
            }
            case structureView::Interrelation:
                heading
                    = joinItems({StrichString(gsXTitel), StrichString(gsYTitel), QStringLiteral("Fitted")});
                break;
            case structureView::Homogeneity:
                heading = joinItems(
                    {QStringLiteral("Maximale_Homogenität"), QStringLiteral("Kum.V_N/BHD-Klass(%)")});
                break;
            case structureView::None:
            case structureView::Curve:
                hasHeading = false;
                break;
            }
            if (hasHeading)
                file.write({heading});
        }))
        return false;

    // Views without a structure result end here with success, after the heading if they have one.
    if (!structureView::showsStructureResult(view))
        return true;
    const int nSeries = gnGraphReihen;
    const int nPoints = gnGraphPunkte;

    // Heights and h/d over diameter: every point with a value, series after series. The other views
    // write point after point, the series of a point side by side; the current line carries over from
    // one point to the next where no line end follows.
    bool seriesAfterSeries = false;
    // True where a point's series share one line that ends after the last series. Where it is
    // false, the loop below ends lines itself or adds whole lines.
    bool endAfterPoint = false;
    switch (view) {
    case structureView::CalendarYear:
        endAfterPoint = true;
        break;
    case structureView::Diameter:
        seriesAfterSeries = structureParameter::isHeight(bpid);
        endAfterPoint
            = bpid != structureParameter::CumulativeBasalArea && !structureParameter::isPeriodParameter(bpid);
        break;
    case structureView::None:
    case structureView::Interrelation:
    case structureView::Homogeneity:
    case structureView::Curve:
        break;
    }
    if (seriesAfterSeries) {
        for (int s = 1; s <= nSeries; ++s)
            for (int p = 1; p <= nPoints; ++p)
                if (!step([&] {
                        // Both coordinates must be positive, so classes without a height leave no
                        // line. A point (32, 24.5) gives "32" and the value with two decimals, one
                        // blank apart.
                        const xyDat &d = gGraphDat(s, p);
                        if (d.x > 0 && d.y > 0)
                            file.write({fmt(d.x, "###0") + u' ' + fmt(d.y, "###0.00")});
                    }))
                    return false;
        return true;
    }

    // Items of a line begun at one point and not yet ended. They are handed from step to step
    // through this variable.
    QStringList pending;
    for (int p = 1; p <= nPoints; ++p) {
        if (!step([&] {
                // The step works on a copy and writes back to pending as its last act. A step that
                // fails halfway thus leaves pending as it was, and a repeated one does not add its
                // items twice.
                QStringList items = pending;
                QStringList lines;
                // Moves the collected items into a finished line and empties the list, so the next
                // item starts a new line.
                auto endLine = [&] {
                    lines << joinItems(items);
                    items.clear();
                };
                for (int s = 1; s <= nSeries; ++s) {
                    switch (view) {
                    case structureView::CalendarYear: {
                        const char *pattern = bpid == structureParameter::TreeCount ? "###0" : "###0.00";
                        // The x value is shared by the series of a point, so it is taken from
                        // series 1 and written once. With two series a line holds x, y of series 1
                        // and y of series 2.
                        if (s == 1)
                            items << fmt(gGraphDat(1, p).x, "###0") << fmt(gGraphDat(1, p).y, pattern);
                        else
                            items << fmt(gGraphDat(s, p).y, pattern);
                        break;
                    }
                    case structureView::Diameter:
                        if (bpid == structureParameter::TreeCount || bpid == structureParameter::Volume) {
                            // The diameter is read from series 1 whatever s is, so a point without
                            // a positive diameter is passed over for every series. The continue
                            // acts on the loop over s, not on the switch.
                            const double x = gGraphDat2(1, p).x;
                            if (!(x > 0))
                                continue;
                            if (s == 1)
                                items << fmt(x, "###0");
                            // For tree count the last series is not read from gGraphDat2 but from
                            // gGraphDat3(1, p). With nSeries = 3 the items are the diameter, bars
                            // 1 and 2, then the calculated value.
                            if (bpid == structureParameter::Volume)
                                items << fmt(gGraphDat2(s, p).y, "###0.00");
                            else if (s < nSeries)
                                items << fmt(gGraphDat2(s, p).y, "###0");
                            else
                                items << fmt(gGraphDat3(1, p).y, "###0");
                        } else if (bpid == structureParameter::BasalArea
                                   || bpid == structureParameter::CumulativeBasalArea
                                   || structureParameter::isPeriodParameter(bpid)) {
                            // Basal area is a bar view: its series are the bars.
                            const xyDat &d
                                = bpid == structureParameter::BasalArea ? gGraphDat2(s, p) : gGraphDat(s, p);
                            if (!(d.x > 0))
                                continue;
                            if (s == 1)
                                items << fmt(d.x, "###0");
                            items << fmt(d.y, "###0.00");
                            // The line ends with each value here, inside the loop over the series.
                            // This is why cumulative basal area and the period parameters are
                            // excluded from endAfterPoint above.
                            endLine();
                        }
                        break;
                    case structureView::Interrelation: {
                        const xyDat &d = gGraphDat(s, p);
                        // The last series is left out, and its place is taken by the fitted value
                        // calculated below. With nSeries = 2 only the points of series 1 are
                        // written.
                        if (s >= nSeries || !(d.x > 0))
                            continue;
                        const double fitted = hugershoffValue(gWBFunktion, d.x, HugershoffError::Overflow);
                        // Goes straight to lines and not through items, so this view never leaves
                        // anything pending.
                        lines << fmt(d.x, "###0.00") + u' ' + fmt(d.y, "###0.0000") + u' '
                                + fmt(fitted, "###0.0000");
                        break;
                    }
                    case structureView::Homogeneity:
                        if (!(gGraphDat(1, p).x > 0))
                            continue;
                        // The values lag one series behind the loop: s = 1 writes x, and s = 2
                        // writes y of series 1 and ends the line. With a single series no line end
                        // is reached, and the x values run on in pending from point to point.
                        if (s == 1) {
                            items << fmt(gGraphDat(1, p).x, "###0");
                        } else {
                            items << fmt(gGraphDat(s - 1, p).y, "###0.00");
                            endLine();
                        }
                        break;
                    case structureView::None:
                    case structureView::Curve:
                        break;
                    }
                }
                if (endAfterPoint)
                    endLine();
                // Writing comes before pending is replaced, so a failed write does not lose the
                // items carried over from the point before.
                file.write(lines);
                pending = items;
            }))
            return false;
    }
    // Items still waiting for a line end end the file without one.
    if (!pending.isEmpty())
        return step([&] { file.write({}, joinItems(pending)); });
    return true;
}

// Layout B: the equilibrium-curve table.
bool writeCurveTable(ReportFile &file, ReportSteps &step, std::int16_t slAufn)
{
    // This one flag chooses both the unit in the heading and the values in the rows, so the two
    // cannot drift apart.
    const bool volumes = !stockReference::showsBasalArea(gPlanParameter.gwBezug);
    if (!step([&] {
            const QString unit = volumes ? QStringLiteral("(m³/ha)") : QStringLiteral("(m²/ha)");
            QString label;
            // The setting changes only the heading of this column. The rows take their value from
            // nNb in each case.
            switch (gPlanParameter.iPlwVergleich) {
            case comparisonSeries::SecondarySpecies:
                label = QStringLiteral("NbBArt");
                break;
            case comparisonSeries::None:
            case comparisonSeries::LeavingTrees:
                label = QStringLiteral("Nutzung");
                break;
            }
            const QStringList heading {QStringLiteral(" AufnahmeJahr "),
                                       QStringLiteral("  BArt  "),
                                       QStringLiteral("   BHD    "),
                                       QStringLiteral(" Baumzahl "),
                                       QStringLiteral("  GGK   "),
                                       QStringLiteral("  "),
                                       label,
                                       QStringLiteral("  "),
                                       QStringLiteral(" Gfl"),
                                       unit,
                                       QStringLiteral(" GGK"),
                                       unit};
            // The headings carry their own blanks and are joined with nothing between them, so
            // that " Gfl" and its unit read as one heading. The data lines use joinItems instead.
            file.write({heading.join(QString())});
        }))
        return false;

    // 1 limits the table to the current survey; any other value of slAufn writes the surveys from
    // 1 to nAufn.
    const int first = slAufn == 1 ? giAufnAktuell : 1;
    const int last = slAufn == 1 ? giAufnAktuell : gBestand.nAufn;
    for (int a = first; a <= last; ++a)
        for (int s = 1; s <= gBestand.nBArt; ++s) {
            const ldbPlw *r = recordAt(gPlwTabDat, a, s);
            if (!r)
                continue;
            // The record's own class count is the limit, not the field's, so species with fewer
            // classes give fewer lines.
            for (int k = 1; k <= r->nStuf; ++k)
                if (!step([&] {
                        const double d = gBestand.mBHD(k);
                        // Volumes were stored ready-made, but basal area is calculated here from
                        // the tree count and the class diameter. 100 trees of 30 cm give
                        // 7.853975e-5 * 100 * 900, about 7.07 m².
                        const double observed
                            = volumes ? r->vRBHD(k) : basalAreaFactor * r->nRBHD(k) * (d * d);
                        const double curve = volumes ? r->vPlwk(k) : basalAreaFactor * r->nPlwk(k) * (d * d);
                        const QStringList items {Format(gBestand.AufnDatum(a), QStringLiteral("ddddd")),
                                                 r->KeyBArt,
                                                 fmt(className(k), "#######0"),
                                                 fmt(r->nRBHD(k), "#########0"),
                                                 fmt(r->nPlwk(k), "######0.00"),
                                                 fmt(r->nNb(k), "#########0"),
                                                 fmt(observed, "#######.00"),
                                                 fmt(curve, "#######.00")};
                        file.write({joinItems(items)});
                    }))
                    return false;
        }
    return true;
}

// Layout C: the harvest table, numbered through the whole file.
bool writeHarvestTable(ReportFile &file, ReportSteps &step, std::int16_t slAufn)
{
    if (!step([&] {
            const QStringList heading {
                QStringLiteral("Nr. "),        QStringLiteral("  BArt   "),  QStringLiteral("   BHD  "),
                QStringLiteral("  n(Mess.) "), QStringLiteral(" n(Prog.) "), QStringLiteral("  n(GGK)  "),
                QStringLiteral(" n(Nutz.) "),  QStringLiteral(" v(Mess.)"),  QStringLiteral(" v(Prog.) "),
                QStringLiteral("   v(GGK) "),  QStringLiteral("  v(Nutz.)")};
            file.write({heading.join(QString())});
        }))
        return false;

    // The same switch as in the curve table, applied to forecast periods: 1 writes only
    // giPrognAktuell, other values write periods 1 to nPrognose.
    const int first = slAufn == 1 ? giPrognAktuell : 1;
    const int last = slAufn == 1 ? giPrognAktuell : gPlanParameter.nPrognose;
    int number = 0;
    for (int j = first; j <= last; ++j)
        for (int s = 1; s <= gBestand.nBArt; ++s) {
            const ldbNTZ *r = recordAt(gNTZTabDat, j, s);
            if (!r)
                continue;
            for (int k = 1; k <= r->nStuf; ++k) {
                // Counted outside the step, so a repeated step keeps its number and a skipped line
                // leaves a gap. The count is not reset between species or periods: after a first
                // species with 12 classes the next one starts at 13.
                ++number;
                if (!step([&] {
                        // The order must match the heading above: first the tree counts, then the
                        // volumes, each as measured, forecast, curve and harvest.
                        const QStringList items {fmt(number, "###0"),
                                                 r->KeyBArt,
                                                 fmt(className(k), "#######0"),
                                                 fmt(r->nRBHD(k), "#########0"),
                                                 fmt(r->nPBHD(k), "#######0.00"),
                                                 fmt(r->nPlwk(k), "#########0.00"),
                                                 fmt(r->nSNTZ(k), "#######.00"),
                                                 fmt(r->vRBHD(k), "#########0.00"),
                                                 fmt(r->vPBHD(k), "######0.00"),
                                                 fmt(r->vPlwk(k), "#########0.00"),
                                                 fmt(r->vSNTZ(k), "#######.00")};
                        file.write({joinItems(items)});
                    }))
                    return false;
            }
        }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Equilibrium curves

namespace {
// The factor that brings the curve of survey a and species s to the user's fixed target: the species'
// own target over its curve stock, or with bZielAnteil the stand target over the curve stock of all
// species (gCurveDerived.PlwZielSumme(a), set before). 1 where there is no target (0) or no stock.
double fixedTargetFactor(int a, int s)
{
    // The same flag picks target and stock, so a stand target is never set against the stock of
    // one species.
    const bool standTarget = gPlanParameter.bZielAnteil != 0;
    const float target = standTarget ? gRunTargets.ZielGVSumme : gRunTargets.ZielGV(s);
    const float stock = standTarget ? gCurveDerived.PlwZielSumme(a) : gCurveDerived.PlwZielVorrat(a, s);
    // Both values must be positive, which also keeps the division from a zero stock. A target of
    // 300 over a stock of 240 gives 1.25, and the curve is raised by a quarter.
    if (target > 0.0f && stock > 0.0f)
        return double(target) / double(stock);
    return 1.0;
}

// Merges the species' records of each survey or forecast period 1..n into one record each (merged, 0 to
// n): per class the largest diameter; the series summed when the species are grouped, else those of the
// chosen species; the largest class count, which raises the field's when raiseFieldClasses. Each
// species is merged into a copy, so that repeating a failed pass does not add twice. alsoMerge(out, in,
// i, k) merges what a kind of record holds beyond the series, in the classes whose series are merged.
template<class Record, class AlsoMerge>
void mergeSpecies(Trap &trap, const VbArray2<Record> &records, VbArray<Record> &merged, int n,
                  Date Record::*year, std::type_identity_t<std::span<const StoredSeries<Record>>> series,
                  const std::function<bool(int s)> &chosen, bool raiseFieldClasses, AlsoMerge alsoMerge)
{
    // Dimensioning comes first, so that the merge starts from fresh records and the sums do not
    // build on those of an earlier call.
    if (!trap.step([&] { merged.ReDim(0, n); }))
        return;
    for (int i = 1; i <= n; ++i)
        for (int s = 1; s <= gBestand.nBArt; ++s)
            if (!trap.step([&] {
                    const Record &in = records(i, s);
                    Record out = merged(i);
                    // The date is taken from the first species alone, so it stays unset if that
                    // species has no record for this survey or period.
                    if (s == 1)
                        out.*year = in.*year;
                    const bool selected = chosen(s);
                    for (int k = 1; k <= in.nStuf; ++k) {
                        // Done before the selection test, so a class gets its diameter from any
                        // species that has it, even when the series come from the chosen species
                        // only.
                        out.mBHD(k) = std::max(out.mBHD(k), in.mBHD(k));
                        if (!gProgSet.bBArtGruppen && !selected)
                            continue;
                        for (const auto &[field, column] : series) {
                            // Two species with 40 and 25 trees in a class give 65 when grouped.
                            // When not grouped, with the second one chosen, the class holds 25.
                            if (gProgSet.bBArtGruppen)
                                (out.*field)(k) += (in.*field)(k);
                            else
                                (out.*field)(k) = (in.*field)(k);
                        }
                        alsoMerge(out, in, i, k);
                    }
                    // Counts the classes of every species, chosen or not. The merged record can
                    // therefore have classes whose series hold no value of the chosen species.
                    out.nStuf = std::max(out.nStuf, in.nStuf);
                    if (raiseFieldClasses && out.nStuf > gBestand.nStuf)
                        gBestand.nStuf = out.nStuf;
                    // The copy is stored only when all classes are done. Storing it earlier would
                    // let a repeated step add the same species again.
                    merged(i) = std::move(out);
                }))
                return;
}
} // namespace

// Writes one row per species, survey and class. The callback returns false as soon as the trap
// says to stop, and that answer goes to replaceTableContent, whose result is returned.
bool dbPlwkSave(const VbArray2<Aufnahme> &xAufnahme, const VbArray2<PLWkurve> &xPlwKurve)
{
    Trap trap(
        moduleName, QStringLiteral("dbPlwkSave"),
        QStringLiteral("[moddbManag] Sub dbPlwkSave(xAufnahme() As Aufnahme, xPlwKurve() As PLWkurve)"));
    const int nBArt = gBestand.nBArt;
    const int nAufn = gBestand.nAufn;

    return replaceTableContent(trap, QStringLiteral("Gleichgewichtskurve"), [&](Recordset &rs) {
        for (int s = 1; s <= nBArt; ++s)
            for (int a = 1; a <= nAufn; ++a) {
                // Stays 1 when no fixed target is set, so the curve is stored as calculated.
                double factor = 1.0;
                if (gPlanParameter.bZielGVFest && !trap.step([&] {
                        // The sum must be stored before fixedTargetFactor is called, which reads
                        // it for a stand target. It starts from 0 and runs over all species, so
                        // doing it again for each species gives the same figure.
                        float sum = 0.0f;
                        for (int j = 1; j <= nBArt; ++j)
                            sum += gCurveDerived.PlwZielVorrat(a, j);
                        gCurveDerived.PlwZielSumme(a) = sum;
                        factor = fixedTargetFactor(a, s);
                    }))
                    return false;
                const int nStuf = xAufnahme(a, s).nStuf;
                for (int k = 1; k <= nStuf; ++k)
                    if (!trap.step([&] {
                            const Aufnahme &stand = xAufnahme(a, s);
                            const double volume = gBArtVolDat(s).vStuf(k);
                            // The setting decides which of the stand's two tree counts is stored.
                            // The volume column below is calculated from the same count, so the
                            // two columns agree.
                            const std::int16_t trees
                                = gProgSet.bnBHDvDf ? stand.nBHDvDf(k) : stand.nBHDnDf(k);
                            // The factor touches only the stored values; xPlwKurve keeps the
                            // unscaled curve. 10 trees with a factor of 1.25 are stored as 12.5,
                            // and at 0.8 m³ per tree as a volume of 10.
                            const double curve = xPlwKurve(a, s).nPlwk(k) * factor;
                            rs.addNew();
                            rs.setValue(u"KeyFeld", gBestand.KeyFeld);
                            rs.setValue(u"KeyBArt", gBestand.KeyBArt(s));
                            rs.setValue(u"AufnahmeJahr", gBestand.AufnDatum(a));
                            rs.setValue(u"gwBezug", std::int16_t(gPlanParameter.gwBezug));
                            rs.setValue(u"mBHD", stand.mBHD(k));
                            rs.setValue(u"nRBHD", trees);
                            rs.setValue(u"vRBHD", trees * volume);
                            rs.setValue(u"nPlwk", curve);
                            rs.setValue(u"vPlwk", curve * volume);
                            rs.update();
                        }))
                        return false;
            }
        return true;
    });
}

// Fills one record per survey and species from the rows that dbPlwkSave wrote. nNb has no column
// in this table and is not filled here, although PlwSort and the report use it.
void dbPlwOpen(VbArray2<ldbPlw> &sPlwk)
{
    Trap trap(moduleName, QStringLiteral("dbPlwOpen"),
              QStringLiteral("[moddbManag] Sub dbPlwOpen(sPlwk() As ldbPlw)"));
    // The lower bound 0 is needed by loadSpeciesRows, which looks at record 0 of a species without
    // rows.
    if (!trap.step([&] { sPlwk.ReDim(0, gBestand.nAufn, 0, gBestand.nBArt); }))
        return;
    const QString sql
        = QStringLiteral("SELECT KeyBArt, AufnahmeJahr, mBHD, nRBHD, vRBHD, nPlwk, vPlwk "
                         "FROM Gleichgewichtskurve WHERE KeyBArt = ? ORDER BY AufnahmeJahr, mBHD");
    loadSpeciesRows(trap, sql, sPlwk, [&](const Recordset &rs, int s, int &lastSurvey) {
        const int a = surveyIndexOfDate(rs[u"AufnahmeJahr"].toDate());
        // A date that matches no survey is dropped before lastSurvey is set, so it has no
        // influence on the field's class count.
        if (a == 0)
            return;
        // Set before the diameter is tested, so a row that is dropped for its diameter still marks
        // its survey as the last one read.
        lastSurvey = a;
        const double diameter = rs[u"mBHD"].toDouble();
        const int k = classIndexOnGrid(diameter);
        if (diameter == 0.0 || k == 0)
            return;
        ldbPlw &r = sPlwk(a, s);
        r.KeyBArt = rs[u"KeyBArt"].toText();
        r.AufnahmeJahr = rs[u"AufnahmeJahr"].toDate();
        r.mBHD(k) = diameter;
        for (const auto &[series, column] : curveSeries)
            (r.*series)(k) = rs[column].toDouble();
        // The count is the highest class index met, not the number of rows: rows in classes 3 and
        // 7 give 7, and the classes between keep their initial values.
        if (k > r.nStuf)
            r.nStuf = static_cast<std::int16_t>(k);
    });
}

void PlwSort(const VbArray2<ldbPlw> &PlwkIn, VbArray<ldbPlw> &PlwkOut)
{
    Trap trap(moduleName, QStringLiteral("PlwSort"),
              QStringLiteral("[moddbManag] Sub PlwSort(PlwkIn() As ldbPlw, PlwkOut() As ldbPlw)"));
    // The chosen species is the current one, giBArtAktuell. The field's class count is left alone,
    // unlike in NTZSort.
    mergeSpecies(
        trap, PlwkIn, PlwkOut, gBestand.nAufn, &ldbPlw::AufnahmeJahr, curveSeries,
        [](int s) { return s == giBArtAktuell; }, false,
        [&](ldbPlw &out, const ldbPlw &in, int a, int k) {
            // Grouped species are summed whatever comparison series is set, in the same way as the
            // curve series.
            if (gProgSet.bBArtGruppen) {
                out.nNb(k) += in.nNb(k);
                return;
            }
            switch (gPlanParameter.iPlwVergleich) {
            case comparisonSeries::SecondarySpecies:
                // The second species list's series is kept in the first species' records.
                out.nNb(k) = PlwkIn(a, 1).nNb(k);
                break;
            case comparisonSeries::LeavingTrees:
                out.nNb(k) = in.nNb(k);
                break;
            // Nothing is copied, so nNb keeps the value of the fresh record.
            case comparisonSeries::None:
                break;
            }
        });
}

// ---------------------------------------------------------------------------------------------
// Harvest plan

bool dbNTZSave(const VbArray2<Nutzung> &xNTZDat)
{
    Trap trap(moduleName, QStringLiteral("dbNTZSave"),
              QStringLiteral("[moddbManag] Sub dbNTZSave(xNTZDat() As Nutzung)"));
    return replaceTableContent(trap, QStringLiteral("Nutzung"), [&](Recordset &rs) {
        for (int p = 1; p <= gPlanParameter.nPrognose; ++p)
            for (int s = 1; s <= gBestand.nBArt; ++s) {
                const int nStuf = xNTZDat(p, s).nStuf;
                for (int k = 1; k <= nStuf; ++k)
                    if (!trap.step([&] {
                            const Nutzung &r = xNTZDat(p, s);
                            const BArtVolDat &vol = gBArtVolDat(s);
                            // Five years per forecast period, whatever the period setting says.
                            const std::int16_t year
                                = CInt(Year(gBestand.AufnDatum(gBestand.nAufn)) + 5.0 * p);
                            // Ingrowth belongs to the smallest class. The other rows store 0, so a
                            // sum over the rows of a species and period counts it once.
                            const float ingrowth = k == 1 ? r.nEinw(1) : 0.0f;
                            rs.addNew();
                            rs.setValue(u"KeyBArt", gBestand.KeyBArt(s));
                            rs.setValue(u"PrognoseJahr", year);
                            rs.setValue(u"nEinw", ingrowth);
                            rs.setValue(u"vEinw", k == 1 ? double(ingrowth) * vol.vStuf(1) : 0.0);
                            // The class count is repeated in each row, so that dbNTZOpen can
                            // restore it from any of them.
                            rs.setValue(u"nStuf", r.nStuf);
                            rs.setValue(u"mBHD", r.mBHD(k));
                            rs.setValue(u"nRBHD", r.nRBHD(k));
                            rs.setValue(u"npBHD", r.nPBHD(k));
                            rs.setValue(u"nPlwk", r.nPlwk(k));
                            rs.setValue(u"nSNTZ", r.nSNTZ(k));
                            rs.setValue(u"nMort", r.nMort(k));
                            // Each volume is the tree count times the volume of one tree of that
                            // class, calculated in double precision although the counts may be
                            // held more coarsely.
                            rs.setValue(u"vRBHD", double(r.nRBHD(k)) * vol.vStuf(k));
                            rs.setValue(u"vpBHD", double(r.nPBHD(k)) * vol.vStuf(k));
                            rs.setValue(u"vPlwk", double(r.nPlwk(k)) * vol.vStuf(k));
                            rs.setValue(u"vSNTZ", double(r.nSNTZ(k)) * vol.vStuf(k));
                            rs.setValue(u"vMort", double(r.nMort(k)) * vol.vStuf(k));
                            rs.update();
                        }))
                        return false;
            }
        return true;
    });
}

void dbNTZOpen(VbArray2<ldbNTZ> &sNTZDat)
{
    Trap trap(moduleName, QStringLiteral("dbNTZOpen"),
              QStringLiteral("[moddbManag] Sub dbNTZOpen(sNTZDat() As ldbNTZ)"));
    if (!trap.step([&] { sNTZDat.ReDim(0, gPlanParameter.nPrognose, 0, gBestand.nBArt); }))
        return;
    const QString sql = QStringLiteral(
        "SELECT KeyBArt, PrognoseJahr, nStuf, nEinw, mBHD, nRBHD, nPBHD, nPlwk, nSNTZ, nMort, vEinw, vRBHD, "
        "vPBHD, vPlwk, vSNTZ, vMort FROM Nutzung WHERE KeyBArt = ? ORDER BY PrognoseJahr, mBHD");
    // The species number passed in is not used: the row's own key is looked up again, and that
    // index decides where the row is stored.
    loadSpeciesRows(trap, sql, sNTZDat, [&](const Recordset &rs, int, int &lastPeriod) {
        const double diameter = rs[u"mBHD"].toDouble();
        if (diameter == 0.0)
            return;
        const int k = classIndexOnGrid(diameter);
        const QString key = rs[u"KeyBArt"].toText();
        const int species = FnBArtIndexGet(key);
        const std::int16_t year = rs[u"PrognoseJahr"].toInt16();
        const int j = FnPrognoseJahrIndexGet(year);
        // Set before the checks below, so a row that is then dropped can still decide which record
        // raises the field's class count.
        lastPeriod = j;
        // An unknown class, species or year drops the row, since each of the three is used as an
        // index from here on.
        if (k <= 0 || species <= 0 || j <= 0)
            return;
        ldbNTZ &r = sNTZDat(j, species);
        r.KeyBArt = key;
        r.PrognoseJahr = Date(year);
        r.nStuf = rs[u"nStuf"].toInt16();
        r.mBHD(k) = diameter;
        for (const auto &[series, column] : plannedSeries)
            (r.*series)(k) = rs[column].toDouble();
        // Each row first puts the stored count back and then raises it to its own class. What
        // remains is the result of the last row, which through ORDER BY mBHD has the largest
        // diameter: a stored 5 and a last class 7 give 7.
        if (k > r.nStuf)
            r.nStuf = static_cast<std::int16_t>(k);
    });
}

void NTZSort(const VbArray2<ldbNTZ> &NTZDatIn, VbArray<ldbNTZ> &NTZDatOut)
{
    Trap trap(moduleName, QStringLiteral("NTZSort"),
              QStringLiteral("[moddbManag] Sub NTZSort(NTZDatIn() As ldbNTZ, NTZDatOut() As ldbNTZ)"));
    // The species is chosen by its key and not by its index. The field's class count is raised
    // here, and the empty last function is there because these records hold nothing beyond the
    // series.
    mergeSpecies(
        trap, NTZDatIn, NTZDatOut, gPlanParameter.nPrognose, &ldbNTZ::PrognoseJahr, plannedSeries,
        [](int s) { return gBestand.KeyBArt(s) == gProgSet.sBArt; }, true,
        [](ldbNTZ &, const ldbNTZ &, int, int) {});
}

// ---------------------------------------------------------------------------------------------
// Text report

bool TextExport(const QString &txtPath, std::int16_t slAufn)
{
    Trap trap(moduleName, QStringLiteral("TextExport"),
              QStringLiteral("[moddbManag] Sub TextExport(txtPath As String, slAufn As Integer)"));
    // A full disk or a read-only folder is the user's to mend, and told plainly.
    trap.tellFileFailuresPlainly();
    // The report is written beside the file and takes its place only when it is whole.
    ReportFile file(txtPath);
    ReportSteps step(trap);
    // The step can answer true although opening failed and was skipped, so isOpen() is asked as
    // well before anything is written.
    if (!step([&] { file.open(); }) || !file.isOpen())
        return false;

    bool written = true;
    // The shown result picks the layout. slAufn matters only for the curve and harvest tables; the
    // structure view is written as it stands in the chart data.
    switch (shownResult(gProgSet)) {
    case planningMode::Shown::StructureView:
        written = writeStructureData(file, step);
        break;
    case planningMode::Shown::Curve:
        written = writeCurveTable(file, step, slAufn);
        break;
    case planningMode::Shown::Plan:
        written = writeHarvestTable(file, step, slAufn);
        break;
    case planningMode::Shown::Nothing:
        break;
    }

    // A report left after an error is none: what was begun is dropped, an earlier file stays whole.
    if (!written || trap.left())
        return false;
    // Closing is a step of its own, because an error can still arise here, after the last line was
    // written.
    if (!step([&] { file.close(); }))
        return false;
    // True only if no step was skipped. False can therefore also follow a file that was closed
    // normally but lacks a line.
    return step.complete();
}
