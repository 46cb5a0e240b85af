/*
 * Saves the chart of the chart window as a JSON file and loads it back. Saving turns the chart
 * record into nested JSON objects and replaces the target file in one go; loading limits the size,
 * parses, checks format and version, and builds a new record field by field. A single reader
 * object carries the first fault through all nested reads, so a record is handed out only if none
 * occurred. The window registers its chart through a shared pointer, and the two menu actions do
 * nothing while that pointer is null. Field names are written and read in separate functions,
 * which must be changed together.
 */
#include "charts/ChartFiles.h"

#include "foundation/ErrorTrap.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace {

const QString chartModule = QStringLiteral("modGrafOlect");
// Written into each file and compared exactly on loading, so changing it makes existing files
// unreadable here.
const QString formatName = QStringLiteral("ZEF-Grafik");
// The reader accepts this number alone. Raising it turns away files written before, unless the
// check in chartFromJson learns to take both.
constexpr int formatVersion = 1;
// A chart of 31 series of 40 points takes a few kilobytes; anything near this is no chart.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;
// Limit for one group, tested before any of its series is read.
constexpr int maxSeries = 10000;

// Null as long as no chart window is registered. The pointer is only borrowed: nothing here
// deletes the object.
ChartWindowChart *currentChartWindow = nullptr;

// ---------------------------------------------------------------------------------------------
// Writing

QJsonValue number(double v)
{
    // JSON has no notation for infinity or NaN, and Qt would write null, which the reader takes as
    // "not set". Words keep the three cases apart, and Reader::toNumber turns them back.
    if (std::isfinite(v))
        return v;
    if (std::isnan(v))
        return QStringLiteral("nan");
    return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
}

// The put overloads leave out the key of an unset value, so it comes back unset instead of as 0 or
// false. A set 0 is written and stays a 0.
void put(QJsonObject &o, const QString &key, const std::optional<double> &v)
{
    if (v)
        o.insert(key, number(*v));
}
void put(QJsonObject &o, const QString &key, const std::optional<int> &v)
{
    if (v)
        o.insert(key, *v);
}
void put(QJsonObject &o, const QString &key, const std::optional<bool> &v)
{
    if (v)
        o.insert(key, *v);
}
void put(QJsonObject &o, const QString &key, const std::optional<std::uint32_t> &v)
{
    // A double holds each 32-bit value exactly: 0xFFFFFFFF is stored as 4294967295. A cast to int
    // would make colours from 0x80000000 upwards negative, and Reader::colour refuses those.
    if (v)
        o.insert(key, static_cast<double>(*v));
}
void put(QJsonObject &o, const QString &key, const std::optional<QString> &v)
{
    if (v)
        o.insert(key, *v);
}
void putText(QJsonObject &o, const QString &key, const QString &v)
{
    // Empty text is left out and read back as an empty string, so nothing is lost for fields where
    // empty and missing mean the same.
    if (!v.isEmpty())
        o.insert(key, v);
}

QJsonObject fontJson(const ChartFont &f)
{
    // With no attribute set this is an empty object, which reads back as a font with everything
    // unset.
    QJsonObject o;
    put(o, QStringLiteral("name"), f.name);
    put(o, QStringLiteral("size"), f.size);
    put(o, QStringLiteral("bold"), f.bold);
    put(o, QStringLiteral("underline"), f.underline);
    return o;
}

QJsonObject styleJson(const SeriesStyle &s)
{
    QJsonObject o;
    put(o, QStringLiteral("linePattern"), s.linePattern);
    put(o, QStringLiteral("lineColor"), s.lineColor);
    put(o, QStringLiteral("lineWidth"), s.lineWidth);
    put(o, QStringLiteral("symbolShape"), s.symbolShape);
    put(o, QStringLiteral("symbolColor"), s.symbolColor);
    put(o, QStringLiteral("symbolSize"), s.symbolSize);
    return o;
}

