#include "mainwindow/TargetBoxes.h"

#include "platform/Conversions.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"

#include <cmath>
#include <limits>

std::optional<float> targetNumber(const QString &text)
{
    const std::optional<double> number = numberFromText(text);
    if (!number || !(std::abs(*number) <= double(std::numeric_limits<float>::max())))
        return std::nullopt;
    return CSng(*number);
}

QString targetText(float value)
{
    return generalNumber(value);
}

void switchTargetBox(const CheckBox *check, TextBox *box)
{
    if (check->value() == CheckBox::Checked) {
        box->setEnabled(true);
        box->setFocus();
    } else {
        box->setText(QString());
        box->setEnabled(false);
    }
}
