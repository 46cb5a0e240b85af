/*
 * Drives the option arrays, key filters, text, check and combo boxes, frames, lists, menus and
 * tool bars through two routes: setters called in code, and mouse, key, paste and drop events as a
 * user causes them. Handlers record their runs in counters or lists, and the tests compare these
 * with the exact sequence expected. An error raised in a handler during a change in code travels
 * back to the caller, where errorNumberOf yields its number; raised during a user's click it ends
 * in a scripted message box, whose answer is queued before the click. The default locale and the
 * clipboard belong to the whole process, so tests that depend on them set them first.
 */
#include "platform/windows/Controls.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"

#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An option array with its radio buttons and a record of the indices Click reported. The handler
// holds a pointer to this object, so it must stay where it was built; the QWidget member already
// rules out copying.
struct Options
{
    // Members are destroyed in reverse order, so the array goes before the parent, which deletes
    // the buttons the array refers to. Moving the parent below the array would turn that round.
    QWidget parent;
    OptionArray array;
    std::vector<int> clicks;

    explicit Options(int members, int firstIndex = 1)
        : array(nullptr, firstIndex)
    {
        // The captions count from 1 whatever firstIndex is: with firstIndex 0, "Option 1" is the
        // member with index 0.
        for (int i = 0; i < members; ++i)
            array.add(new QRadioButton(QStringLiteral("Option %1").arg(i + 1), &parent));
        array.onClick([this](std::int16_t index) { clicks.push_back(index); });
    }
};

TEST(OptionArray, SelectingInCodeRunsClickOnceDeselectingRunsNothing)
{
    Options o(3);
    // With the first index 1, "none selected" is 0, one below the first member.
    EXPECT_EQ(o.array.selectedIndex(), 0);

    o.array.setValue(2, true);
    EXPECT_EQ(o.clicks, std::vector<int>({2}));
    o.array.setValue(2, true); // already selected: no second Click
    EXPECT_EQ(o.clicks, std::vector<int>({2}));

    o.array.setValue(3, true); // the other member is cleared without a Click of its own
    EXPECT_EQ(o.clicks, std::vector<int>({2, 3}));
    EXPECT_FALSE(o.array.value(2));
    EXPECT_TRUE(o.array.value(3));

    o.array.setValue(3, false); // nothing selected is a valid state
    EXPECT_EQ(o.array.selectedIndex(), 0);
    EXPECT_EQ(o.clicks, std::vector<int>({2, 3}));

    // The members are 1 to 3, so 4 and 0 are the nearest indices outside on either side. Writing a
    // value and fetching a member fail with the same number.
    EXPECT_EQ(errorNumberOf([&] { o.array.setValue(4, true); }), 340);
    EXPECT_EQ(errorNumberOf([&] { o.array.member(0); }), 340);
}

TEST(OptionArray, ArrayFromIndexZeroCountsItsMembersFromZero)
{
    Options o(3, 0);
    EXPECT_EQ(o.array.lBound(), 0);
    EXPECT_EQ(o.array.uBound(), 2);
    // The value for "none" moves with the first index: 0 is a real member here, so it has to be
    // -1.
    EXPECT_EQ(o.array.selectedIndex(), -1) << "none selected";
    // add returns the index the new member received: after 0, 1 and 2 that is 3. The range grows
    // with it, which is why 4, and no longer 3, is the first index refused at the end.
    EXPECT_EQ(o.array.add(new QRadioButton(&o.parent)), 3);

    o.array.setValue(0, true);
    EXPECT_EQ(o.array.selectedIndex(), 0);
    o.parent.show();
    QTest::mouseClick(o.array.member(2), Qt::LeftButton);
    // The 0 comes from setValue and the 2 from the mouse; both routes report through the same
    // handler, and clearing member 0 adds nothing.
    EXPECT_EQ(o.clicks, std::vector<int>({0, 2}));
    EXPECT_FALSE(o.array.value(0));

    EXPECT_EQ(errorNumberOf([&] { o.array.member(-1); }), 340);
    EXPECT_EQ(errorNumberOf([&] { o.array.member(4); }), 340);
}