QJsonObject groupJson(const ChartGroup &g)
{
    QJsonObject o;
    put(o, QStringLiteral("chartType"), g.chartType);
    put(o, QStringLiteral("layout"), g.data.layout);
    o.insert(QStringLiteral("isBatched"), g.data.isBatched);
    QJsonArray series;
    // A series without points still gets an empty list. Dropping it would shift the index of the
    // series after it.
    for (const auto &points : g.data.series) {
        QJsonArray list;
        // A point is a list of exactly two entries, with null for an unset coordinate: x 1.5
        // without y becomes [1.5, null]. The null holds the place, since the reader tells x from y
        // by position.
        for (const ChartPoint &p : points)
            list.append(QJsonArray {p.x ? number(*p.x) : QJsonValue(), p.y ? number(*p.y) : QJsonValue()});
        series.append(list);
    }
    o.insert(QStringLiteral("series"), series);
    // Styles and legend labels are lists of their own. Their lengths are not tied to the number of
    // series, neither here nor on reading.
    QJsonArray styles;
    for (const SeriesStyle &s : g.styles)
        styles.append(styleJson(s));
    o.insert(QStringLiteral("styles"), styles);
    o.insert(QStringLiteral("labels"), QJsonArray::fromStringList(g.labels));
    return o;
}

QJsonObject axisJson(const ChartAxis &a)
{
    QJsonObject o;
    put(o, QStringLiteral("dataMin"), a.dataMin);
    put(o, QStringLiteral("dataMax"), a.dataMax);
    put(o, QStringLiteral("min"), a.min);
    put(o, QStringLiteral("max"), a.max);
    putText(o, QStringLiteral("title"), a.title);
    put(o, QStringLiteral("annotationMethod"), a.annotationMethod);
    QJsonArray labels;
    // Both keys are written even for an empty text; the reader insists on the value but not on the
    // text.
    for (const ValueLabel &l : a.valueLabels)
        labels.append(
            QJsonObject {{QStringLiteral("value"), number(l.value)}, {QStringLiteral("text"), l.text}});
    o.insert(QStringLiteral("valueLabels"), labels);
    o.insert(QStringLiteral("logarithmic"), a.logarithmic);
    put(o, QStringLiteral("shown"), a.shown);
    // The grid settings get their own object because their lineColor would otherwise collide with
    // the one of the axis.
    QJsonObject grid;
    put(grid, QStringLiteral("spacing"), a.grid.spacing);
    put(grid, QStringLiteral("linePattern"), a.grid.linePattern);
    put(grid, QStringLiteral("lineColor"), a.grid.lineColor);
    o.insert(QStringLiteral("grid"), grid);
    o.insert(QStringLiteral("font"), fontJson(a.font));
    put(o, QStringLiteral("lineColor"), a.lineColor);
    put(o, QStringLiteral("lineWidth"), a.lineWidth);
    put(o, QStringLiteral("factor"), a.factor);
    return o;
}

// ---------------------------------------------------------------------------------------------
// Reading: every field is checked for its type; the first fault names the field.

class Reader
{
public:
    // Empty means no fault so far, so a message passed to fail must not be empty.
    QString error;

    bool ok() const { return error.isEmpty(); }
    void fail(const QString &why)
    {
        // Later faults are dropped, because they may only follow from the first. Reading goes on
        // with defaults after a fault, so callers must ask ok() before they use a result.
        if (error.isEmpty())
            error = why;
    }

