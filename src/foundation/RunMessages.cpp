#include "foundation/RunMessages.h"

#include "foundation/OpenField.h"

#include <QSet>

namespace {

// Both belong to the run of the open field: an opening makes them anew with it.
QSet<QString> &shownKeys()
{
    return gOpenField.shownRunMessages;
}

QStringList &withoutVolumes()
{
    return gOpenField.speciesWithoutVolumes;
}

// Keys of their own cannot meet a prompt: they start with a character no prompt holds.
QString ownKey(const QString &key)
{
    return u'\x1f' + key;
}

} // namespace

void tellNothingToShow(const QString &why)
{
    MsgBox(QStringLiteral(" Diese Darstellung hat nichts zu zeigen: ") + why, vbOKOnly | vbInformation);
}

QString settingsChangedSinceRunText()
{
    return QStringLiteral(
        "Die Einstellungen wurden seit der letzten Berechnung geändert. Bitte die Berechnung neu starten.");
}

QString noCurrentResultText(bool computedForOtherSettings)
{
    return computedForOtherSettings
        ? settingsChangedSinceRunText()
        : QStringLiteral("Die letzte Berechnung hat kein Ergebnis für sie ergeben.");
}

void showOncePerRun(const QString &prompt, int buttons, const QString &key)
{
    const QString k = key.isEmpty() ? prompt : ownKey(key);
    if (shownKeys().contains(k))
        return;
    shownKeys().insert(k);
    MsgBox(prompt, buttons);
}

void markShownOncePerRun(const QString &key)
{
    shownKeys().insert(ownKey(key));
}

void resetRunMessages()
{
    shownKeys().clear();
    withoutVolumes().clear();
}

void noteSpeciesWithoutVolumes(const QString &key)
{
    if (!withoutVolumes().contains(key))
        withoutVolumes().append(key);
}

QStringList speciesWithoutVolumes()
{
    return withoutVolumes();
}