TEST(OptionArray, HandlerRunsNestedAndItsErrorReachesTheCaller)
{
    Options o(2);
    // In an array from 1 the selected index is 0 or more, so -1 can only mean that the handler did
    // not run.
    std::int16_t seenInside = -1;
    o.array.onClick([&](std::int16_t index) {
        seenInside = o.array.selectedIndex();
        if (index == 2)
            raiseError(11);
    });
    o.array.setValue(1, true);
    EXPECT_EQ(seenInside, 1); // the new member is already selected while Click runs
    // The handler runs inside setValue, so its error unwinds through that call to whoever made the
    // change, and no message box is involved.
    EXPECT_EQ(errorNumberOf([&] { o.array.setValue(2, true); }), 11);
}

TEST(OptionArray, UserClicksSelectAndKeepTheSelection)
{
    Options o(3);
    o.parent.show();
    QTest::mouseClick(o.array.member(1), Qt::LeftButton);
    EXPECT_EQ(o.clicks, std::vector<int>({1}));
    QTest::mouseClick(o.array.member(3), Qt::LeftButton);
    EXPECT_EQ(o.clicks, std::vector<int>({1, 3}));
    EXPECT_FALSE(o.array.value(1));
    QTest::mouseClick(o.array.member(3), Qt::LeftButton); // clicking the selected member changes nothing
    EXPECT_EQ(o.clicks, std::vector<int>({1, 3}));
    EXPECT_TRUE(o.array.value(3));
}

TEST(OptionArray, ErrorOfAUserClickIsReportedAndTheProgramGoesOn)
{
    Options o(1);
    o.array.onClick([](std::int16_t) { raiseError(6); });
    o.parent.show();
    // The box appears while mouseClick is still running, so its answer has to be waiting before
    // the click.
    scriptedDialogs().answerMsgBox(vbOK);
    QTest::mouseClick(o.array.member(1), Qt::LeftButton);
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_TRUE(scriptedDialogs().msgBoxes()[0].prompt.startsWith(QStringLiteral("Laufzeitfehler '6'")));
    // The selection is made before Click runs and is not taken back when the handler fails.
    EXPECT_TRUE(o.array.value(1));
}

TEST(KeyFilters, AllowedCharactersPerSet)
{
    struct Case
    {
        char key;
        bool numeric;
        // Differs from the column before it in the backspace row alone.
        bool numericNoBackspace;
    };
    // The comma and the point under every locale: the desktop's as the program takes it (the test runs
    // under a German, a US and the C locale), and the German one the tests set.
    const Case cases[] = {
        {'0', true, true},   {'9', true, true},    {'.', true, true},
        {'\b', true, false}, {',', true, true},    {'a', false, false},
        {'-', false, false}, {'\r', false, false}, {' ', false, false},
    };
    // The list is built before the loop first calls setDefault, so QLocale() here is still the
    // default the test started with.
    for (const QLocale &locale : {QLocale(), programLocaleFor(QLocale::system())})
        for (const Case &c : cases) {
            QLocale::setDefault(locale);
            // The filter answers by changing its argument, with 0 for a refused key, so each call
            // needs a fresh copy of the key.
            std::int16_t k = c.key;
            filterKeyAscii(k, KeySet::Numeric);
            EXPECT_EQ(k != 0, c.numeric) << int(c.key);
            k = c.key;
            filterKeyAscii(k, KeySet::NumericNoBackspace);
            EXPECT_EQ(k != 0, c.numericNoBackspace) << int(c.key);
            k = c.key;
            filterKeyAscii(k, KeySet::None);
            EXPECT_EQ(k, 0) << int(c.key);
        }
}

