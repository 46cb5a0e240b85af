/*
 * Gives Qt widgets the behaviour of event-driven form controls: sizes in twips, key presses
 * offered to a handler as character codes, and members of lists, grids and button arrays reached
 * by checked index. What the user does arrives through Qt signals and events and reaches the
 * stored handler inside runUserEvent(), which shows a RuntimeError in a message box. Setters that
 * have a handler to run call it directly, so its errors reach their caller. As Qt signals many
 * changes made by code too, flags such as m_inCode or blocked signals are held during them to keep
 * a handler from running twice.
 */
#include "platform/windows/Controls.h"

#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/RuntimeError.h"
#include "platform/windows/TwipsLayout.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTableView>
#include <algorithm>

// Drops each "&" that marks a shortcut and keeps the character after it, so "&Datei" gives "Datei"
// and "A && B" gives "A & B". A lone "&" at the very end has nothing to mark and is kept.
QString shownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Inside a parent that has a TwipsLayout the position is handed to that layout; otherwise the
// widget gets its pixel geometry at once. A window is never given to its parent's layout, even
// when it has a parent.
void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    const QRect design(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    QWidget *parent = widget->parentWidget();
    TwipsLayout *layout = parent && !widget->isWindow() ? TwipsLayout::of(parent) : nullptr;
    if (layout) {
        layout->place(widget, design);
    } else {
        setDesignSize(widget, design.size());
        widget->setGeometry(design);
    }
}

// The design size is recorded in both cases, but with a TwipsLayout the size the widget really
// takes is the layout's neededSize(). A fixed widget cannot be resized by the user; otherwise the
// size is the starting size and the lower limit.
void setTwipsSize(QWidget *widget, int width, int height, bool fixed)
{
    const QSize design(twipsToPixels(width), twipsToPixels(height));
    setDesignSize(widget, design);
    TwipsLayout *layout = TwipsLayout::of(widget);
    const QSize size = layout ? layout->neededSize() : design;
    // The layout's constraint has to agree with the choice below, because Qt applies it again
    // whenever the layout is activated.
    if (layout)
        layout->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
    if (fixed) {
        widget->setFixedSize(size);
    } else {
        widget->setMinimumSize(size);
        widget->resize(size);
    }
}

// Widens the column when the text needs more room and never narrows it, so calling it for cell
// after cell ends at the widest text.
void fitColumnToText(QTableWidget &grid, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    // The cell's text margins on both sides and the grid line.
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    const int need = QFontMetrics(grid.font()).horizontalAdvance(text) + margins;
    if (grid.columnWidth(column) < need)
        grid.setColumnWidth(column, need);
}

// ---- Error handling of user events ---------------------------------------------------------------

namespace {

void reportEventError(const RuntimeError &error, const QString &)
{
    MsgBox(QStringLiteral("Laufzeitfehler '%1':\n\n%2").arg(error.number()).arg(error.description()),
           vbCritical);
}

[[noreturn]] void raiseMissingArrayElement()
{
    raiseError(340, QStringLiteral("Steuerelementfeld-Element existiert nicht"));
}

} // namespace

// The boundary between handlers and Qt: exceptions must not travel through Qt's signal and event
// code, so a RuntimeError ends here as a message and the program goes on. Other exception types
// are not caught.
void runUserEvent(const QString &handler, const std::function<void()> &action)
{
    try {
        action();
    } catch (const RuntimeError &e) {
        reportEventError(e, handler);
    }
}

// ---- Key filters ---------------------------------------------------------------------------------

void filterKeyAscii(std::int16_t &KeyAscii, KeySet set)
{
    const QString digitsAndSeparators = QStringLiteral("0123456789.,");
    // Through the unsigned type first, so that the 16 bits become the character unchanged.
    const QChar ch(static_cast<char16_t>(static_cast<std::uint16_t>(KeyAscii)));
    bool allowed = false;
    switch (set) {
    case KeySet::Numeric:
        // Backspace arrives as code 8 and is no character of the set, so it needs its own test. A
        // code that fails becomes 0, which tells KeyPressFilter to swallow the key; Return (13)
        // and Escape (27) fail here as well.
        allowed = KeyAscii == 8 || (KeyAscii != 0 && digitsAndSeparators.contains(ch));
        break;
    case KeySet::NumericNoBackspace:
        allowed = KeyAscii != 0 && digitsAndSeparators.contains(ch);
        break;
    case KeySet::None:
        allowed = false;
        break;
    }
    if (!allowed)
        KeyAscii = 0;
}

namespace {

// The character code the original's key-press event would report, or -1 for keys it does not report.
int keyAsciiOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    // With -1 these keys bypass the handler and reach the widget as usual, as do keys without text
    // further down, such as the arrows.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return -1;
    // Codes above 0x7fff would turn negative in the handler's 16-bit KeyAscii, and 0x7f is the
    // delete character; both count as keys that are not reported.
    const char16_t ch = text.at(0).unicode();
    if (ch == 0x7f || ch > 0x7fff)
        return -1;
    return ch;
}

