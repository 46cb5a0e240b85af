#pragma once

// The scripted dialog service of the test programs with windows: it names a window nobody expected
// and answers the print dialog.
#include "common/ScriptedDialogs.h"

class ScriptedWindowDialogs final : public ScriptedDialogs
{
public:
    bool printDialog(QPrinter &printer) override;

private:
    std::string windowName(QWidget &window) const override;
};
