#pragma once

// The number boxes of the curve and harvest targets: their texts as target values and back.
#include "foundation/SharedChoices.h"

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

// The values a target may take, bounds included, in the unit the panel shows ("cm", "m³/ha", "m²" …).
// Compared as singles, the precision a target is stored with.
struct TargetLimits
{
    float lower;
    float upper;
    QString unit;

    bool below(double value) const { return float(value) < lower; }
    bool above(double value) const { return float(value) > upper; }
};
// The target diameter of a species: 30 to 120 cm.
TargetLimits diameterLimits();
// A value target of basal area or volume: of one species 5 to 50 m²/ha or 10 to 500
// m³/ha, of the stand 10 to 60 m²/ha or 100 to 800 m³/ha. Per stand (area the plot area in ha) the
// per-hectare bounds times the area, rounded inwards to hundredths so that the bounds the message names
// are taken; without an area the per-hectare bounds. Nothing for another reference.
std::optional<TargetLimits> valueLimits(stockReference::Reference reference, bool stand,
                                        std::optional<double> area);
// The sentence a refused target's message ends with: " Erlaubt sind Werte von 10 bis 500 m³/ha."
QString allowedRange(const TargetLimits &limits);