// The text box of a widget whose key presses are filtered: the widget itself, or the edit field of an
// editable combo box; nullptr for other widgets.
QLineEdit *editorOf(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

// Stands before a widget and offers each typed, pasted or dropped character to the handler, which
// may keep it, replace it or drop it by setting KeyAscii to 0. The widget owns the filter as its
// child. For a widget with no text box only key presses are filtered.
class KeyPressFilter final : public QObject
{
public:
    KeyPressFilter(QWidget *widget, KeyPressHandler handler)
        : QObject(widget)
        , m_handler(std::move(handler))
        , m_editor(editorOf(widget))
    {
        // setKeyPressHandler() finds the filter by this name. The class declares no meta-object of
        // its own, so the name is all that tells it from other child objects.
        setObjectName(QStringLiteral("keyPressFilter"));
        widget->installEventFilter(this);
        // A combo box hands typed keys on to its edit field; pasting with the mouse and dropping reach
        // the edit field directly.
        if (m_editor && m_editor != widget)
            m_editor->installEventFilter(this);
    }

    void setHandler(KeyPressHandler handler) { m_handler = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While a replacement is being delivered its own key event passes unfiltered; otherwise it
        // would go to the handler again, and one that always replaces would never end.
        if (m_replacing || !m_handler)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(watched, static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu:
            // Only events of the text box itself count; in a combo box the filter also watches the
            // outer widget, whose menu, mouse and drop events are left alone.
            return m_editor && watched == m_editor && contextMenu(static_cast<QContextMenuEvent *>(event));
        case QEvent::MouseButtonRelease:
            return m_editor && watched == m_editor && middleButtonPaste(static_cast<QMouseEvent *>(event));
        case QEvent::Drop:
            return m_editor && watched == m_editor && drop(static_cast<QDropEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool keyPress(QObject *watched, QKeyEvent *keyEvent)
    {
        // Pasting by key is taken over so that the clipboard text meets the handler character by
        // character. The key is swallowed even in a read-only box, where nothing is inserted.
        if (m_editor && keyEvent->matches(QKeySequence::Paste)) {
            if (!m_editor->isReadOnly())
                insertFiltered(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        // Selecting all and copying type no character (their keys report control codes, which a filter
        // would drop): the box does what every box does.
        if (m_editor && (keyEvent->matches(QKeySequence::SelectAll) || keyEvent->matches(QKeySequence::Copy)))
            return false;
        const int code = keyAsciiOf(keyEvent);
        if (code < 0)
            return false;
        std::int16_t KeyAscii = 0;
        // A handler that failed has already shown its error, and the key is then dropped as if it
        // had set KeyAscii to 0.
        if (!runHandler(code, KeyAscii) || KeyAscii == 0)
            return true;
        if (KeyAscii != code) {
            // The handler replaced the character: deliver the replacement instead.
            const QChar replacement(static_cast<char16_t>(static_cast<std::uint16_t>(KeyAscii)));
            // The event carries no key, only the text, which is what a text box inserts: a handler
            // that turns "," (44) into "." (46) makes the box receive ".". The modifiers stay
            // those of the real key.
            QKeyEvent substitute(QEvent::KeyPress, 0, keyEvent->modifiers(), QString(replacement));
            m_replacing = true;
            // sendEvent() returns only after delivery, so the flag covers exactly this one event.
            QCoreApplication::sendEvent(watched, &substitute);
            m_replacing = false;
            return true;
        }
        return false;
    }

    bool contextMenu(QContextMenuEvent *event)
    {
        // The standard menu, with its paste entry leading through the handler.
        QMenu *menu = m_editor->createStandardContextMenu();
        // popup() returns at once while the menu is still open, so the menu has to delete itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction *paste = pasteEntry(menu)) {
            // Cuts the entry's link to the box's own paste(), which would otherwise insert the
            // unfiltered text in addition to the filtered one.
            QObject::disconnect(paste, nullptr, m_editor, nullptr);
            QPointer<QLineEdit> editor = m_editor;
            connect(paste, &QAction::triggered, this, [this, editor] {
                if (editor)
                    insertFiltered(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            });
        }
        menu->popup(event->globalPos());
        return true;
    }

    // The paste entry of a text box's standard menu, found by its caption as the text box writes it.
    static QAction *pasteEntry(QMenu *menu)
    {
        // The translated caption is compared, as the menu was built from the same translation.
        // Anything after a tab in the action's text is the shortcut and is cut off first.
        const QString caption = QLineEdit::tr("&Paste");
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->text().section(u'\t', 0, 0) == caption)
                return action;
        return nullptr;
    }

    bool middleButtonPaste(QMouseEvent *event)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Only systems with a separate mouse selection, such as X11, paste with the middle button;
        // elsewhere, and in a read-only box, the event goes on to the box.
        if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection() || m_editor->isReadOnly())
            return false;
        // The selection is removed before the cursor moves, because insert() would otherwise
        // replace the selected text instead of inserting where the mouse points.
        m_editor->deselect();
        m_editor->setCursorPosition(m_editor->cursorPositionAt(event->position().toPoint()));
        insertFiltered(clipboard->text(QClipboard::Selection));
        return true;
    }

    bool drop(QDropEvent *event)
    {
        if (m_editor->isReadOnly() || !event->mimeData()->hasText())
            return false;
        m_editor->deselect();
        m_editor->setCursorPosition(m_editor->cursorPositionAt(event->position().toPoint()));
        // The text is inserted here and the event reported as handled, so the box's own drop code
        // never adds the unfiltered text.
        insertFiltered(event->mimeData()->text());
        // Copied, never moved: the source keeps its text whatever the filter took.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }

    // Runs the handler on one character; false when it failed (the error has been reported).
    bool runHandler(int code, std::int16_t &KeyAscii)
    {
        KeyAscii = static_cast<std::int16_t>(code);
        bool failed = false;
        runUserEvent(QStringLiteral("KeyPress"), [&] {
            // Notes the failure and throws on, so that runUserEvent() outside still gets the error
            // to show; the flag is the only way this function learns of it.
            try {
                m_handler(KeyAscii);
            } catch (...) {
                failed = true;
                throw;
            }
        });
        return !failed;
    }

    // Inserts at the cursor the characters of the text that the handler keeps, as if typed one by one.
    void insertFiltered(const QString &text)
    {
        // A guarded pointer, because the handler runs foreign code and may show a message or
        // delete the box before the loop ends.
        QPointer<QLineEdit> editor = m_editor;
        // Collected first and inserted in one go: pasting "1a,5" under KeySet::Numeric keeps
        // "1,5", and the box changes once instead of three times.
        QString kept;
        for (const QChar ch : text) {
            const char16_t code = ch.unicode();
            // Characters the handler cannot see as a key code are not inserted.
            if (code == 0 || code == 0x7f || code > 0x7fff)
                continue;
            std::int16_t KeyAscii = 0;
            // One failing character abandons the whole text: nothing is inserted, and the user
            // sees a single error instead of one for each character.
            if (!runHandler(code, KeyAscii))
                return;
            if (KeyAscii != 0)
                kept += QChar(static_cast<char16_t>(static_cast<std::uint16_t>(KeyAscii)));
        }
        // insert() replaces a selection, as typing would. With nothing kept it is not called, so
        // the selected text survives a paste that was filtered away entirely.
        if (editor && !kept.isEmpty())
            editor->insert(kept);
    }

    KeyPressHandler m_handler;
    QPointer<QLineEdit> m_editor;
    bool m_replacing = false;
};

} // namespace

// A widget has at most one filter: a second call exchanges the handler of the existing one, since
// two filters would each pass judgement on the same key. A new filter belongs to the widget and is
// deleted with it.
void setKeyPressHandler(QWidget *widget, KeyPressHandler handler)
{
    if (auto *existing
        = widget->findChild<KeyPressFilter *>(QStringLiteral("keyPressFilter"), Qt::FindDirectChildrenOnly)) {
        existing->setHandler(std::move(handler));
        return;
    }
    new KeyPressFilter(widget, std::move(handler));
}

// Takes the place of any handler set earlier with setKeyPressHandler(), and is itself replaced by
// a later one.
void setKeyFilter(QWidget *widget, KeySet set)
{
    setKeyPressHandler(widget, [set](std::int16_t &KeyAscii) { filterKeyAscii(KeyAscii, set); });
}

// True when typedNumberFault() finds nothing to object to. Otherwise the fault is shown and the
// focus returns to the box, so a caller should stop what it was doing on false.
bool numberBoxAccepted(QLineEdit *box)
{
    const QString fault = typedNumberFault(box->text());
    if (fault.isEmpty())
        return true;
    MsgBox(fault, vbOKOnly | vbExclamation);
    box->setFocus();
    return false;
}

// ---- Option arrays -------------------------------------------------------------------------------

OptionArray::OptionArray(QObject *parent, int firstIndex)
    : QObject(parent)
    , m_first(firstIndex)
{ }

// Indexes follow the order of the calls, starting at the array's first index, so the buttons must
// be added in index order. The returned index is also the one the click handler receives.
std::int16_t OptionArray::add(QAbstractButton *button)
{
    m_buttons.push_back(button);
    const int index = uBound();
    button->setCheckable(true);
    // The array keeps the choice exclusive itself. Qt's own exclusiveness works by parent widget
    // and would not let code switch off the selected button, which setValue(index, false) does.
    button->setAutoExclusive(false);
    button->setChecked(false);
    // clicked, unlike toggled, is not emitted by setChecked(), so changes made by the array itself
    // never come back as clicks.
    connect(button, &QAbstractButton::clicked, this,
            [this, index](bool checked) { userClicked(index, checked); });
    return static_cast<std::int16_t>(index);
}

QAbstractButton *OptionArray::member(int index) const
{
    if (index < lBound() || index > uBound())
        raiseMissingArrayElement();
    return m_buttons[index - m_first];
}

bool OptionArray::value(int index) const
{
    return member(index)->isChecked();
}

// Changes the mark without running the click handler; the callers decide whether there was a
// click.
void OptionArray::check(int index, bool selected)
{
    QAbstractButton *button = member(index);
    if (button->isChecked() != selected)
        button->setChecked(selected);
}

// Selecting a member switches off the others and runs the click handler, even though no mouse was
// involved. Deselecting, or selecting what is already selected, runs nothing, so a handler may set
// its own index without calling itself endlessly.
void OptionArray::setValue(int index, bool selected)
{
    QAbstractButton *button = member(index);
    if (!selected) {
        check(index, false);
        return;
    }
    if (button->isChecked())
        return;
    for (int i = lBound(); i <= uBound(); ++i)
        if (i != index)
            check(i, false);
    check(index, true);
    if (m_click)
        m_click(static_cast<std::int16_t>(index));
}

// Returns one less than the first index when no member is selected: -1 for an array from 0, but 0
// for an array from 1.
std::int16_t OptionArray::selectedIndex() const
{
    for (int i = lBound(); i <= uBound(); ++i)
        if (m_buttons[i - m_first]->isChecked())
            return static_cast<std::int16_t>(i);
    return static_cast<std::int16_t>(lBound() - 1);
}

void OptionArray::setEnabled(int index, bool enabled)
{
    member(index)->setEnabled(enabled);
}

bool OptionArray::isEnabled(int index) const
{
    return member(index)->isEnabled();
}

// Qt has already toggled the button when this runs, so an unchecked state means that the selected
// member was clicked.
void OptionArray::userClicked(int index, bool checked)
{
    if (!checked) {
        // A click on the selected member keeps it selected and reports nothing.
        check(index, true);
        return;
    }
    for (int i = lBound(); i <= uBound(); ++i)
        if (i != index)
            check(i, false);
    if (m_click)
        runUserEvent(objectName() + QStringLiteral("_Click"),
                     [&] { m_click(static_cast<std::int16_t>(index)); });
}

WrappingPushButton::WrappingPushButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{ }

// QPushButton draws its caption on a single line. Here the style draws the button with an empty
// caption, and the text is then painted over it, wrapped and centred, inside the area the style
// reserves for contents.
void WrappingPushButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Where the style does not underline shortcuts at the moment, the "&" is still removed from
    // the text but no line is drawn.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    painter.drawItemText(area, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

PushOptionButton::PushOptionButton(const QString &caption, QWidget *parent)
    : WrappingPushButton(caption, parent)
{ }

// ---- Check box -----------------------------------------------------------------------------------

CheckBox::CheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_click)
            runUserEvent(objectName() + QStringLiteral("_Click"), m_click);
    });
}

