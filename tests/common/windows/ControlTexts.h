#pragma once

// The texts of the program's controls, to compare them with what a test expects.
#include "platform/windows/Controls.h"

#include <QStringList>

inline QStringList comboEntries(const ComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.listCount(); ++i)
        texts << combo.list(i);
    return texts;
}
