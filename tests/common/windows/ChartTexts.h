#pragma once

#include <QStringList>

class QChart;

// The texts a chart shows, visible ones only: header, axis labels and titles, legend labels.
QStringList shownTexts(QChart &chart);
