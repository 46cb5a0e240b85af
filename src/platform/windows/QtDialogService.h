#pragma once

// The program's dialogs on Qt's message boxes, input, file and print dialogs.
#include "platform/DialogService.h"

#include <functional>
#include <memory>

// Makes the Qt dialogs the program's dialog service (see setProgramDialogService).
void installQtDialogService();

// The window behind the Qt service's error window, installed by the error-window module.
void setErrorWindowFunction(std::function<int(const ErrorReport &)> function);

// The progress window the Qt service shows, for a service of its own that shows the same (a bench that
// measures what it costs).
std::unique_ptr<ProgressWindow> qtProgressWindow(const QString &label, qint64 total);