// Maps Qt's state to the class's own constants; setValue() relies on Unchecked being the lowest
// and Grayed the highest of them.
std::int16_t CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grayed;
    default:
        return Unchecked;
    }
}

// Runs the click handler when the value really changes, as if the user had clicked; setting the
// present value does nothing.
void CheckBox::setValue(int value)
{
    if (value < Unchecked || value > Grayed)
        raiseError(380, QStringLiteral("Unzulässiger Eigenschaftswert"));
    if (value == this->value())
        return;
    setCheckState(value == Checked ? Qt::Checked : value == Grayed ? Qt::PartiallyChecked : Qt::Unchecked);
    if (m_click)
        m_click();
}

// A click never leads to grey: unchecked and grey both become checked, and checked becomes
// unchecked. Only setValue() can set grey, after which Qt's own version would step through all
// three states.
void CheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// ---- Frame --------------------------------------------------------------------------------------

Frame::Frame(const QString &caption, const QFont &captionFont, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_contentFont(parent ? parent->font() : QApplication::font())
{
    // Mark every attribute as set, so that the content font does not inherit the caption's.
    m_contentFont.setFamilies(m_contentFont.families().isEmpty() ? QStringList(m_contentFont.family())
                                                                 : m_contentFont.families());
    // A font is sized either in points or in pixels, and the measure not used reads as -1; only
    // the valid one may be written back.
    if (m_contentFont.pointSizeF() > 0)
        m_contentFont.setPointSizeF(m_contentFont.pointSizeF());
    else
        m_contentFont.setPixelSize(m_contentFont.pixelSize());
    m_contentFont.setWeight(m_contentFont.weight());
    m_contentFont.setItalic(m_contentFont.italic());
    m_contentFont.setUnderline(m_contentFont.underline());
    // Qt passes a group box's font on to the controls inside it. The caption's font would spread
    // that way, which is why event() gives each control the content font.
    setFont(captionFont);
}

bool Frame::event(QEvent *event)
{
    // Handed on as each control is added, before it holds controls of its own: handed on later (at its
    // polish), the font would reach every control inside it once more.
    if (event->type() == QEvent::ChildAdded) {
        auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
        // A control whose font was already set explicitly keeps it.
        if (child && !child->testAttribute(Qt::WA_SetFont))
            child->setFont(m_contentFont);
    }
    return QGroupBox::event(event);
}

// ---- Text box ------------------------------------------------------------------------------------

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
{
    // textChanged reports changes from code too; those made through setText() are muted here
    // because setText() calls the handler itself.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_settingInCode || !m_change)
            return;
        runUserEvent(objectName() + QStringLiteral("_Change"), m_change);
    });
}

