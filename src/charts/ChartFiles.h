#pragma once

// Chart files (".oc2"): the chart of the chart window saved and loaded whole. A chart file is the
// ChartRecord as JSON, in UTF-8:
//   {"format": "ZEF-Grafik", "version": 1, "groups": [...], "axes": {"X": ..., "Y": ..., "Y2": ...},
//    "legend": ..., "header": ..., "labels": [...], ...}
// with every field of the record under its own name, unset fields left out, a point as [x, y]
// (null for a value never written) and numbers that are not finite as "inf", "-inf" or "nan".
#include "charts/ChartRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The chart window's chart as the chart files reach it: the chart window installs it while it is
// loaded and removes it (nullptr) when it unloads.
class ChartWindowChart
{
public:
    virtual ~ChartWindowChart() = default;
    virtual ChartRecord &chart() = 0;
    // The chart was replaced as a whole (a loaded file): draw it again.
    virtual void chartReplaced() = 0;
};
void setChartWindowChart(ChartWindowChart *chart);
ChartWindowChart *chartWindowChart();

QByteArray chartToJson(const ChartRecord &chartRecord);
// The chart of a file's content; nothing when it is no chart file of this program (the reason in
// *error when given).
std::optional<ChartRecord> chartFromJson(const QByteArray &json, QString *error = nullptr);

// Writes the file whole or not at all (an existing file stays as it was on failure).
bool writeChartFile(const ChartRecord &chartRecord, const QString &path);
std::optional<ChartRecord> readChartFile(const QString &path);

// Asks for a file name and saves the chart window's chart into it. Cancel does nothing; a failed
// save says so and leaves the file as it was.
void GraphikSpeichern();
// Asks for a chart file and shows it in the chart window in place of its chart. Cancel does
// nothing; a file that cannot be read as a chart says so and leaves the chart as it was.
void GraphikLaden();
