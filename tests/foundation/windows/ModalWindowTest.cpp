// A window shown modally through showModalWindow is a command of its own: a command broken off in it at
// another program's lock ends there, and the procedure that showed the window goes on once it closes. A
// lock broken off before the window, in the same step, leaves that procedure.
#include "foundation/ErrorTrap.h"
#include "platform/DatabaseErrors.h"
#include "platform/DialogService.h"

#include "common/TestSupport.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

void brokenOffAtALock()
{
    scriptedDialogs().answerMsgBox(vbCancel);
    Trap trap(QStringLiteral("ModInner"), QStringLiteral("Inner"));
    trap.step(
        [] { raiseError(dbErr::Locked, QStringLiteral("Die Datenbank '/zef/dbZEF.sqlite' ist gesperrt.")); });
}

TEST(ModalWindow, ACommandBrokenOffInsideEndsThereTheShowingProcedureGoesOn)
{
    struct Case
    {
        const char *name;
        bool beforeTheWindow;
    };
    for (const Case &c : {Case {"in the window", false}, Case {"before the window", true}}) {
        SCOPED_TRACE(c.name);
        QDialog window;
        scriptedDialogs().answerModal([](QWidget &) {
            brokenOffAtALock();
            return 0;
        });
        Trap trap(QStringLiteral("ModOuter"), QStringLiteral("Outer"));
        bool after = false;
        EXPECT_EQ(trap.run({[&] {
                                if (c.beforeTheWindow)
                                    brokenOffAtALock();
                                showModalWindow(window);
                            },
                            [&] { after = true; }}),
                  !c.beforeTheWindow);
        EXPECT_EQ(after, !c.beforeTheWindow);
        EXPECT_TRUE(scriptedDialogs().errors().empty());
    }
}

} // namespace