    std::optional<double> toNumber(const QJsonValue &v, const QString &what)
    {
        if (v.isDouble())
            return v.toDouble();
        // These are the words that number() writes for values JSON cannot express. Any other
        // string is a fault, even one with digits such as "12".
        if (v.isString()) {
            const QString s = v.toString();
            if (s == u"inf")
                return std::numeric_limits<double>::infinity();
            if (s == u"-inf")
                return -std::numeric_limits<double>::infinity();
            if (s == u"nan")
                return std::numeric_limits<double>::quiet_NaN();
        }
        fail(QStringLiteral("%1 ist keine Zahl").arg(what));
        return std::nullopt;
    }
    std::optional<double> number(const QJsonObject &o, const QString &key)
    {
        // A missing key and a null both mean "not set" and are no fault; a value of the wrong type
        // is one.
        if (!o.contains(key) || o.value(key).isNull())
            return std::nullopt;
        return toNumber(o.value(key), key);
    }
    double requiredNumber(const QJsonObject &o, const QString &key)
    {
        // The 0 returned for a missing key merely lets the reading go on, since the recorded fault
        // already rules the record out.
        if (!o.contains(key))
            fail(QStringLiteral("%1 fehlt").arg(key));
        return number(o, key).value_or(0.0);
    }
    std::optional<double> whole(const QJsonObject &o, const QString &key, double lo, double hi)
    {
        const std::optional<double> v = number(o, key);
        // The condition is written as the negation of what is allowed, so that NaN, for which each
        // comparison is false, is refused as well. 2.5 fails because its floor is 2, and infinity
        // fails at the upper limit.
        if (v && !(std::floor(*v) == *v && *v >= lo && *v <= hi)) {
            fail(QStringLiteral("%1 ist keine gültige Zahl").arg(key));
            return std::nullopt;
        }
        return v;
    }
    std::optional<int> integer(const QJsonObject &o, const QString &key)
    {
        // The range is checked before the cast, since converting a double that does not fit into
        // an int is undefined. Both limits of int are exact as doubles.
        const std::optional<double> v
            = whole(o, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
    }
    std::optional<std::uint32_t> colour(const QJsonObject &o, const QString &key)
    {
        // The range matches the unsigned type, so -1 and 4294967296 are both refused before the
        // cast.
        const std::optional<double> v = whole(o, key, 0, 0xFFFFFFFFu);
        return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
    }
    std::optional<bool> optionalFlag(const QJsonObject &o, const QString &key)
    {
        if (!o.contains(key) || o.value(key).isNull())
            return std::nullopt;
        // Only true and false count; the numbers 0 and 1 are faults.
        if (!o.value(key).isBool()) {
            fail(QStringLiteral("%1 ist kein Wahrheitswert").arg(key));
            return std::nullopt;
        }
        return o.value(key).toBool();
    }
    // For fields that are plain bools in the record: a missing key gives false.
    bool flag(const QJsonObject &o, const QString &key) { return optionalFlag(o, key).value_or(false); }
    std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
    {
        if (!o.contains(key) || o.value(key).isNull())
            return std::nullopt;
        if (!o.value(key).isString()) {
            fail(QStringLiteral("%1 ist kein Text").arg(key));
            return std::nullopt;
        }
        return o.value(key).toString();
    }
    QString text(const QJsonObject &o, const QString &key)
    {
        return optionalText(o, key).value_or(QString());
    }
    QJsonObject object(const QJsonObject &o, const QString &key)
    {
        // A missing key is no fault and gives an empty object, whose fields then read as unset. A
        // wrong type gives the same empty object but is recorded first.
        if (o.contains(key) && !o.value(key).isObject())
            fail(QStringLiteral("%1 ist kein Objekt").arg(key));
        return o.value(key).toObject();
    }
    QJsonArray array(const QJsonObject &o, const QString &key)
    {
        // As with object(): a missing list is an empty list, while a value of another type is a
        // fault.
        if (o.contains(key) && !o.value(key).isArray())
            fail(QStringLiteral("%1 ist keine Liste").arg(key));
        return o.value(key).toArray();
    }
    QJsonObject element(const QJsonValue &v, const QString &what)
    {
        // For entries of a list, where there is no key to name; the caller passes the word for the
        // message.
        if (!v.isObject())
            fail(QStringLiteral("%1 ist kein Objekt").arg(what));
        return v.toObject();
    }

    ChartFont font(const QJsonObject &o)
    {
        ChartFont f;
        f.name = optionalText(o, QStringLiteral("name"));
        f.size = number(o, QStringLiteral("size"));
        f.bold = optionalFlag(o, QStringLiteral("bold"));
        f.underline = optionalFlag(o, QStringLiteral("underline"));
        return f;
    }

    SeriesStyle style(const QJsonObject &o)
    {
        SeriesStyle s;
        s.linePattern = integer(o, QStringLiteral("linePattern"));
        s.lineColor = colour(o, QStringLiteral("lineColor"));
        s.lineWidth = integer(o, QStringLiteral("lineWidth"));
        s.symbolShape = integer(o, QStringLiteral("symbolShape"));
        s.symbolColor = colour(o, QStringLiteral("symbolColor"));
        s.symbolSize = integer(o, QStringLiteral("symbolSize"));
        return s;
    }

    std::optional<double> pointValue(const QJsonValue &v)
    {
        // Null is the writer's sign for an unset coordinate and must not reach toNumber, which
        // would call it a fault.
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        return toNumber(v, QStringLiteral("Punkt"));
    }

    ChartGroup group(const QJsonObject &o)
    {
        ChartGroup g;
        g.chartType = integer(o, QStringLiteral("chartType"));
        g.data.layout = integer(o, QStringLiteral("layout"));
        g.data.isBatched = flag(o, QStringLiteral("isBatched"));
        const QJsonArray series = array(o, QStringLiteral("series"));
        // The fault raised here also keeps the loop below from starting, because its condition
        // asks ok().
        if (series.size() > maxSeries)
            fail(QStringLiteral("zu viele Reihen"));
        // The check of ok() in the condition ends the outer loop after a bad point too, since the
        // break inside leaves just the loop over the points.
        for (qsizetype s = 0; ok() && s < series.size(); ++s) {
            if (!series[s].isArray()) {
                fail(QStringLiteral("Reihe ist keine Liste"));
                break;
            }
            std::vector<ChartPoint> points;
            for (const QJsonValue &pv : series[s].toArray()) {
                // A value that is no list converts to an empty one, so this line is harmless
                // before the type test. A pair such as [1, 2, 3] is refused by its size.
                const QJsonArray pair = pv.toArray();
                if (!pv.isArray() || pair.size() != 2) {
                    fail(QStringLiteral("Punkt ist kein Wertepaar"));
                    break;
                }
                points.push_back({pointValue(pair[0]), pointValue(pair[1])});
            }
            g.data.series.push_back(std::move(points));
        }
        // Entries are added in file order, and that order is the only link between a style and its
        // place in the list.
        for (const QJsonValue &sv : array(o, QStringLiteral("styles")))
            g.styles.push_back(style(element(sv, QStringLiteral("Stil"))));
        for (const QJsonValue &lv : array(o, QStringLiteral("labels"))) {
            if (!lv.isString())
                fail(QStringLiteral("Legendentext ist kein Text"));
            // The entry is added even after a fault; the record is thrown away in that case.
            g.labels << lv.toString();
        }
        return g;
    }

    ChartAxis axis(const QJsonObject &o)
    {
        ChartAxis a;
        a.dataMin = number(o, QStringLiteral("dataMin"));
        a.dataMax = number(o, QStringLiteral("dataMax"));
        a.min = number(o, QStringLiteral("min"));
        a.max = number(o, QStringLiteral("max"));
        a.title = text(o, QStringLiteral("title"));
        a.annotationMethod = integer(o, QStringLiteral("annotationMethod"));
        // An entry without a value is a fault, while one without a text becomes a label with empty
        // text.
        for (const QJsonValue &lv : array(o, QStringLiteral("valueLabels"))) {
            const QJsonObject l = element(lv, QStringLiteral("Achsenbeschriftung"));
            a.valueLabels.push_back(
                {requiredNumber(l, QStringLiteral("value")), text(l, QStringLiteral("text"))});
        }
        a.logarithmic = flag(o, QStringLiteral("logarithmic"));
        a.shown = optionalFlag(o, QStringLiteral("shown"));
        // A file without this object leaves the grid fields unset.
        const QJsonObject grid = object(o, QStringLiteral("grid"));
        a.grid.spacing = number(grid, QStringLiteral("spacing"));
        a.grid.linePattern = integer(grid, QStringLiteral("linePattern"));
        a.grid.lineColor = colour(grid, QStringLiteral("lineColor"));
        a.font = font(object(o, QStringLiteral("font")));
        a.lineColor = colour(o, QStringLiteral("lineColor"));
        a.lineWidth = integer(o, QStringLiteral("lineWidth"));
        a.factor = number(o, QStringLiteral("factor"));
        return a;
    }
};

FileDialogRequest chartFileRequest(const QString &title)
{
    // Shared by saving and loading, so both offer the same filter, folder and extension.
    FileDialogRequest request;
    request.title = title;
    request.filter = QStringLiteral("oc2 Files (*.oc2)|*.oc2|All Files (*.*)|*.*");
    request.initialName = QStringLiteral("*.oc2");
    request.initialFolder = QDir::tempPath();
    request.defaultExtension = QStringLiteral(".oc2");
    // Saving replaces the whole file, unlike the text export, which appends and needs no question.
    request.overwritePrompt = true;
    return request;
}

// The dialog returned a file: its name without the folder is not empty.
bool isFileName(const QString &path)
{
    // A path that ends in a separator, such as "/tmp/", has no file name and is treated like a
    // cancelled dialog.
    return !path.isEmpty() && !QFileInfo(path).fileName().isEmpty();
}

} // namespace

