#pragma once

// The chart-data text file: what the chart window shows, written from the chart series store
// (modGrafOlect.h) as a tab-separated table, appended to the chosen file:
//   the chart title, a line of one blank, "x: y: ", two empty lines, then the bar table (bar mode) or
//   the line table (line mode). Table cells are in the general number form with the locale's decimal
//   separator. A line store whose series do not share their x values cannot be one table: the rows
//   up to the first differing x stay and the series blocks follow, each point in the print form
//   (a blank before a value that is not negative, one blank after it).
// The chart window's export methods call these.
class ReportFile;

// Asks for the file (no question about an existing file: the data are appended to it) and writes the
// chart data. Cancel writes nothing. A file that cannot be written (a full disk, a read-only folder) is
// told in a plain message naming the file and the cause, and stays as it was; other errors go to the
// error window.
void exportChartData();

// The line table; falls back to the series blocks at the first row whose x values differ.
void writeLineTable(ReportFile &file);
// The series blocks: per series its label, its points with x and y both not 0, an empty line.
void writeSeriesBlocks(ReportFile &file);
// The bar table with the cells of the line over the bars.
void writeBarTable(ReportFile &file);
