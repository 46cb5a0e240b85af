/*
 * Records each control call in order, unless failOn matches and raises first.
 */
#include "FakeMainWindow.h"

#include "platform/RuntimeError.h"

void FakeMainWindow::log(const QString &call)
{
    if (!failOn.isEmpty() && call.startsWith(failOn))
        raiseError(vbErr::InvalidCall);
    calls << call;
}