void setChartWindowChart(ChartWindowChart *chart)
{
    // Passing null unregisters the chart, and saving and loading then do nothing. A window must do
    // so before its chart object goes away.
    currentChartWindow = chart;
}

ChartWindowChart *chartWindowChart()
{
    return currentChartWindow;
}

QByteArray chartToJson(const ChartRecord &chartRecord)
{
    // The order of the inserts has no effect on the file, as QJsonObject sorts its keys.
    QJsonObject o;
    o.insert(QStringLiteral("format"), formatName);
    o.insert(QStringLiteral("version"), formatVersion);
    // The groups are told apart by their position alone, and the reader demands exactly two.
    o.insert(QStringLiteral("groups"),
             QJsonArray {groupJson(chartRecord.groups[0]), groupJson(chartRecord.groups[1])});
    // The axes are told apart by key, so their order does not matter.
    o.insert(QStringLiteral("axes"),
             QJsonObject {{QStringLiteral("X"), axisJson(chartRecord.axisX)},
                          {QStringLiteral("Y"), axisJson(chartRecord.axisY)},
                          {QStringLiteral("Y2"), axisJson(chartRecord.axisY2)}});
    QJsonObject legend;
    legend.insert(QStringLiteral("font"), fontJson(chartRecord.legend.font));
    put(legend, QStringLiteral("color"), chartRecord.legend.color);
    put(legend, QStringLiteral("frameCode"), chartRecord.legend.frameCode);
    put(legend, QStringLiteral("placementCode"), chartRecord.legend.placementCode);
    put(legend, QStringLiteral("layoutCode"), chartRecord.legend.layoutCode);
    o.insert(QStringLiteral("legend"), legend);
    QJsonObject header;
    putText(header, QStringLiteral("text"), chartRecord.header.text);
    put(header, QStringLiteral("color"), chartRecord.header.color);
    header.insert(QStringLiteral("font"), fontJson(chartRecord.header.font));
    put(header, QStringLiteral("shown"), chartRecord.header.shown);
    o.insert(QStringLiteral("header"), header);
    put(o, QStringLiteral("chartFrame"), chartRecord.chartFrame);
    put(o, QStringLiteral("areaFrame"), chartRecord.areaFrame);
    put(o, QStringLiteral("plotAreaOption"), chartRecord.plotAreaOption);
    put(o, QStringLiteral("integerOption"), chartRecord.integerOption);
    o.insert(QStringLiteral("batched"), chartRecord.batched);
    QJsonArray labels;
    for (const ChartLabel &l : chartRecord.labels) {
        QJsonObject label;
        put(label, QStringLiteral("attachMethod"), l.attachMethod);
        // The coordinates are plain doubles and are written for each label; the reader refuses a
        // label that lacks one.
        label.insert(QStringLiteral("x"), number(l.x));
        label.insert(QStringLiteral("y"), number(l.y));
        put(label, QStringLiteral("anchor"), l.anchor);
        putText(label, QStringLiteral("text"), l.text);
        label.insert(QStringLiteral("font"), fontJson(l.font));
        labels.append(label);
    }
    o.insert(QStringLiteral("labels"), labels);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<ChartRecord> chartFromJson(const QByteArray &json, QString *error)
{
    // The caller may pass null when the reason is of no interest.
    auto refuse = [error](const QString &why) -> std::optional<ChartRecord> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A valid document whose top level is a list is refused as well, with the same message as
    // broken JSON.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refuse(QStringLiteral("keine Grafikdatei"));
    const QJsonObject o = document.object();
    if (o.value(QStringLiteral("format")).toString() != formatName)
        return refuse(QStringLiteral("keine Grafikdatei"));
    // A missing version reads as 0 and is refused here. This test comes before the fields are
    // read, so a file of another version is not reported as having faulty fields.
    if (o.value(QStringLiteral("version")).toDouble() != formatVersion)
        return refuse(QStringLiteral("unbekannte Version"));

    // From here on nothing returns early: faults collect in the reader and are asked for once at
    // the end.
    Reader r;
    ChartRecord chartRecord;
    const QJsonArray groups = r.array(o, QStringLiteral("groups"));
    // A missing list has size 0 and ends here too. If the value was no list at all, that earlier
    // message stays.
    if (groups.size() != 2)
        r.fail(QStringLiteral("zwei Gruppen erwartet"));
    for (qsizetype g = 0; r.ok() && g < 2; ++g)
        chartRecord.groups[static_cast<size_t>(g)] = r.group(r.element(groups[g], QStringLiteral("Gruppe")));
    const QJsonObject axes = r.object(o, QStringLiteral("axes"));
    // A missing axis is read as an empty object, giving an axis with unset fields instead of a
    // fault.
    chartRecord.axisX = r.axis(r.object(axes, QStringLiteral("X")));
    chartRecord.axisY = r.axis(r.object(axes, QStringLiteral("Y")));
    chartRecord.axisY2 = r.axis(r.object(axes, QStringLiteral("Y2")));
    const QJsonObject legend = r.object(o, QStringLiteral("legend"));
    chartRecord.legend.font = r.font(r.object(legend, QStringLiteral("font")));
    chartRecord.legend.color = r.colour(legend, QStringLiteral("color"));
    chartRecord.legend.frameCode = r.integer(legend, QStringLiteral("frameCode"));
    chartRecord.legend.placementCode = r.integer(legend, QStringLiteral("placementCode"));
    chartRecord.legend.layoutCode = r.integer(legend, QStringLiteral("layoutCode"));
    const QJsonObject header = r.object(o, QStringLiteral("header"));
    chartRecord.header.text = r.text(header, QStringLiteral("text"));
    chartRecord.header.color = r.colour(header, QStringLiteral("color"));
    chartRecord.header.font = r.font(r.object(header, QStringLiteral("font")));
    chartRecord.header.shown = r.optionalFlag(header, QStringLiteral("shown"));
    chartRecord.chartFrame = r.integer(o, QStringLiteral("chartFrame"));
    chartRecord.areaFrame = r.integer(o, QStringLiteral("areaFrame"));
    chartRecord.plotAreaOption = r.optionalFlag(o, QStringLiteral("plotAreaOption"));
    chartRecord.integerOption = r.integer(o, QStringLiteral("integerOption"));
    chartRecord.batched = r.flag(o, QStringLiteral("batched"));
    for (const QJsonValue &lv : r.array(o, QStringLiteral("labels"))) {
        const QJsonObject l = r.element(lv, QStringLiteral("Beschriftung"));
        ChartLabel label;
        label.attachMethod = r.integer(l, QStringLiteral("attachMethod"));
        label.x = r.requiredNumber(l, QStringLiteral("x"));
        label.y = r.requiredNumber(l, QStringLiteral("y"));
        label.anchor = r.integer(l, QStringLiteral("anchor"));
        label.text = r.text(l, QStringLiteral("text"));
        label.font = r.font(r.object(l, QStringLiteral("font")));
        // Labels read after a fault are filled with defaults and go no further than this local
        // record.
        chartRecord.labels.push_back(label);
    }
    // All or nothing: a single fault anywhere refuses the whole chart, and the caller gets the
    // first message.
    if (!r.ok())
        return refuse(r.error);
    return chartRecord;
}

bool writeChartFile(const ChartRecord &chartRecord, const QString &path)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit. Until
    // then an existing chart file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray json = chartToJson(chartRecord);
    // Write returns -1 on an error, so the comparison covers both a failure and a short write.
    if (file.write(json) != json.size()) {
        file.cancelWriting();
        return false;
    }
    // Buffered data may fail to reach the disk even now, so the result of the commit decides
    // whether the chart was saved.
    return file.commit();
}

