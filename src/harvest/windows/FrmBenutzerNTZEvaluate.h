#pragma once

// The plan evaluation window "Nutzung": the stored harvest plan one forecast period at a time as a table
// and a bar chart. The user overwrites the planned harvest per species and class in the grid's column
// "Nutzung", has the shown period re-projected ("Evaluieren"), steps through the periods with the two
// image buttons and stores the edited plan ("Speichern"). The records and their computations are those
// of PlanEvaluation; the window reads the grid, draws the chart and drives the steps.
//
// The records live as long as the window; its unload clears gPlanParameter.bNTZEval, so that the next
// window loads the plan again.
#include "charts/ChartRecord.h"
#include "harvest/PlanEvaluation.h"

#include <QDialog>
#include <cstdint>

class DataGrid;
class QChartView;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TextBox;
class Trap;

class FrmBenutzerNTZEvaluate : public QDialog, public PlanEvaluation
{
    Q_OBJECT
public:
    explicit FrmBenutzerNTZEvaluate(QWidget *parent = nullptr);
    ~FrmBenutzerNTZEvaluate() override;

    // ---- Handlers ----------------------------------------------------------------------------------
    // Places the window, shows the last survey's year, loads the plan and fills table, grid and chart.
    void Form_Load();
    // Releases the chart's data objects and lets the next window load the plan again.
    void Form_Unload(std::int16_t &Cancel);
    // Reads the edited harvests and, when every one is accepted, re-projects the shown period.
    void ComEvaluate_Click();
    // Stores the edited plan (every later period re-projected from the edits first).
    void ComSave_Click();
    // Clears bNTZGraphik and unloads the window.
    void ComAbbrechen_Click();
    // The previous and the next forecast period; at the first or last one the button is switched off.
    void ImageBack_Click();
    void ImageNext_Click();
    // The grid takes "0123456789." and Backspace; the year box takes no key.
    void SSOleGridEvaluate_KeyPress(std::int16_t &KeyAscii);
    void TxtProg_KeyPress(std::int16_t &KeyAscii);
    void SSOleGridEvaluate_AfterUpdate(std::int16_t &RtnDispErrMsg);

    // ---- Procedures ----------------------------------------------------------------------------------
    // After a change of period: re-projection, table, grid and chart, without reading the grid.
    void ReEvaluate();
    // Reads column 6 of every grid row into the table and checks each harvest.
    using PlanEvaluation::NTZAktualisieren;
    void NTZAktualisieren(std::int16_t &ErrIn);
    // The grid from the table, with the years of the shown period in the captions of columns 4 and 5.
    void dbGridFill();
    // The grid with the harvest column only; nothing calls it.
    void dbGrid6fill();
    // The bar chart of the shown period, drawn anew.
    void GraphikCall();
    // Switches both command buttons on; nothing calls it.
    void ComButtonsSet();
    // Bars above 0 from gGraphDat2, and the line over them inside gXMin to gXMax from gGraphDat3.
    void CreateBarGroup1(ChartData &data);
    void CreateLinGroup2(ChartData &data);
    // The number check of a text; nothing calls it.
    bool Valuecheck(const QString &zVariante);
    // The grid's key filter as a procedure; nothing calls it.
    void KeyPressNumFilter(std::int16_t &KeyAscii);

    // ---- Controls ------------------------------------------------------------------------------------
    ChartRecord Chart2D2;
    QChartView *chartView;
    QLabel *gridCaption; // "Nutzungskalkulation"
    DataGrid *SSOleGridEvaluate;
    TextBox *TxtProg;
    QToolButton *ImageBack;
    QToolButton *ImageNext;
    QPushButton *ComEvaluate;
    QPushButton *ComSave;
    QPushButton *ComAbbrechen;
    QFrame *Picture1;
    QFrame *Picture2;
    QLabel *Image1;

    // The data objects of chart groups 1 and 2 while the window is loaded.
    ChartData *ChartDaten1 = nullptr;
    ChartData *ChartDaten2 = nullptr;

    // The year shown for a period: the last survey's for period 0, else the forecast year.
    static int periodYear(std::int16_t p);

public Q_SLOTS:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Re-projection, table, grid and chart as steps of the caller's trap.
    void evaluateAndShow(Trap &trap);
    // Draws Chart2D2 into its view.
    void redrawChart();

    bool m_unloaded = false;
};
