#pragma once

// Controls that follow the original's event rules instead of Qt's, so that windows can rely on them:
// - an option button selected in code runs its Click handler at once (nested in the statement that
//   selected it) when it was not selected before; deselecting runs nothing; no member selected is a
//   valid state of an option array;
// - setting a text box's or combo box's text in code runs its Change handler; picking a combo entry
//   runs its Click handler; closing a combo's list reports CloseUp even when the choice is the same;
// - ticking a list entry, by the user or in code, runs ItemCheck;
// - a check box changed in code runs its Click handler once when its value changes, never when it stays;
// - a key-press handler sees the character code of each key and can drop the key by setting it to 0;
//   text pasted or dropped into a box passes the handler one character at a time;
// - tool bar buttons are addressed by position, separators counted, and dispatched by key.
// Handlers run from code let their errors reach the caller; handlers run by the user hand an error
// to the event-error reporter.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVector>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStandardItemModel;
class RuntimeError;

// A caption as it is shown: "&Abbrechen" shows "Abbrechen" (the "&" marks the access key), "&&" one "&".
QString shownCaption(const QString &caption);

// Places a widget by twips, as the original's layouts give positions and sizes. The widget takes at least
// the room its caption needs in its font, and its neighbours make way (TwipsLayout.h).
void placeTwips(QWidget *widget, int left, int top, int width, int height);
// Gives a window, frame or panel its designed size in twips. It grows when the controls placed in it
// need more room; a fixed one (a dialog) takes exactly the size they need, at least the designed one.
void setTwipsSize(QWidget *widget, int width, int height, bool fixed = false);

// ---- Error handling of user events -------------------------------------------------------------

// Runs a handler for a user event; a run-time error that it lets through is shown in a message box and
// the program goes on.
void runUserEvent(const QString &handler, const std::function<void()> &action);

// ---- Key filters ---------------------------------------------------------------------------------

// The allowed characters of a key filter. The number sets take the digits and both decimal separators,
// the comma and the point, under every locale: the boxes take no thousands separators, so either one is
// the decimal separator (numberFromText), and a box keeps every separator typed, so that a text that is
// no number ("1.234,5") stays as typed for the message that names it.
enum class KeySet {
    Numeric, // digits, the separators and Backspace
    NumericNoBackspace, // digits and the separators only
    None, // no key at all
};

// Sets KeyAscii to 0 when its character is not in the set (the key is then dropped).
void filterKeyAscii(std::int16_t &KeyAscii, KeySet set);

// A key-press handler: receives the character code and may change it; 0 drops the key.
using KeyPressHandler = std::function<void(std::int16_t &KeyAscii)>;

// Installs a key-press handler on a widget. Keys that send no character (arrows, Delete, function
// keys) and Tab are not seen by it. In a text box or an editable combo box, text pasted (keyboard,
// context menu, middle button) or dropped passes the handler one character at a time, and only the
// characters it keeps, or their replacements, are inserted.
void setKeyPressHandler(QWidget *widget, KeyPressHandler handler);
// Installs one of the three standard filters.
void setKeyFilter(QWidget *widget, KeySet set);
// A number box about to be read: when its text is no number (numberFromText), a message names the text
// and the focus goes to the box, so that nothing typed is taken as an empty box or another number. True
// when the box is empty or holds a number.
bool numberBoxAccepted(QLineEdit *box);

// ---- Option arrays -------------------------------------------------------------------------------

// Option buttons forming a control array. Indexes start at the first index given at construction (1
// unless told otherwise; 0 for the arrays whose first choice is index 0). At most one member is
// selected; none may be.
class OptionArray : public QObject
{
    Q_OBJECT
public:
    using ClickHandler = std::function<void(std::int16_t index)>;

    explicit OptionArray(QObject *parent = nullptr, int firstIndex = 1);

    // Adds a member and returns its index (first, first + 1, ...). The array takes over its selection
    // rules.
    std::int16_t add(QAbstractButton *button);
    int count() const { return static_cast<int>(m_buttons.size()); }
    int lBound() const { return m_first; }
    int uBound() const { return m_first + count() - 1; }