// Hides QLineEdit::setText(), which is not virtual: a call through a QLineEdit pointer misses this
// version, and its change is then handled like one made by the user.
void TextBox::setText(const QString &text)
{
    if (text == QLineEdit::text())
        return;
    m_settingInCode = true;
    QLineEdit::setText(text);
    m_settingInCode = false;
    if (m_change)
        m_change();
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A click needs the left button to be released over the box; dragging out of it before letting
    // go is none.
    if (m_click && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        runUserEvent(objectName() + QStringLiteral("_Click"), m_click);
}

// ---- Combo box -----------------------------------------------------------------------------------

ComboBox::ComboBox(QWidget *parent, bool editable)
    : QComboBox(parent)
{
    // Made editable as if sized already: its owner places it right after, and the size it would first take
    // by itself (measured in its font) is thrown away. A combo box never placed is still sized when shown.
    setAttribute(Qt::WA_Resized);
    setEditable(editable);
    setAttribute(Qt::WA_Resized, false);
    // Pressing Return in the edit field would otherwise add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    if (editable) {
        // Qt's completer would fill in the rest of a matching entry while the user types, changing
        // text the user did not enter.
        setCompleter(nullptr);
        // textEdited is emitted for the user's edits but not when code sets the text, unlike
        // textChanged.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!m_inCode && m_change)
                runUserEvent(objectName() + QStringLiteral("_Change"), m_change);
        });
    }
    // activated comes only from a choice by the user, and also when the entry chosen is the one
    // already shown.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_inCode && m_click)
            runUserEvent(objectName() + QStringLiteral("_Click"), m_click);
    });
}

QString ComboBox::text() const
{
    return currentText();
}

// Sets the text and runs the change handler, not the click handler. In a box that is not editable
// only a list entry can be shown: a text not found there gives index -1 and an empty box, matched
// with regard to case.
void ComboBox::setText(const QString &text)
{
    if (text == this->text())
        return;
    m_inCode = true;
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_inCode = false;
    if (m_change)
        m_change();
}

void ComboBox::addItem(const QString &text)
{
    // Adding to the list leaves the text alone, as the original's list does.
    m_inCode = true;
    const QString kept = this->text();
    const int keptIndex = currentIndex();
    QComboBox::addItem(text);
    // Qt makes the first entry added to an empty list the current one and shows its text. The old
    // index of -1 is therefore restored, and in an editable box the typed text is put back last,
    // since changing the index overwrites it.
    if (isEditable()) {
        if (keptIndex < 0)
            setCurrentIndex(-1);
        setEditText(kept);
    } else if (keptIndex < 0) {
        setCurrentIndex(-1);
    }
    m_inCode = false;
}

// Empties the list and also the edit field, without running a handler.
void ComboBox::clearList()
{
    m_inCode = true;
    clear();
    if (isEditable())
        clearEditText();
    m_inCode = false;
}

QString ComboBox::list(int index) const
{
    if (index < 0 || index >= count())
        raiseError(381, QStringLiteral("Index des Eigenschaftenfeldes ungültig"));
    return itemText(index);
}

// The text of an editable box may differ from its current entry, so the index counts only while
// both agree. Otherwise the first entry with exactly this text is returned, or -1. Among
// duplicates the entry really chosen wins.
int ComboBox::listIndex() const
{
    const int current = currentIndex();
    if (current >= 0 && itemText(current) == text())
        return current;
    return findText(text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// -1 clears the choice and the text without a click. Any other index runs the click handler, even
// when it was current before.
void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        raiseError(380, QStringLiteral("Unzulässiger Eigenschaftswert"));
    m_inCode = true;
    setCurrentIndex(index);
    if (index < 0 && isEditable())
        clearEditText();
    m_inCode = false;
    if (index >= 0 && m_click)
        m_click();
}

void ComboBox::onKeyPress(KeyPressHandler handler)
{
    setKeyPressHandler(this, std::move(handler));
}

// Qt calls this for a cancelled list as well as for a pick, so the handler cannot conclude from it
// that something was chosen.
void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The pick that closed the list is applied after this returns: report the closing afterwards.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_closeUp)
                runUserEvent(objectName() + QStringLiteral("_CloseUp"), m_closeUp);
        },
        Qt::QueuedConnection);
}

// ---- Checked list --------------------------------------------------------------------------------

namespace {
// Each entry stores under this role the tick that was last reported. itemChanged also fires for
// other changes to an entry, and comparing the stored tick with the visible one finds the real
// tick changes.
constexpr int tickRole = Qt::UserRole + 1;
}

CheckedListBox::CheckedListBox(QWidget *parent)
    : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { itemChangedByUser(item); });
}

QListWidgetItem *CheckedListBox::entry(int index) const
{
    if (index < 0 || index >= count())
        raiseError(381, QStringLiteral("Index des Eigenschaftenfeldes ungültig"));
    return item(index);
}

void CheckedListBox::addItem(const QString &text)
{
    m_inCode = true;
    auto *newItem = new QListWidgetItem(text);
    newItem->setFlags(newItem->flags() | Qt::ItemIsUserCheckable);
    // Mark and stored tick must start out equal, otherwise the first later change to the entry
    // would be reported as a tick.
    newItem->setCheckState(Qt::Unchecked);
    newItem->setData(tickRole, false);
    QListWidget::addItem(newItem);
    m_inCode = false;
}

void CheckedListBox::removeItem(int index)
{
    m_inCode = true;
    // takeItem() removes the entry and passes its ownership to the caller, so it has to be deleted
    // here.
    delete takeItem(row(entry(index)));
    m_inCode = false;
}

void CheckedListBox::clearList()
{
    m_inCode = true;
    clear();
    m_inCode = false;
}

QString CheckedListBox::list(int index) const
{
    return entry(index)->text();
}

bool CheckedListBox::selected(int index) const
{
    return entry(index)->checkState() == Qt::Checked;
}

// Runs the handler only when the tick changes. Mark and stored tick are set together under
// m_inCode, because each of the two changes emits itemChanged.
void CheckedListBox::setSelected(int index, bool ticked)
{
    QListWidgetItem *target = entry(index);
    if (target->data(tickRole).toBool() == ticked)
        return;
    m_inCode = true;
    target->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    target->setData(tickRole, ticked);
    m_inCode = false;
    if (m_itemCheck)
        m_itemCheck(static_cast<std::int16_t>(index));
}