TEST(KeyFilters, TypedKeysAreFilteredInTheBox)
{
    struct Case
    {
        KeySet set;
        QString typed;
        QString expected; // after typing and then Backspace
    };
    // No separator is dropped: a text that is no number stays as typed, for the message that names it.
    const Case cases[] = {
        {KeySet::Numeric, QStringLiteral("1a2.5,x"), QStringLiteral("12.5")},
        {KeySet::NumericNoBackspace, QStringLiteral("1a2.5,x"), QStringLiteral("12.5,")},
        {KeySet::None, QStringLiteral("1a2.5,x"), QString()},
        {KeySet::NumericNoBackspace, QStringLiteral("45,5"), QStringLiteral("45,5")},
        {KeySet::NumericNoBackspace, QStringLiteral("45.5"), QStringLiteral("45.5")},
        {KeySet::NumericNoBackspace, QStringLiteral("1.234,5"), QStringLiteral("1.234,5")},
    };
    QLocale::setDefault(programLocaleFor(QLocale::system()));
    for (const Case &c : cases) {
        TextBox box;
        setKeyFilter(&box, c.set);
        box.show();
        QTest::keyClicks(&box, c.typed);
        // In the first case the filter drops "a" and "x" and leaves "12.5,"; Backspace then
        // removes the comma, giving "12.5". With NumericNoBackspace the Backspace is itself
        // refused and the comma stays.
        QTest::keyClick(&box, Qt::Key_Backspace);
        EXPECT_EQ(box.text(), c.expected) << c.typed.toStdString();
    }
}

// Ctrl+A and Ctrl+C type no character: they select all of a filtered box's text and copy it, as in any box,
// so that the next key typed replaces the text. A box that takes no key keeps its text.
TEST(KeyFilters, SelectAllAndCopyPassTheFilter)
{
    struct Case
    {
        KeySet set;
        QString expected; // "123", Ctrl+A, Ctrl+C, then "4"
    };
    const Case cases[] = {
        {KeySet::Numeric, QStringLiteral("4")},
        {KeySet::NumericNoBackspace, QStringLiteral("4")},
        {KeySet::None, QStringLiteral("123")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.set));
        // Each round copies the same "123", so without clearing, the text left by the round before
        // would hide a copy that failed.
        QGuiApplication::clipboard()->clear();
        TextBox box;
        setKeyFilter(&box, c.set);
        box.show();
        // The qualified call uses the base class's setText, so the starting text is there even for
        // the set that admits no key.
        box.QLineEdit::setText(QStringLiteral("123"));
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box.selectedText(), QStringLiteral("123"));
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123"));
        // Copying leaves the text selected, so an admitted "4" replaces all of it, while with
        // KeySet::None the "4" is refused and the selected text survives.
        QTest::keyClicks(&box, QStringLiteral("4"));
        EXPECT_EQ(box.text(), c.expected);
    }
}

// A number box about to be read: one whose text is no number is named in a message and takes the focus.
TEST(KeyFilters, ANumberBoxThatHoldsNoNumberIsNamed)
{
    QWidget window;
    TextBox box(&window);
    TextBox other(&window);
    window.show();
    // A widget has the focus only in an active window, so the focus check at the end depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts elsewhere, so finding it on the box at the end shows that the refusal moved
    // it there.
    other.setFocus();
    // An empty box passes as well as either separator alone; the refused text further down has
    // both a point and a comma.
    for (const char *accepted : {"", "45,5", "45.5"}) {
        box.setText(QString::fromUtf8(accepted));
        EXPECT_TRUE(numberBoxAccepted(&box)) << accepted;
    }
    EXPECT_TRUE(scriptedDialogs().msgBoxes().empty());
    box.setText(QStringLiteral("1.234,5"));
    scriptedDialogs().answerMsgBox(vbOK);
    EXPECT_FALSE(numberBoxAccepted(&box));
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_TRUE(
        scriptedDialogs().msgBoxes()[0].prompt.startsWith(QStringLiteral("„1.234,5“ ist keine Zahl.")));
    EXPECT_EQ(box.text(), QStringLiteral("1.234,5"));
    EXPECT_TRUE(box.hasFocus());
}