    // The member at an index; a missing index is run-time error 340.
    QAbstractButton *member(int index) const;
    QAbstractButton *operator()(int index) const { return member(index); }

    bool value(int index) const;
    // Selects (running Click when the member was not selected) or deselects (running nothing).
    void setValue(int index, bool selected);
    // The selected member, lBound() - 1 when none (0 for an array from 1, -1 for one from 0).
    std::int16_t selectedIndex() const;

    void setEnabled(int index, bool enabled);
    bool isEnabled(int index) const;

    void onClick(ClickHandler handler) { m_click = std::move(handler); }

private:
    void userClicked(int index, bool checked);
    void check(int index, bool selected);

    QVector<QAbstractButton *> m_buttons;
    ClickHandler m_click;
    int m_first = 1;
};

// A push button whose caption wraps at blanks over several lines, as the original's narrow buttons
// show captions of several words.
class WrappingPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit WrappingPushButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// An option button drawn as a push button, its caption wrapped over several lines.
class PushOptionButton : public WrappingPushButton
{
    Q_OBJECT
public:
    explicit PushOptionButton(const QString &caption, QWidget *parent = nullptr);
};

// ---- Check box -----------------------------------------------------------------------------------

// A check box with the option arrays' rule: a change of its value in code runs Click once, setting
// the value it has runs nothing; a user's click ticks or unticks it and runs Click.
class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    enum Value : std::int16_t { Unchecked = 0, Checked = 1, Grayed = 2 };

    explicit CheckBox(const QString &caption, QWidget *parent = nullptr);

    std::int16_t value() const;
    // 0 unticked, 1 ticked, 2 greyed; any other value is run-time error 380.
    void setValue(int value);

    void onClick(std::function<void()> handler) { m_click = std::move(handler); }

protected:
    // A click leaves a ticked box unticked and any other box ticked (greyed is set in code only).
    void nextCheckState() override;

private:
    std::function<void()> m_click;
};

// ---- Frame ----------------------------------------------------------------------------------------

// A frame whose caption has a font of its own: the controls inside keep the font they would have
// without the frame, as the original's frames do.
class Frame : public QGroupBox
{
    Q_OBJECT
public:
    Frame(const QString &caption, const QFont &captionFont, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    QFont m_contentFont;
};

// ---- Text box -------------------------------------------------------------------------------------

// A one-line text box whose Change handler runs for every change of its text, typed or set in code.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    // Sets the text; when it differs, Change runs before this returns and its errors reach the caller.
    void setText(const QString &text);

    void onChange(std::function<void()> handler) { m_change = std::move(handler); }
    void onKeyPress(KeyPressHandler handler) { setKeyPressHandler(this, std::move(handler)); }
    // Click runs when the left button is released over the box.
    void onClick(std::function<void()> handler) { m_click = std::move(handler); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_change;
    std::function<void()> m_click;
    bool m_settingInCode = false;
};

// ---- Combo box ------------------------------------------------------------------------------------

// A combo box with the original's events: Change for a typed text or one set in code, Click for a
// list pick (by the user or through setListIndex), CloseUp whenever the list closes.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    // An editable combo lets the user type (subject to its key filter); otherwise only picks count.
    explicit ComboBox(QWidget *parent = nullptr, bool editable = true);

    QString text() const;
    // Sets the text; Change runs when it differs. A non-editable combo shows the matching entry
    // (none when no entry matches).
    void setText(const QString &text);

    void addItem(const QString &text);
    // Empties the list and the text; runs no handler.
    void clearList();
    int listCount() const { return count(); }
    // Entry i (0-based); a missing entry is run-time error 381.
    QString list(int index) const;
    // The picked entry (0-based), -1 when the text is no entry of the list.
    int listIndex() const;
    // Picks an entry in code, which runs Click; -1 clears the choice.
    void setListIndex(int index);

    void onChange(std::function<void()> handler) { m_change = std::move(handler); }
    void onClick(std::function<void()> handler) { m_click = std::move(handler); }
    void onCloseUp(std::function<void()> handler) { m_closeUp = std::move(handler); }
    void onKeyPress(KeyPressHandler handler);

