/*
 * Checks the platform layer for dialogs, file filters, mouse pointer and unit or colour
 * conversion. The dialog test queues answers in a shared scripted service, calls the dialog
 * functions, then reads back what was recorded. The pointer test follows Qt's application-wide
 * override cursor through nested guards.
 */
#include "platform/DialogService.h"
#include "platform/Geometry.h"
#include "platform/MousePointer.h"

#include "common/TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, ScriptedServiceAnswersAndRecords)
{
    // Answers must be queued before the calls that consume them.
    scriptedDialogs().answerMsgBox(vbNo);
    scriptedDialogs().answerInput(QStringLiteral("42"));
    EXPECT_EQ(MsgBox(QStringLiteral(" Frage?"), vbYesNo + vbQuestion, QStringLiteral("Titel")), vbNo);
    EXPECT_EQ(InputBox(QStringLiteral("Wert:")), QStringLiteral("42"));
    // Exactly one entry: the InputBox call must not show up here. ASSERT stops the test before
    // index 0 is read from an empty list.
    ASSERT_EQ(scriptedDialogs().msgBoxes().size(), 1u);
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].prompt, QStringLiteral(" Frage?"));
    EXPECT_EQ(scriptedDialogs().msgBoxes()[0].buttons, vbYesNo + vbQuestion);
}

// A trailing text with no pattern after it yields no filter.
TEST(Dialogs, FileFiltersInTheOriginalFormBecomeQtFilters)
{
    EXPECT_EQ(fileDialogNameFilters(QStringLiteral("oc2 Files (*.oc2)|*.oc2|All Files (*.*)|*.*")),
              (QStringList {"oc2 Files (*.oc2)", "All Files (*.*)"}));
    // Texts without their pattern get it appended; several patterns are separated by blanks.
    EXPECT_EQ(fileDialogNameFilters(QStringLiteral("Texte|*.txt;*.csv|Unvollständig")),
              QStringList {"Texte (*.txt *.csv)"});
}

TEST(MousePointer, GuardRestoresTheFirstShapeAndArrowClearsOverrides)
{
    {
        MousePointerGuard outer(MousePointerShape::Hourglass);
        {
            MousePointerGuard inner(MousePointerShape::Hourglass);
            EXPECT_EQ(mousePointer(), MousePointerShape::Hourglass);
        }
        // Ending the inner guard must not drop the outer one's hourglass.
        EXPECT_EQ(mousePointer(), MousePointerShape::Hourglass);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Geometry, TwipsAndBgrColours)
{
    // 15 twips make one pixel: 15480 / 15 = 1032.
    EXPECT_EQ(twipsToPixels(15480), 1032);
    EXPECT_EQ(twipsToPixels(11415), 761);
    // Blue sits in the high byte, red in the low one.
    const QColor c = colorFromBgr(0xFF0000);
    EXPECT_EQ(c, QColor(0, 0, 255));
    EXPECT_EQ(bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

} // namespace