TEST(KeyFilters, KeysWithoutCharacterPassAndAHandlerMayReplaceTheKey)
{
    TextBox box;
    box.QLineEdit::setText(QStringLiteral("123"));
    setKeyFilter(&box, KeySet::None);
    box.show();
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_Delete); // Delete sends no character: no filter sees it
    EXPECT_EQ(box.text(), QStringLiteral("23"));

    // The box was set to KeySet::None, yet the comma arrives as a point: once this handler is set,
    // the earlier filter no longer refuses keys.
    box.onKeyPress([](std::int16_t &KeyAscii) {
        if (KeyAscii == ',')
            KeyAscii = '.';
    });
    box.setCursorPosition(2);
    QTest::keyClicks(&box, QStringLiteral(","));
    EXPECT_EQ(box.text(), QStringLiteral("23."));
}

// Text pasted or dropped into a filtered box passes the filter one character at a time, through every
// way a user can paste: the keyboard, the context menu's entry, and a drop.
TEST(KeyFilters, PastedAndDroppedTextPassesTheFilterCharacterByCharacter)
{
    // The blocks that paste all start from this text; the numeric filter drops both letters and
    // leaves "1.".
    QGuiApplication::clipboard()->setText(QStringLiteral("a1.b"));
    {
        TextBox box;
        setKeyFilter(&box, KeySet::Numeric);
        box.show();
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), QStringLiteral("1."));
    }
    {
        TextBox box;
        setKeyFilter(&box, KeySet::None);
        int changes = 0;
        box.onChange([&] { ++changes; });
        box.show();
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), QString());
        // A paste of which nothing remains is no change of the text, so Change does not run.
        EXPECT_EQ(changes, 0);
    }
    {
        // A combo box hands the paste to its edit field; a handler's replacement is inserted.
        ComboBox combo;
        int changes = 0;
        combo.onChange([&] { ++changes; });
        // Traced over "a1.b": the filter refuses "a", lets "1" and "." through, and "b" becomes
        // "7", giving "1.7".
        combo.onKeyPress([](std::int16_t &KeyAscii) {
            if (KeyAscii == 'b')
                KeyAscii = '7';
            else
                filterKeyAscii(KeyAscii, KeySet::Numeric);
        });
        combo.show();
        QTest::keyClick(&combo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(combo.text(), QStringLiteral("1.7"));
        // The characters are filtered singly but inserted together, so one paste is one Change.
        EXPECT_EQ(changes, 1);
    }
    {
        TextBox box;
        setKeyFilter(&box, KeySet::Numeric);
        box.show();
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&box, &request);
        QMenu *menu = nullptr;
        // The box opens its menu itself and hands out no pointer to it, so the test looks for the
        // visible menu among the top-level windows.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QMenu *>(window); candidate && candidate->isVisible())
                menu = candidate;
        ASSERT_NE(menu, nullptr);
        QAction *paste = nullptr;
        // The entry is looked up by Qt's own translated text, and only by its beginning, because
        // Qt may append the shortcut after it.
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QLineEdit::tr("&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        EXPECT_EQ(box.text(), QStringLiteral("1."));
    }
    {
        TextBox box;
        box.QLineEdit::setText(QStringLiteral("45"));
        setKeyFilter(&box, KeySet::Numeric);
        box.show();
        QMimeData data;
        data.setText(QStringLiteral("x2,5"));
        // A point near the right edge lies behind the short text "45", so the drop lands at its
        // end: "x2,5" loses its "x" and "45" becomes "452,5".
        const QPoint end(box.width() - 4, box.height() / 2);
        // The drop reaches the box that accepted the drag's entry, as in a real drag.
        QDragEnterEvent enter(end, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &enter);
        QDropEvent drop(QPointF(end), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &drop);
        EXPECT_TRUE(drop.isAccepted());
        // Both copy and move are offered; taking the copy tells the source of the drag to keep its
        // text.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        EXPECT_EQ(box.text(), QStringLiteral("452,5"));
    }
}

