#pragma once

// The number boxes of the curve and harvest targets: their texts as target values and back.
#include <QString>
#include <optional>

class CheckBox;
class TextBox;

// The target in a box as a single; nothing when the box holds no number ("", ".", "1.2.3") or one
// beyond a single's range. Such a box counts as empty.
std::optional<float> targetNumber(const QString &text);
// A stored target as box text: the general form of a single (45 as "45", 27.5 as "27,5" under German
// settings).
QString targetText(float value);
// Shows a stored target in its box as the given text, which may round it ("####.0" shows 43.6237 as
// "43,6"). As long as the box keeps that text, boxTarget reads the stored value back, so that a value
// shown rounded never replaces the one stored.
void showTarget(TextBox *box, float value, const QString &text);
// The stored value the box shows, while its text is still the one showTarget put there.
std::optional<float> shownTarget(const TextBox *box);
// The target in a box: the stored value it shows, else the number typed (targetNumber).
std::optional<float> boxTarget(const TextBox *box);
// A ticked target (value 1) enables its box and puts the focus there; otherwise the box is emptied
// and disabled.
void switchTargetBox(const CheckBox *check, TextBox *box);
