#pragma once

// The table window: the equilibrium curve of the shown survey or the harvest plan of the shown forecast
// period as a table, one block of rows per species, and the structure tables (StructureTable.h). A
// child window of the main window with a title box and a grid whose row 0 (headers) and column 0 (row
// numbers) are fixed. There is one at a time: the first use loads it and shows it at once.
#include "charts/StructureTable.h"
#include "foundation/PlanRecords.h"
#include "platform/Arrays.h"

#include <QColor>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QLineEdit;
class QMdiArea;
class ResultWindowHost;
class QTableWidget;

class frmTabelle : public QWidget, public ResultTable
{
    Q_OBJECT
public:
    // The loaded table window of the registered main window, loaded and shown when it is not;
    // nullptr when no main window is registered.
    static frmTabelle *load();
    // The same in the area of the given main window.
    static frmTabelle *load(ResultWindowHost &host);

    // Builds the window as a child window of the area (hidden until shown).
    explicit frmTabelle(QMdiArea *area);

    // Size and place of the window and its two controls.
    void Form_Load();
    // Does nothing.
    void Form_Unload(std::int16_t &Cancel);

    // The grid with Cols columns and Rows + 5 rows, one fixed row and one fixed column, sized for the
    // table of the current planning mode.
    void MSFlexGridSet(std::int16_t Cols, std::int16_t Rows) override;
    // The equilibrium-curve table of survey giAufnAktuell (xPlwk by survey and species), in blue.
    void PlwTabDatGet(const VbArray2<ldbPlw> &xPlwk);
    // The harvest-plan table of forecast period giPrognAktuell (xNTZDat by period and species).
    void NTZTabDatGet(const VbArray2<ldbNTZ> &xNTZDat);

    void clear() override;
    void setTitle(const QString &text) override;
    void setCellText(int row, int col, const QString &text) override;
    QString cellText(int row, int col) const;

    // The text colour of the grid's cells outside the fixed row and column.
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);

    // The window's height in twips (the room its content takes); setting it resizes the child window.
    int heightTwips() const;
    void setHeightTwips(int twips);
    // The grid's height in twips.
    int gridHeightTwips() const;
    // The grid fills the window below the title line; it follows the window's height, not this value.
    void setGridHeightTwips(int twips);

    QMdiSubWindow *subWindow() const { return m_subWindow; }

    QLineEdit *TxtTitel;
    QTableWidget *MSFlexGrid1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The title line above the grid, the grid filling the rest of the window.
    void layOutParts();
    QPointer<QMdiSubWindow> m_subWindow;
    QColor m_foreColor;
};