void CheckedListBox::itemChangedByUser(QListWidgetItem *changed)
{
    if (m_inCode)
        return;
    const bool ticked = changed->checkState() == Qt::Checked;
    if (changed->data(tickRole).toBool() == ticked)
        return;
    // Storing the new tick emits itemChanged again; the flag ends that nested call at the top of
    // this function.
    m_inCode = true;
    changed->setData(tickRole, ticked);
    m_inCode = false;
    // Read before the handler runs, because the handler may remove the entry.
    const auto index = static_cast<std::int16_t>(row(changed));
    if (m_itemCheck)
        runUserEvent(objectName() + QStringLiteral("_ItemCheck"), [&] { m_itemCheck(index); });
}

// ---- Menu arrays ---------------------------------------------------------------------------------

MenuArray::MenuArray(QObject *parent)
    : QObject(parent)
{ }

// Counts from 1, and a separator (caption "-") takes an index as well: after an entry, a separator
// and another entry the second entry is 3. A separator is not connected and so never reports a
// click.
std::int16_t MenuArray::add(QMenu *menu, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    m_actions.push_back(action);
    const int index = count();
    if (caption == QLatin1String("-")) {
        action->setSeparator(true);
    } else {
        connect(action, &QAction::triggered, this, [this, index] {
            if (m_click)
                runUserEvent(objectName() + QStringLiteral("_Click"),
                             [&] { m_click(static_cast<std::int16_t>(index)); });
        });
    }
    return static_cast<std::int16_t>(index);
}

QAction *MenuArray::member(int index) const
{
    if (index < 1 || index > count())
        raiseMissingArrayElement();
    return m_actions[index - 1];
}

void MenuArray::setEnabled(int index, bool enabled)
{
    member(index)->setEnabled(enabled);
}

bool MenuArray::isEnabled(int index) const
{
    return member(index)->isEnabled();
}

// ---- Tool bar ------------------------------------------------------------------------------------

ToolBar::ToolBar(const QString &title, QWidget *parent)
    : QToolBar(title, parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Returns the position, counted from 1. The key is kept as the action's data, where key() and
// position() read it, and the click handler is told the key rather than the position.
int ToolBar::addButton(const QString &key, const QIcon &icon, const QString &toolTip)
{
    QAction *action = addAction(icon, toolTip);
    action->setToolTip(toolTip);
    action->setData(key);
    action->setObjectName(key);
    m_buttons.push_back(action);
    connect(action, &QAction::triggered, this, [this, key] {
        if (m_buttonClick)
            runUserEvent(QStringLiteral("Toolbar_ButtonClick"), [&] { m_buttonClick(key); });
    });
    return buttonCount();
}

int ToolBar::addSeparatorButton()
{
    // A separator takes up a position, so the buttons after it count on from there.
    m_buttons.push_back(addSeparator());
    return buttonCount();
}

QAction *ToolBar::button(int position) const
{
    if (position < 1 || position > buttonCount())
        raiseError(35600, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return m_buttons[position - 1];
}

QString ToolBar::key(int position) const
{
    return button(position)->data().toString();
}

bool ToolBar::isSeparator(int position) const
{
    return button(position)->isSeparator();
}

// Returns 0, which is no valid position, when the key is unknown. Separators are left out, because
// their missing data reads as an empty text and would match an empty key.
int ToolBar::position(const QString &key) const
{
    for (int i = 0; i < buttonCount(); ++i)
        if (!m_buttons[i]->isSeparator() && m_buttons[i]->data().toString() == key)
            return i + 1;
    return 0;
}

void ToolBar::setButtonEnabled(int position, bool enabled)
{
    button(position)->setEnabled(enabled);
}

bool ToolBar::buttonEnabled(int position) const
{
    return button(position)->isEnabled();
}

// Goes the same way as a click by the user: a disabled button does nothing, and an error in the
// handler is shown in a message instead of reaching the caller.
void ToolBar::click(int position)
{
    QAction *action = button(position);
    if (!action->isSeparator())
        action->trigger();
}

// ---- Folder and file lists ------------------------------------------------------------------------

namespace {

[[noreturn]] void raisePathNotFound(const QString &path)
{
    raiseError(76, QStringLiteral("Pfad nicht gefunden: %1").arg(path));
}

// Gives the absolute path without "." and ".." parts or a closing slash, so that two spellings of
// one folder, such as "/a/b/../c/" and "/a/c", compare equal. An empty path raises error 76.
QString existingFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        raisePathNotFound(path);
    return QDir::cleanPath(info.absoluteFilePath());
}

const QString parentEntry = QStringLiteral("..");

} // namespace

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    addItem(QStringLiteral("/"));
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home != QLatin1String("/"))
        addItem(home);
    // The fixed places come first, one or two depending on whether the home folder is the root.
    // Whatever stands behind them was added by showFolder().
    m_places = count();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (m_inCode || !m_change)
            return;
        runUserEvent(objectName() + QStringLiteral("_Change"), m_change);
    });
}

QString DriveList::driveOf(const QString &path)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The slash is added before comparing so that only whole folder names match: with "/home/a" as
    // home, "/home/ab/c" belongs to "/".
    if (home != QLatin1String("/") && (clean == home || clean.startsWith(home + u'/')))
        return home;
    return QStringLiteral("/");
}

// Selects the place the path belongs to, not the path itself, and runs the change handler only
// when the selection moves.
void DriveList::setDrive(const QString &path)
{
    const int index = findText(driveOf(path));
    if (index < 0 || index == currentIndex())
        return;
    m_inCode = true;
    setCurrentIndex(index);
    m_inCode = false;
    if (m_change)
        m_change();
}

// Shows a folder that need not be one of the fixed places, as one extra entry at the end that
// replaces the extra entry of the call before. No handler runs.
void DriveList::showFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_inCode = true;
    while (count() > m_places)
        removeItem(count() - 1);
    int index = findText(folder);
    if (index < 0) {
        addItem(folder);
        index = count() - 1;
    }
    setCurrentIndex(index);
    m_inCode = false;
}

FolderList::FolderList(QWidget *parent)
    : QListWidget(parent)
{
    // enter() leads to setPath(), which raises error 76 for a folder that has vanished and calls
    // m_change directly; wrapping the whole call reports errors from either.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        runUserEvent(objectName() + QStringLiteral("_Change"), [&] { enter(row(item)); });
    });
}