TEST(CheckBox, ChangedInCodeItRunsClickOnceUnchangedNothing)
{
    CheckBox box(QStringLiteral("Zieldurchmesser"));
    std::vector<int> clicks; // the value each Click saw
    box.onClick([&] { clicks.push_back(box.value()); });
    EXPECT_EQ(box.value(), 0);

    // Starting from 0, the first of each pair is a change and the second repeats it, so six calls
    // give three Clicks.
    for (int value : {1, 1, 2, 2, 0, 0})
        box.setValue(value);
    EXPECT_EQ(clicks, std::vector<int>({1, 2, 0}));
    EXPECT_EQ(errorNumberOf([&] { box.setValue(3); }), 380);

    // The user's click ticks or unticks and runs Click; a greyed box becomes ticked.
    box.show();
    clicks.clear();
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::LeftButton);
    // This change in code counts too: it is the 2 in the list below, between the user's clicks
    // that gave 1, 0 and finally 1.
    box.setValue(CheckBox::Grayed);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicks, std::vector<int>({1, 0, 2, 1}));

    // An error of Click set in code reaches the caller.
    box.onClick([] { raiseError(13); });
    // The last click left the box at 1, so setting 0 is a real change; setting 1 would run no
    // Click and raise nothing.
    EXPECT_EQ(errorNumberOf([&] { box.setValue(0); }), 13);
}

TEST(Frame, CaptionFontDoesNotReachTheControlsInside)
{
    QWidget window;
    QFont bold = window.font();
    bold.setBold(true);
    Frame frame(QStringLiteral("Grundeinstellung"), bold, &window);
    auto *option = new QRadioButton(QStringLiteral("Je Hektar"), &frame);
    auto *inner = new Frame(QStringLiteral("Innen"), bold, &frame);
    window.show();
    EXPECT_TRUE(frame.font().bold());
    // Qt hands a widget's font down to children that set none of their own, so a bold frame would
    // normally make this button bold. The inner frame is bold because it was given the font
    // itself.
    EXPECT_FALSE(option->font().bold());
    EXPECT_TRUE(inner->font().bold());
}

