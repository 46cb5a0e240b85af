#pragma once

// The table of the current structure view, as the table window shows it.
#include <QString>
#include <cstdint>

// The table window as the result tables fill it: a title box and a grid with one fixed row (the
// headers, row 0) and one fixed column (the row numbers, column 0). The table window implements it.
class ResultTable
{
public:
    virtual ~ResultTable() = default;

    // Empties every cell of the grid.
    virtual void clear() = 0;
    // The text of the title box (TxtTitel).
    virtual void setTitle(const QString &text) = 0;
    // Cols columns and Rows + 5 rows, one fixed row and one fixed column, with the layout's sizes.
    virtual void MSFlexGridSet(std::int16_t Cols, std::int16_t Rows) = 0;
    // The text of one cell; a cell outside the grid is run-time error 9.
    virtual void setCellText(int row, int col, const QString &text) = 0;
};

// Fills the table with the structure view that the series model holds (OlBSADatSet): the title from
// gGraphikTitel and the field key, a header row, and one numbered row per point that has a value. Pattern
// cells use the locale's decimal separator; row numbers are in the Str form.
void BSATabDatGet(ResultTable &table);