// The path is checked before anything changes, so after an error the list still shows the old
// folder. The same path reads the folder anew but does not run the change handler.
void FolderList::setPath(const QString &path)
{
    const QString folder = existingFolder(path);
    const bool changed = folder != m_path;
    m_path = folder;
    refresh();
    if (changed && m_change)
        m_change();
}

void FolderList::refresh()
{
    clear();
    if (m_path.isEmpty())
        return;
    QDir dir(m_path);
    // The root folder has no parent, so it gets no ".." entry.
    if (!dir.isRoot())
        addItem(parentEntry);
    for (const QString &name :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        addItem(name);
    setToolTip(QDir::toNativeSeparators(m_path));
}

// Names the folder the highlighted entry would lead to, without entering it; with nothing
// highlighted it is the open folder itself.
QString FolderList::highlightedPath() const
{
    const QListWidgetItem *entry = currentItem();
    if (!entry || !entry->isSelected())
        return m_path;
    if (entry->text() == parentEntry)
        return QFileInfo(m_path).dir().absolutePath();
    return QDir(m_path).filePath(entry->text());
}

void FolderList::enter(int entryRow)
{
    if (entryRow < 0 || entryRow >= count())
        return;
    // A copy of the text, as setPath() clears the list and deletes the entry it came from.
    const QString name = item(entryRow)->text();
    QDir dir(m_path);
    setPath(name == parentEntry ? QFileInfo(m_path).dir().absolutePath() : dir.filePath(name));
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        runUserEvent(objectName() + QStringLiteral("_Change"), [&] { enter(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

void showFolderPath(QLabel &label, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Cut off at the left, so the end of the path with the innermost folder stays readable; the
    // tool tip holds all of it. The cut is made for the label's present width and is not renewed
    // when the label is resized.
    label.setText(label.fontMetrics().elidedText(shown, Qt::ElideLeft, label.width()));
    label.setToolTip(shown);
}

FileList::FileList(QWidget *parent)
    : QListWidget(parent)
{
    // Fires for every move of the current row, by mouse, by arrow keys or by code; m_inCode
    // filters out the moves made by code.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (m_inCode || !m_click)
            return;
        runUserEvent(objectName() + QStringLiteral("_Click"), m_click);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_dblClick)
            runUserEvent(objectName() + QStringLiteral("_DblClick"), m_dblClick);
    });
}

void FileList::setPath(const QString &path)
{
    m_path = existingFolder(path);
    refresh();
}

void FileList::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    refresh();
}

// Clearing and filling move the current row, which must not look like clicks. Afterwards no file
// is current, so a choice made before does not survive a new path or pattern.
void FileList::refresh()
{
    m_inCode = true;
    clear();
    if (!m_path.isEmpty()) {
        QDir dir(m_path);
        // "*.*" matches every file, with or without an extension, as it does on the original platform.
        QStringList filters = m_pattern.split(u';', Qt::SkipEmptyParts);
        for (QString &filter : filters)
            if (filter.trimmed() == QLatin1String("*.*"))
                filter = QStringLiteral("*");
        // With no filter left, as after an empty pattern, QDir lists all files.
        dir.setNameFilters(filters);
        for (const QString &name :
             dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
            addItem(name);
    }
    setCurrentRow(-1);
    m_inCode = false;
}

void FileList::setMultiSelect(bool multiSelect)
{
    setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

QListWidgetItem *FileList::entry(int index) const
{
    if (index < 0 || index >= count())
        raiseError(381, QStringLiteral("Index des Eigenschaftenfeldes ungültig"));
    return item(index);
}

QString FileList::list(int index) const
{
    return entry(index)->text();
}

bool FileList::selected(int index) const
{
    return entry(index)->isSelected();
}

// Changes the selection without running a handler, unlike setListIndex().
void FileList::setSelected(int index, bool isSelected)
{
    QListWidgetItem *target = entry(index);
    m_inCode = true;
    target->setSelected(isSelected);
    m_inCode = false;
}

// Runs the click handler after a change of row, also for -1, which ComboBox::setListIndex() does
// not. Setting the present row does nothing.
void FileList::setListIndex(int index)
{
    if (index < -1 || index >= count())
        raiseError(380, QStringLiteral("Unzulässiger Eigenschaftswert"));
    if (index == currentRow())
        return;
    m_inCode = true;
    setCurrentRow(index);
    if (index >= 0 && selectionMode() == QAbstractItemView::SingleSelection)
        item(index)->setSelected(true);
    m_inCode = false;
    if (m_click)
        m_click();
}

// A file can be current without being selected, for example after being deselected in a multiple
// selection; the name is then empty.
QString FileList::fileName() const
{
    const QListWidgetItem *current = currentItem();
    return current && current->isSelected() ? current->text() : QString();
}

// ---- Grid ----------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    connect(this, &QTableWidget::cellClicked, this, [this] {
        if (m_click)
            runUserEvent(objectName() + QStringLiteral("_Click"), m_click);
    });
    // A window may size the columns narrower than their captions need; they widen again once the
    // events are handled (one pass for any number of changes).
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Two reasons to ignore the signal: keepCaptionsShown() is setting the widths itself, or a
        // pass is already queued and will cover this change too.
        if (m_fittingColumns || m_columnFitPending)
            return;
        m_columnFitPending = true;
        QMetaObject::invokeMethod(
            this, [this] { keepCaptionsShown(); }, Qt::QueuedConnection);
    });
}

void DataGrid::setColumnCaptions(const QStringList &captions)
{
    setColumnCount(static_cast<int>(captions.size()));
    setHorizontalHeaderLabels(captions);
    keepCaptionsShown();
}

void DataGrid::setColumnsFillWidth(bool fill)
{
    m_fillWidth = fill;
    // The grid sets the widths itself; the user does not drag them.
    horizontalHeader()->setSectionResizeMode(fill ? QHeaderView::Fixed : QHeaderView::Interactive);
    keepCaptionsShown();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    if (m_fillWidth)
        keepCaptionsShown();
}