TEST(TextBox, ChangeRunsForCodeAndTypingOnlyWhenTheTextChanges)
{
    TextBox box;
    int changes = 0;
    box.onChange([&] { ++changes; });
    box.setText(QStringLiteral("4"));
    EXPECT_EQ(changes, 1);
    box.setText(QStringLiteral("4"));
    EXPECT_EQ(changes, 1);
    box.show();
    QTest::keyClicks(&box, QStringLiteral("5"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.text(), QStringLiteral("45"));

    box.onChange([] { raiseError(13); });
    // The text is "45" at this point, so emptying it is a change and reaches the handler.
    EXPECT_EQ(errorNumberOf([&] { box.setText(QString()); }), 13);
}

TEST(ComboBox, ChangeClickAndListRules)
{
    ComboBox combo;
    int changes = 0, clicks = 0;
    combo.onChange([&] { ++changes; });
    combo.onClick([&] { ++clicks; });

    combo.addItem(QStringLiteral("Fi"));
    combo.addItem(QStringLiteral("Ta"));
    EXPECT_EQ(combo.text(), QString()); // adding entries leaves the text empty
    // A plain QComboBox makes the first entry added to an empty list its current one; here nothing
    // may be picked until code or the user does so.
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(changes + clicks, 0);

    // Setting a text that matches an entry also moves the list index to it, but counts as Change
    // and not as Click.
    combo.setText(QStringLiteral("Ta"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.listIndex(), 1);

    combo.setListIndex(0); // a pick in code runs Click, not Change
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.text(), QStringLiteral("Fi"));

    // Emitting the signal directly checks only that a user's pick reaches the Click handler; no
    // popup is opened.
    Q_EMIT combo.activated(1); // a user's pick
    EXPECT_EQ(clicks, 2);

    combo.clearList(); // empties list and text, runs nothing
    EXPECT_EQ(combo.listCount(), 0);
    EXPECT_EQ(combo.text(), QString());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(errorNumberOf([&] { combo.list(0); }), 381);
}

TEST(ComboBox, NonEditableComboShowsOnlyEntries)
{
    ComboBox combo(nullptr, false);
    combo.addItem(QStringLiteral("1990"));
    combo.addItem(QStringLiteral("2000"));
    EXPECT_EQ(combo.text(), QString());
    combo.setText(QStringLiteral("2000"));
    EXPECT_EQ(combo.listIndex(), 1);
    // A text that is no entry drops the earlier pick, so "2000" does not stay on show.
    combo.setText(QStringLiteral("1995"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QString());
}

TEST(ComboBox, ClosingTheListReportsCloseUpEvenWithoutAChange)
{
    ComboBox combo;
    combo.addItem(QStringLiteral("A"));
    int closeUps = 0;
    combo.onCloseUp([&] { ++closeUps; });
    combo.show();
    combo.showPopup();
    combo.hidePopup();
    // Pending events run before the count is read, so a report that is queued when the list closes
    // is counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(closeUps, 1);
}

TEST(CheckedListBox, ItemCheckRunsForEveryChangedTick)
{
    CheckedListBox list;
    std::vector<int> checks;
    list.onItemCheck([&](std::int16_t index) { checks.push_back(index); });
    list.addItem(QStringLiteral("Fi"));
    list.addItem(QStringLiteral("Bu"));
    EXPECT_TRUE(checks.empty());

    list.setSelected(1, true);
    list.setSelected(1, true); // unchanged: nothing
    EXPECT_EQ(checks, std::vector<int>({1}));
    EXPECT_TRUE(list.selected(1));

    // The tick is set on the item itself, past setSelected, and must still be reported, once.
    list.item(0)->setCheckState(Qt::Checked); // as the user's tick arrives
    EXPECT_EQ(checks, std::vector<int>({1, 0}));

    // "Bu" moves up from 1 to 0; the removal and the shift are no change of a tick, so the record
    // stays at two entries.
    list.removeItem(0);
    EXPECT_EQ(list.list(0), QStringLiteral("Bu"));
    EXPECT_EQ(checks.size(), 2u);
    EXPECT_EQ(errorNumberOf([&] { list.selected(5); }), 381);
}

TEST(MenuArray, SeparatorsCountAndClicksReportTheIndex)
{
    QMenu menu;
    MenuArray items;
    std::vector<int> clicks;
    items.onClick([&](std::int16_t index) { clicks.push_back(index); });
    items.add(&menu, QStringLiteral("Öffnen"));
    items.add(&menu, QStringLiteral("-"));
    items.add(&menu, QStringLiteral("Ende"));
    EXPECT_TRUE(items(2)->isSeparator());
    // The separator takes index 2, so "Ende" is 3 and the handler reports 3.
    items(3)->trigger();
    items.setEnabled(1, false);
    items(1)->trigger(); // disabled: nothing
    EXPECT_EQ(clicks, std::vector<int>({3}));
    EXPECT_EQ(errorNumberOf([&] { items.member(4); }), 340);
}

TEST(ToolBar, ButtonsByPositionCountingSeparators)
{
    ToolBar bar(QStringLiteral("Test"));
    QStringList clicked;
    bar.onButtonClick([&](const QString &key) { clicked << key; });
    bar.addButton(QStringLiteral("A"), QIcon(), QStringLiteral("Erster"));
    EXPECT_EQ(bar.addSeparatorButton(), 2);
    EXPECT_EQ(bar.addButton(QStringLiteral("B"), QIcon(), QStringLiteral("Zweiter ")), 3);

    EXPECT_EQ(bar.key(3), QStringLiteral("B"));
    EXPECT_EQ(bar.button(3)->toolTip(), QStringLiteral("Zweiter "));
    EXPECT_TRUE(bar.isSeparator(2));
    EXPECT_EQ(bar.position(QStringLiteral("B")), 3);
    // Positions start at 1, which leaves 0 free to say that no button has the key.
    EXPECT_EQ(bar.position(QStringLiteral("b")), 0); // keys compare exactly

    bar.click(3);
    // Clicking a separator or, below, a disabled button reports nothing and raises nothing, so "B"
    // remains the only key recorded.
    bar.click(2);
    bar.setButtonEnabled(1, false);
    bar.click(1);
    EXPECT_FALSE(bar.buttonEnabled(1));
    EXPECT_EQ(clicked, QStringList({QStringLiteral("B")}));
    // The bar has three positions including the separator, so 4 is the first one outside.
    EXPECT_EQ(errorNumberOf([&] { bar.setButtonEnabled(4, true); }), 35600);
}

} // namespace