    void hidePopup() override;

private:
    std::function<void()> m_change;
    std::function<void()> m_click;
    std::function<void()> m_closeUp;
    bool m_inCode = false;
    bool m_popupOpen = false;
};

// ---- Checked list ----------------------------------------------------------------------------------

// A list box whose entries carry ticks. ItemCheck runs for each change of a tick, by the user or set
// in code (never for entries added or removed). Indices are 0-based.
class CheckedListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CheckedListBox(QWidget *parent = nullptr);

    void addItem(const QString &text);
    void removeItem(int index);
    void clearList();
    int listCount() const { return count(); }
    QString list(int index) const;
    bool selected(int index) const;
    // Ticks or unticks an entry; ItemCheck runs when the tick changes.
    void setSelected(int index, bool ticked);

    void onItemCheck(std::function<void(std::int16_t index)> handler) { m_itemCheck = std::move(handler); }
    void onKeyPress(KeyPressHandler handler) { setKeyPressHandler(this, std::move(handler)); }

private:
    QListWidgetItem *entry(int index) const;
    void itemChangedByUser(QListWidgetItem *item);

    std::function<void(std::int16_t)> m_itemCheck;
    bool m_inCode = false;
};

// ---- Menu arrays ---------------------------------------------------------------------------------

// Menu entries forming a control array, 1-based; a caption "-" makes a separator line.
class MenuArray : public QObject
{
    Q_OBJECT
public:
    using ClickHandler = std::function<void(std::int16_t index)>;

    explicit MenuArray(QObject *parent = nullptr);

    // Adds an entry to the menu and returns its index.
    std::int16_t add(QMenu *menu, const QString &caption);
    int count() const { return static_cast<int>(m_actions.size()); }
    // The entry at an index; a missing index is run-time error 340.
    QAction *member(int index) const;
    QAction *operator()(int index) const { return member(index); }
    void setEnabled(int index, bool enabled);
    bool isEnabled(int index) const;

    void onClick(ClickHandler handler) { m_click = std::move(handler); }

private:
    QVector<QAction *> m_actions;
    ClickHandler m_click;
};

// ---- Tool bar -------------------------------------------------------------------------------------

// A tool bar whose buttons are addressed by position (1-based, separators counted) and whose clicks
// are dispatched by key.
class ToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit ToolBar(const QString &title, QWidget *parent = nullptr);

    // Appends a button with a key, a picture and a tool tip; returns its position.
    int addButton(const QString &key, const QIcon &icon, const QString &toolTip);
    // Appends a separator; returns its position.
    int addSeparatorButton();

    int buttonCount() const { return static_cast<int>(m_buttons.size()); }
    // The button at a position; a missing position is run-time error 35600.
    QAction *button(int position) const;
    QString key(int position) const;
    bool isSeparator(int position) const;
    // The position of the button with a key (exact comparison), 0 when there is none.
    int position(const QString &key) const;

    void setButtonEnabled(int position, bool enabled);
    bool buttonEnabled(int position) const;

    // Clicks a button as the user would: an enabled keyed button runs ButtonClick with its key.
    void click(int position);

    void onButtonClick(std::function<void(const QString &key)> handler)
    {
        m_buttonClick = std::move(handler);
    }

private:
    QVector<QAction *> m_buttons;
    std::function<void(const QString &)> m_buttonClick;
};

// ---- Folder and file lists ------------------------------------------------------------------------

// A drive list. Linux has no drive letters: the list offers the root folder "/" and the user's home
// folder, the two places a user starts from. Change runs whenever the drive changes, picked by the user
// or set in code. A window whose folder list it serves may have it show that list's folder instead
// (showFolder), so that it never names "/" for a folder elsewhere.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    // The chosen drive: "/", the home folder or the folder shown.
    QString drive() const { return currentText(); }
    // Chooses the drive that holds the path (the home folder for a path inside it, else "/").
    void setDrive(const QString &path);
    // The drive that holds the path.
    static QString driveOf(const QString &path);
    // Shows the folder: the root or the home folder as their entries, any other one as an entry of its
    // own after them, which the next folder shown replaces. Change does not run: the folder moved, not the
    // drive.
    void showFolder(const QString &path);

    void onChange(std::function<void()> handler) { m_change = std::move(handler); }