// Sets each visible column to at least the width of its caption. When the columns fill the grid,
// each gets its caption's width plus an equal share of the rest: captions needing 60, 80 and 100
// in a view 250 wide leave 10, so the columns become 64, 83 and 103.
void DataGrid::keepCaptionsShown()
{
    m_columnFitPending = false;
    const QHeaderView *header = horizontalHeader();
    QList<int> widths(columnCount(), 0);
    QList<int> shown;
    int needed = 0;
    for (int column = 0; column < columnCount(); ++column) {
        // Sections that Qt sizes itself would only be set back, and ask for the same again.
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(column);
        if (isColumnHidden(column) || mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents)
            continue;
        const int need = header->sectionSizeHint(column);
        widths[column] = m_fillWidth ? need : std::max(columnWidth(column), need);
        needed += need;
        shown << column;
    }
    if (m_fillWidth && !shown.isEmpty()) {
        // Wider columns could add a horizontal scroll bar, which takes height, never width: one pass
        // settles them.
        const int spare = std::max(viewport()->width() - needed, 0);
        for (qsizetype i = 0; i < shown.size(); ++i)
            widths[shown[i]] += int(spare / shown.size() + (i < spare % shown.size() ? 1 : 0));
    }
    // Each setColumnWidth() emits sectionResized, which would queue another pass after this one.
    m_fittingColumns = true;
    for (const int column : shown)
        if (columnWidth(column) != widths[column])
            setColumnWidth(column, widths[column]);
    m_fittingColumns = false;
}

QString DataGrid::columnCaption(int column) const
{
    if (column < 0 || column >= columnCount())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

void DataGrid::removeAll()
{
    setRowCount(0);
}

// Splits the line at m_separator and appends it as one row. For many rows addRows() is cheaper, as
// it announces and repaints them together.
void DataGrid::addItem(const QString &line)
{
    addCells(line.split(m_separator));
}

void DataGrid::addCells(const QStringList &cells)
{
    addRows({cells});
}

void DataGrid::addRows(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = rowCount();
    // Done before the model is silenced, since the view has to learn of the new rows. A row with
    // fewer cells than columns stays empty at its end, and surplus cells are dropped.
    setRowCount(first + int(rows.size()));
    // The rows are announced once above; the cells of new rows need no change notice each (which costs
    // more than the cells themselves for a file of many lines), only one repaint at the end.
    {
        const QSignalBlocker quiet(model());
        // An empty cell gets no item: it reads as empty text, and a file's empty fields are many.
        const int columns = columnCount();
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList &cells = rows[r];
            for (int c = 0; c < columns && c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    setItem(first + r, c, new QTableWidgetItem(cells[c]));
        }
    }
    viewport()->update();
}

// -1 leaves no current row, on which cellText() and setCellText() raise error 9. For other rows
// the current column is kept, or becomes 0 if there was none.
void DataGrid::setBookmark(int row)
{
    if (row < -1 || row >= rowCount())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    setCurrentCell(row, row < 0 ? -1 : std::max(currentColumn(), 0));
}

void DataGrid::setCol(int column)
{
    if (column < 0 || column >= columnCount())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    // With no current row the first one is taken, so that the column can become current at all.
    setCurrentCell(std::max(currentRow(), 0), column);
}

void DataGrid::moveFirst()
{
    setCurrentCell(rowCount() > 0 ? 0 : -1, rowCount() > 0 ? std::max(currentColumn(), 0) : -1);
}

// Works for a loop over the rows: with no current row it goes to row 0, and after the last row it
// leaves none, so currentRow() being -1 marks the end.
void DataGrid::moveNext()
{
    const int next = currentRow() + 1;
    if (next >= rowCount())
        setCurrentCell(-1, -1);
    else
        setCurrentCell(next, std::max(currentColumn(), 0));
}

// Returns the current row after checking it together with the column, so its callers can reach the
// cell without further tests.
int DataGrid::requireCurrentRow(int column) const
{
    if (currentRow() < 0 || column < 0 || column >= columnCount())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return currentRow();
}

QString DataGrid::cellText(int column) const
{
    const QTableWidgetItem *cell = item(requireCurrentRow(column), column);
    return cell ? cell->text() : QString();
}

void DataGrid::setCellText(int column, const QString &text)
{
    const int current = requireCurrentRow(column);
    // A cell without text may have no item, as addRows() creates none for it, so one is made when
    // text arrives.
    if (QTableWidgetItem *cell = item(current, column))
        cell->setText(text);
    else
        setItem(current, column, new QTableWidgetItem(text));
}

// Moves to the cell and runs the click handler as a mouse click would; setCurrentCell() alone does
// not emit cellClicked.
void DataGrid::clickCell(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    setCurrentCell(row, column);
    if (m_click)
        m_click();
}

// ---- Data-bound combo box ---------------------------------------------------------------------------

DataCombo::DataCombo(QWidget *parent)
    : ComboBox(parent, true)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // The box is editable only so that it can show a text that is not in the list; the user cannot
    // type into it.
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    auto *list = new QTableView(this);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setShowGrid(false);
    setView(list);
}

void DataCombo::setColumnCaptions(const QStringList &captions)
{
    m_model->setColumnCount(static_cast<int>(captions.size()));
    m_model->setHorizontalHeaderLabels(captions);
    // The opened list is at least as wide as the box and gives each column 1500 twips. The box's
    // width is taken at the time of the call, so the box should have its size by then.
    view()->setMinimumWidth(std::max(width(), twipsToPixels(1500) * static_cast<int>(captions.size())));
}

int DataCombo::columns() const
{
    return m_model->columnCount();
}

void DataCombo::removeAll()
{
    clearList();
}

void DataCombo::addRow(const QString &line)
{
    const QStringList cells = line.split(u'\t');
    QList<QStandardItem *> items;
    // At least one cell is made even before captions have set the columns, so the row's first text
    // is not lost. Missing cells become empty ones, and surplus texts are dropped.
    for (int c = 0; c < std::max(columns(), 1); ++c) {
        auto *item = new QStandardItem(c < cells.size() ? cells[c] : QString());
        item->setEditable(false);
        items << item;
    }
    // Adding a row chooses nothing and leaves the text alone.
    const QSignalBlocker quiet(this);
    // Qt would choose the first row added to an empty list and show its text, so the old index and
    // text are put back while the signals are still blocked.
    const int keptIndex = currentIndex();
    const QString keptText = text();
    m_model->appendRow(items);
    if (keptIndex < 0)
        setCurrentIndex(-1);
    setEditText(keptText);
}

bool DataCombo::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere in the text field opens the list, as on the arrow, and is swallowed so that
    // it does not place a cursor.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && isEnabled()) {
        showPopup();
        return true;
    }
    return ComboBox::eventFilter(watched, event);
}

QString DataCombo::columnText(int column) const
{
    if (row() < 0 || column < 0 || column >= columns())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    const QStandardItem *item = m_model->item(row(), column);
    return item ? item->text() : QString();
}

