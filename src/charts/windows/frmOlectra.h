#pragma once

// The chart window: the result of the current view (structure analysis, equilibrium curve or harvest
// plan) as a chart inside the main window. Loading the window builds its chart from the series model
// (modGrafOlect.h): the set-ups size and style the two chart groups, the fill routines copy the points
// the view may draw (a point not written is a hole) and the renderer draws the chart once. Below the
// chart stand the species caption and the read-out of the data coordinates under the mouse pointer.
// There is one chart window at a time.
#include "charts/ChartFiles.h"
#include "charts/ChartRecord.h"

#include <QMdiSubWindow>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QChart;
class ReportFile;
class QChartView;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class ResultWindowHost;

// Bar mode, group 1: the x values of the bar series 1 (the class midpoints, which every bar series
// shares) and the heights of every bar series from gGraphDat2. A bar of height 0 or below is not
// written unless negativeBars (a view of the differences to the equilibrium curve).
void fillBarGroup(ChartData &data, bool negativeBars);
// Bar mode, group 2: the line over the bars from gGraphDat3, only its points with gXMin <= x <= gXMax.
void fillLinesOverBars(ChartData &data);

class frmOlectra : public QWidget, public ChartWindowChart
{
    Q_OBJECT
public:
    // Loads the chart window of the registered main window and shows it; a loaded one is brought to the
    // front as it is. nullptr when no main window is registered.
    static frmOlectra *load();
    // The same in the area of the given main window.
    static frmOlectra *load(ResultWindowHost &host);

    // Builds the window as a child window of the area (hidden, its chart empty, until loaded).
    explicit frmOlectra(QMdiArea *area);
    ~frmOlectra() override;

    // Lays out the window, writes the caption and the species line and builds the chart.
    void Form_Load();
    // Releases the data objects, ends bar mode (GraphikAufraeumen) and closes the table window.
    void Form_Unload(std::int16_t &Cancel);
    // The species caption " Hauptbaumart: " with the species shown.
    void LegendBArt();
    // The read-out of the data coordinates at the pointer (X, Y in twips); Button: 1 left, 2 right,
    // 4 middle. With a button held nothing changes.
    void Chart2D1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    // Adds a label to the chart's label collection and makes label i the tree number BNrText at the
    // data point (X, Y), "Arial" 10 bold; TheAnchor is the label's anchor code.
    void AddLabelBNr(std::int32_t i, std::int16_t BNrText, double X, double Y, int TheAnchor);

    // ---- Taking the chart out (no control carries these) ----------------------------------------
    // Appends the chart data to a text file the user chooses (ChartDataExport.h).
    void pbtTextdatei_Click();
    // The tables of the chart-data file, written to the open file.
    void TextdateiDruckenLin(ReportFile &file);
    void TextdateiDruckenBar(ReportFile &file);
    void KurvenweiseSichern(ReportFile &file);
    // Saves the chart as a chart file / loads one into the chart (ChartFiles.h).
    void pbtGraphSave_Click();
    void pbtLaden_Click();

    // The chart as the chart files reach it.
    ChartRecord &chart() override { return Chart2D1; }
    void chartReplaced() override;

    // The data coordinates of group 1 at a pixel of the chart.
    QPointF pixelToData(const QPointF &pixel) const;
    // The chart as drawn, and its view.
    QChart *renderedChart() const;
    QChartView *chartView() const { return m_view; }

    // The window's height in twips (the room its content takes); setting it resizes the child window.
    int heightTwips() const;
    void setHeightTwips(int twips);

    QMdiSubWindow *subWindow() const { return m_subWindow; }

    // The chart (its view is chartView()).
    ChartRecord Chart2D1;
    QFrame *PicText;
    QLineEdit *TxtBArt;
    QFrame *picPanel;
    std::array<QLabel *, 2> lbl1; // "x  =", "y  = "
    QLabel *lblXD;
    QLabel *lblYH;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The chart above the strip of the species caption and the read-out.
    void layOutParts();
    void GraphVorbereiten();
    void CreateChartGroup1();
    void CreateChartGroup2();
    void CreateBarGroup1(ChartData &data);
    void CreateLinGroup2(ChartData &data);
    // Draws Chart2D1 anew.
    void redraw();

    ChartData *ChartDaten1 = nullptr;
    ChartData *ChartDaten2 = nullptr;
    QChartView *m_view;
    QPointer<QMdiSubWindow> m_subWindow;
};