private:
    std::function<void()> m_change;
    bool m_inCode = false;
    int m_places = 0; // the entries of the root and the home folder
};

// A folder list: the subfolders of its path, sorted by name, after ".." for the folder above. A double
// click or Enter on an entry makes it the path. Change runs whenever the path changes, set in code or
// by the user.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Makes the folder (made absolute and clean) the path and lists it; Change runs when it differs.
    // A folder that does not exist is run-time error 76 and changes nothing.
    void setPath(const QString &path);
    // Lists the path's subfolders again.
    void refresh();
    // The folder of the highlighted entry (".." its parent), the path when none is highlighted.
    QString highlightedPath() const;

    void onChange(std::function<void()> handler) { m_change = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter(int row);

    QString m_path;
    std::function<void()> m_change;
};

// Shows a folder's path in the label: with the system's separators, cut at the left where it is wider
// than the label (the last folders matter most), and whole in the tool tip.
void showFolderPath(QLabel &label, const QString &path);

// A file list: the files of its path whose names match its pattern ("*.txt"; several separated by
// ";"), without regard to case, sorted by name. Each entry has a selection state; in single selection
// the chosen entry is the current one. Click runs when the current entry changes (by the user or in
// code), DblClick when the user double-clicks an entry.
class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Lists the files of the folder; a folder that does not exist is run-time error 76.
    void setPath(const QString &path);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    // Lists the folder again; no entry is current afterwards.
    void refresh();
    void setMultiSelect(bool multiSelect);

    int listCount() const { return count(); }
    // Entry i (0-based); a missing entry is run-time error 381.
    QString list(int index) const;
    bool selected(int index) const;
    void setSelected(int index, bool selected);
    // The current entry, -1 when none; setting it selects the entry (in single selection) and runs Click.
    int listIndex() const { return currentRow(); }
    void setListIndex(int index);
    // The name of the current entry when it is selected, else empty.
    QString fileName() const;

    void onClick(std::function<void()> handler) { m_click = std::move(handler); }
    void onDblClick(std::function<void()> handler) { m_dblClick = std::move(handler); }

private:
    QListWidgetItem *entry(int index) const;

    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    std::function<void()> m_click;
    std::function<void()> m_dblClick;
    bool m_inCode = false;
};

// ---- Grid ----------------------------------------------------------------------------------------

// Widens a grid's column so that the text shows whole in the grid's font; it never narrows it.
void fitColumnToText(QTableWidget &grid, int column, const QString &text);

// A grid of text cells filled row by row, as the original's data-bound grid without a data source:
// columns with captions; a line of text added as a new last row, split at the field separator (Tab
// unless set); a current row (its bookmark, from 0) and column; reading and writing cells of the
// current row. The user does not edit cells; a click on a cell makes it current and runs Click.
class DataGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setColumnCaptions(const QStringList &captions);
    // The caption of a column (from 0); a missing column is run-time error 9.
    QString columnCaption(int column) const;
    void setFieldSeparator(const QString &separator) { m_separator = separator; }

    // Removes every row.
    void removeAll();
    // Adds the line as the new last row: cells beyond the columns are dropped, missing ones left empty.
    void addItem(const QString &line);
    // Adds the cells as the new last row, as addItem does with the parts of a line.
    void addCells(const QStringList &cells);
    // Adds the rows (each its cells) at the end in one go: for the thousands of lines of a file.
    void addRows(const QList<QStringList> &rows);
    int rows() const { return rowCount(); }

    // The current row (from 0), -1 when there is none.
    int bookmark() const { return currentRow(); }
    void setBookmark(int row);
    // The current column (from 0), -1 when there is none.
    int col() const { return currentColumn(); }
    void setCol(int column);
    void moveFirst();
    // The next row; past the last row there is no current row.
    void moveNext();

    // Cells of the current row; without a current row, or for a missing column, run-time error 9.
    QString cellText(int column) const;
    void setCellText(int column, const QString &text);

    // Clicks a cell as the user would: it becomes current and Click runs.
    void clickCell(int row, int column);
    void onClick(std::function<void()> handler) { m_click = std::move(handler); }

    // The columns share the grid's whole width: each gets what its caption needs and an equal part of
    // the rest. (Qt's stretched sections are all equally wide, which cuts the longer captions.)
    void setColumnsFillWidth(bool fill);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int requireCurrentRow(int column) const;
    // Every column at least as wide as its caption needs; columns that fill the width take it all.
    void keepCaptionsShown();

    QString m_separator = QStringLiteral("\t");
    std::function<void()> m_click;
    bool m_fillWidth = false;
    bool m_fittingColumns = false;
    bool m_columnFitPending = false;
};

