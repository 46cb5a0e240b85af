/*
 * Reads and fills text boxes that hold a target number, and supplies the range such a number may
 * take. A box filled through showTarget keeps the exact float beside its text, since the text may
 * be rounded. Reading goes through boxTarget, which prefers that float while the text is untouched
 * and parses the text otherwise. The limits are worked out apart from the boxes, and allowedRange
 * turns them into a sentence for the user.
 */
#include "mainwindow/TargetBoxes.h"

#include "foundation/SharedChoices.h"
#include "platform/Conversions.h"
#include "platform/VbFormat.h"
#include "platform/windows/Controls.h"

#include <cmath>
#include <limits>

namespace {

const QString shownTargetName = QStringLiteral("shownTarget");

// What a box was last given to show: kept beside the box and forgotten as soon as its text changes.
class ShownTarget : public QObject
{
public:
    explicit ShownTarget(TextBox *box)
        : QObject(box)
    {
        setObjectName(shownTargetName);
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Forgetting is final: typing another text and then the old one again leaves the box
            // to be parsed.
            if (m_shown && text != m_shown->first)
                m_shown.reset();
        });
    }

    void remember(const QString &text, float value) { m_shown.emplace(text, value); }
    std::optional<float> value(const QString &text) const
    {
        if (m_shown && !text.isEmpty() && text == m_shown->first)
            return m_shown->second;
        return std::nullopt;
    }

private:
    std::optional<std::pair<QString, float>> m_shown;
};

ShownTarget *shownTargetOf(const TextBox *box)
{
    // The cast rests on the name alone, so no other direct child of the box may carry it.
    return static_cast<ShownTarget *>(box->findChild<QObject *>(shownTargetName, Qt::FindDirectChildrenOnly));
}

} // namespace

std::optional<float> targetNumber(const QString &text)
{
    const std::optional<double> number = numberFromText(text);
    // Written as a negated comparison so that NaN fails it too; infinities and numbers beyond
    // float range are refused before the narrowing.
    if (!number || !(std::abs(*number) <= double(std::numeric_limits<float>::max())))
        return std::nullopt;
    return CSng(*number);
}

QString targetText(float value)
{
    return generalNumber(value);
}

void showTarget(TextBox *box, float value, const QString &text)
{
    ShownTarget *shown = shownTargetOf(box);
    // Created on first use and owned by the box, then reused, so a box has one record and one
    // connection.
    if (!shown)
        shown = new ShownTarget(box);
    box->setText(text);
    // Holds the text as passed in; if the box altered it, the comparison in value() fails and the
    // text is parsed instead.
    shown->remember(text, value);
}

std::optional<float> shownTarget(const TextBox *box)
{
    const ShownTarget *shown = shownTargetOf(box);
    return shown ? shown->value(box->text()) : std::nullopt;
}

std::optional<float> boxTarget(const TextBox *box)
{
    if (const std::optional<float> shown = shownTarget(box))
        return shown;
    return targetNumber(box->text());
}

TargetLimits diameterLimits()
{
    return {30.0f, 120.0f, QStringLiteral("cm")};
}

std::optional<TargetLimits> valueLimits(stockReference::Reference reference, bool stand,
                                        std::optional<double> area)
{
    double lower = 0.0;
    double upper = 0.0;
    QString unit;
    switch (reference) {
    case stockReference::BasalArea:
        lower = stand ? 10.0 : 5.0;
        upper = stand ? 60.0 : 50.0;
        unit = QStringLiteral("m²");
        break;
    case stockReference::Volume:
        lower = stand ? 100.0 : 10.0;
        upper = stand ? 800.0 : 500.0;
        unit = QStringLiteral("m³");
        break;
    case stockReference::None:
        break;
    }
    // No reference chosen, or a number that is none.
    if (unit.isEmpty())
        return std::nullopt;
    // Without an area the bounds stay per hectare; with one they become totals for that area.
    if (!area)
        return TargetLimits {float(lower), float(upper), unit + QStringLiteral("/ha")};
    // In hundredths, first freed of the noise of a single's area, then rounded inwards: the bounds as the
    // message shows them are themselves taken.
    const auto hundredths = [&](double perHectare) { return std::nearbyint(perHectare * *area * 1e6) / 1e4; };
    // For 10 to 60 per hectare on 0.0333 ha, 33.3 and 199.8 hundredths become 0.34 and 1.99.
    return TargetLimits {float(std::ceil(hundredths(lower)) / 100.0),
                         float(std::floor(hundredths(upper)) / 100.0), unit};
}

QString allowedRange(const TargetLimits &limits)
{
    return QStringLiteral(" Erlaubt sind Werte von %1 bis %2 %3.")
        .arg(generalNumber(limits.lower), generalNumber(limits.upper), limits.unit);
}

void switchTargetBox(const CheckBox *check, TextBox *box)
{
    if (check->value() == CheckBox::Checked) {
        box->setEnabled(true);
        // A disabled widget can't take the focus, so enabling comes first.
        box->setFocus();
    } else {
        // Clearing also drops the remembered float through textChanged, so checking again starts
        // with an empty box.
        box->setText(QString());
        box->setEnabled(false);
    }
}