// Plays a user's pick for code. The index is set without activated being emitted, so the click
// handler does not run, only the one for closing the list.
void DataCombo::pick(int row)
{
    if (row < 0 || row >= rows())
        raiseError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    setCurrentIndex(row);
    // The list closes on the pick; CloseUp comes after the choice is made.
    showPopup();
    hidePopup();
    // hidePopup() only queues its report; delivering it here makes the handler run before this
    // function returns.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// ---- Flexible grid -----------------------------------------------------------------------------------

namespace {
const QColor flexBackColor = Qt::white;
const QColor flexForeColor = Qt::black;
} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The program marks cells by their colours; a selection would hide them.
    setSelectionMode(QAbstractItemView::NoSelection);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(twipsToPixels(240));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, flexBackColor);
    colours.setColor(QPalette::Text, flexForeColor);
    setPalette(colours);
    // Keys move the current cell as the original grid's do.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // No current cell is reported as -1. It is ignored, so m_row and m_col keep the last real
        // cell.
        if (row >= 0 && col >= 0) {
            m_row = row;
            m_col = col;
        }
    });
}

// Pulls the current cell back after the grid has shrunk: from row 9, setRows(5) leads to row 4. In
// an empty grid both become 0, although no such cell exists.
void FlexGrid::keepCurrentInside()
{
    m_row = std::clamp(m_row, 0, std::max(rowCount() - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(columnCount() - 1, 0));
}

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        raiseError(30009, QStringLiteral("Ungültiger Wert für Zeile"));
    setRowCount(rows);
    keepCurrentInside();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        raiseError(30010, QStringLiteral("Ungültiger Wert für Spalte"));
    setColumnCount(cols);
    keepCurrentInside();
}

// Keeps Qt's current cell in step with m_row and m_col. The signals are blocked so that no
// listener takes the move for one by the user, and NoUpdate leaves the selection untouched. The
// callers check the range first.
void FlexGrid::moveCurrent(int row, int col)
{
    m_row = row;
    m_col = col;
    QSignalBlocker quiet(this);
    setCurrentCell(row, col, QItemSelectionModel::NoUpdate);
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        raiseError(30009, QStringLiteral("Ungültiger Wert für Zeile"));
    moveCurrent(row, m_col);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= columnCount())
        raiseError(30010, QStringLiteral("Ungültiger Wert für Spalte"));
    moveCurrent(m_row, col);
}

void FlexGrid::requireCell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        raiseError(381, QStringLiteral("Index des Eigenschaftenfeldes ungültig"));
}

// For writing: creates the item when the cell has none yet. The const version below returns
// nullptr instead, so that reading does not fill the grid with items.
QTableWidgetItem *FlexGrid::cell(int row, int col)
{
    requireCell(row, col);
    QTableWidgetItem *found = item(row, col);
    if (!found) {
        found = new QTableWidgetItem;
        setItem(row, col, found);
    }
    return found;
}

const QTableWidgetItem *FlexGrid::cell(int row, int col) const
{
    requireCell(row, col);
    return item(row, col);
}

QString FlexGrid::text() const
{
    // An empty grid reads as an empty text, whereas setText() raises error 381 there.
    if (rowCount() == 0 || columnCount() == 0)
        return {};
    return textMatrix(m_row, m_col);
}

void FlexGrid::setText(const QString &text)
{
    setTextMatrix(m_row, m_col, text);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    const QTableWidgetItem *found = cell(row, col);
    return found ? found->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    cell(row, col)->setText(text);
    fitColumnToText(*this, col, text);
}

// May be more than setColWidth() was given: the column may have been widened for its text, and
// going through whole pixels rounds.
int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= columnCount())
        raiseError(30010, QStringLiteral("Ungültiger Wert für Spalte"));
    return pixelsToTwips(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= columnCount())
        raiseError(30010, QStringLiteral("Ungültiger Wert für Spalte"));
    setColumnWidth(col, twipsToPixels(twips));
    // The column was just set to the wanted width; now each text in it widens it again where
    // needed, so even a width of 0 ends at the widest text.
    for (int row = 0; row < rowCount(); ++row)
        if (const QTableWidgetItem *found = item(row, col))
            fitColumnToText(*this, col, found->text());
}

// The member pointer chooses between background and foreground, so both colours share one rule:
// without an item, or with a brush never set, the cell shows the grid's plain colour.
QColor FlexGrid::currentCellColor(QBrush (QTableWidgetItem::*brush)() const, const QColor &plain) const
{
    const QTableWidgetItem *found = rowCount() && columnCount() ? cell(m_row, m_col) : nullptr;
    const QBrush shown = found ? (found->*brush)() : QBrush();
    return shown.style() == Qt::NoBrush ? plain : shown.color();
}

QColor FlexGrid::cellBackColor() const
{
    return currentCellColor(&QTableWidgetItem::background, flexBackColor);
}

void FlexGrid::setCellBackColor(const QColor &color)
{
    cell(m_row, m_col)->setBackground(color);
}

QColor FlexGrid::cellForeColor() const
{
    return currentCellColor(&QTableWidgetItem::foreground, flexForeColor);
}

void FlexGrid::setCellForeColor(const QColor &color)
{
    cell(m_row, m_col)->setForeground(color);
}

// Texts and colours go together with the items; the numbers of rows and columns, the column widths
// and the current cell stay. takeItem() gives nullptr for an empty cell, which delete accepts.
void FlexGrid::clearCells()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            delete takeItem(r, c);
}

void FlexGrid::clickCell(int row, int col)
{
    requireCell(row, col);
    moveCurrent(row, col);
    if (m_click)
        m_click();
}

// Replaces the base class's handling, so no selection or drag begins. The current cell moves on
// the press already, while the click is decided on release.
void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    // Forgotten first, so that a press of another button or beside the cells cancels a click begun
    // earlier.
    m_pressed = {-1, -1};
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    setFocus(Qt::MouseFocusReason);
    moveCurrent(index.row(), index.column());
    // Column as x and row as y, in the same order in which mouseReleaseEvent() compares them.
    m_pressed = {index.column(), index.row()};
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Press and release must hit the same cell. isValid() is needed as well: beside the cells the
    // index is (-1, -1), which equals m_pressed when no press is pending.
    const bool click = event->button() == Qt::LeftButton && index.isValid()
        && m_pressed == QPoint(index.column(), index.row());
    // Cleared before the handler runs, as the handler may open a dialog and let further mouse
    // events in.
    m_pressed = {-1, -1};
    if (click && m_click)
        runUserEvent(objectName() + QStringLiteral("_Click"), m_click);
}

// A double-click thus gives press, release with one click, then this event with m_dblClick, and a
// last release that stays silent.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click: it makes no click of its own, and its release none either.
    m_pressed = {-1, -1};
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    moveCurrent(index.row(), index.column());
    if (m_dblClick)
        runUserEvent(objectName() + QStringLiteral("_DblClick"), m_dblClick);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *)
{
    // No dragging of cells or selections.
}