// ---- Data-bound combo box ---------------------------------------------------------------------------

// A drop-down list of rows with several columns, as the original's data-bound combo box without a data
// source: the list shows every column under its caption, the box the first column of the chosen row or
// a text set in code. Rows are added as one line split at Tab. The user cannot type; a click on the box
// opens the list. CloseUp runs whenever the list closes.
class DataCombo : public ComboBox
{
    Q_OBJECT
public:
    explicit DataCombo(QWidget *parent = nullptr);

    void setColumnCaptions(const QStringList &captions);
    int columns() const;
    // Removes every row and the text.
    void removeAll();
    // Adds the line as the new last row: cells beyond the columns are dropped, missing ones left empty.
    void addRow(const QString &line);
    int rows() const { return count(); }
    // The chosen row (from 0), -1 when none.
    int row() const { return currentIndex(); }
    // A cell of the chosen row; without a chosen row, or for a missing column, run-time error 9.
    QString columnText(int column) const;
    // Chooses a row as the user would, by opening the list and picking it: CloseUp runs.
    void pick(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStandardItemModel *m_model;
};

// ---- Flexible grid -----------------------------------------------------------------------------------

// A grid of text cells without fixed rows or columns, as the original's flexible grid: a number of rows
// and columns, a current cell (row and column from 0) whose text and colours are read and written, column
// widths in twips, and Click and DblClick. The user does not edit cells. A click on a cell makes it
// current and runs Click when the button is released; a double-click runs Click once for its first press
// and DblClick once for its second, whatever events the platform sends for the second press and release.
// Cells are white with black text until coloured.
class FlexGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    int rows() const { return rowCount(); }
    // Rows and columns added are empty; the current cell moves into the grid when it falls outside.
    void setRows(int rows);
    int cols() const { return columnCount(); }
    void setCols(int cols);

    // The current cell; a row or column outside the grid is run-time error 30009 (row) or 30010
    // (column).
    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);

    // The text of the current cell (empty when the grid has no cells).
    QString text() const;
    void setText(const QString &text);
    // Any cell; outside the grid run-time error 381.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // Column widths in twips.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);

    // Colours of the current cell.
    QColor cellBackColor() const;
    void setCellBackColor(const QColor &color);
    QColor cellForeColor() const;
    void setCellForeColor(const QColor &color);

    // Empties every cell and gives it the default colours; the size stays.
    void clearCells();

    // A click on a cell, as the user would make it (tests).
    void clickCell(int row, int col);

    void onClick(std::function<void()> handler) { m_click = std::move(handler); }
    void onDblClick(std::function<void()> handler) { m_dblClick = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QTableWidgetItem *cell(int row, int col);
    const QTableWidgetItem *cell(int row, int col) const;
    // The colour of the current cell's brush (background or foreground); `plain` where it has none.
    QColor currentCellColor(QBrush (QTableWidgetItem::*brush)() const, const QColor &plain) const;
    void requireCell(int row, int col) const;
    void moveCurrent(int row, int col);
    void keepCurrentInside();

    int m_row = 0;
    int m_col = 0;
    // The cell of the press whose release makes a click; none after a double-click until the next press.
    QPoint m_pressed {-1, -1};
    std::function<void()> m_click;
    std::function<void()> m_dblClick;
};