std::optional<ChartRecord> readChartFile(const QString &path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is not loaded into memory first.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return std::nullopt;
    // One byte more than allowed is asked for, because the reported size may be too low, for
    // example when the file is still growing. Receiving 16777217 bytes shows that the limit was
    // passed, while exactly 16777216 are accepted.
    const QByteArray json = file.read(maxFileSize + 1);
    if (json.size() > maxFileSize)
        return std::nullopt;
    // The reason for a refusal is not passed on; the caller learns only that there is no chart.
    return chartFromJson(json);
}

void GraphikSpeichern()
{
    Trap trap(chartModule, QStringLiteral("GraphikSpeichern"),
              QStringLiteral("[modGrafOlect] Public Sub GraphikSpeichern()"));
    ChartWindowChart *window = chartWindowChart();
    if (!window) // only the chart window offers it
        return;
    // Declared outside the steps because the first one fills it and the second one reads it.
    QString path;
    trap.run({
        [&] {
            // The dialog only yields a path; nothing is written before the next step.
            path = dialogs().saveFileName(chartFileRequest(QStringLiteral("Speichere aktuelle 2D Grafik")));
        },
        [&] {
            if (!isFileName(path)) // cancelled
                return;
            if (!writeChartFile(window->chart(), path))
                MsgBox(QStringLiteral("Grafik konnte nicht gespeichert werden !"), vbOKOnly + vbExclamation);
        },
    });
}

void GraphikLaden()
{
    Trap trap(chartModule, QStringLiteral("GraphikLaden"),
              QStringLiteral("[modGrafOlect] Public Sub GraphikLaden()"));
    ChartWindowChart *window = chartWindowChart();
    // Without a registered window there is nowhere to put a loaded chart, so not even the dialog
    // is shown.
    if (!window)
        return;
    QString path;
    trap.run({
        [&] {
            path = dialogs().openFileName(
                chartFileRequest(QStringLiteral("Lade vorhandene Olectra-2D Grafik")));
        },
        [&] {
            if (!isFileName(path))
                return;
            // The file is read into a record of its own, so a faulty file leaves the chart on
            // display untouched.
            std::optional<ChartRecord> loaded = readChartFile(path);
            if (!loaded) {
                MsgBox(QStringLiteral("Grafik konnte nicht geladen werden !"), vbOKOnly + vbExclamation);
                return;
            }
            // The new chart must be in place before chartReplaced() is called, since that call
            // tells the window that its chart has changed.
            window->chart() = std::move(*loaded);
            window->chartReplaced();
        },
    });
}
