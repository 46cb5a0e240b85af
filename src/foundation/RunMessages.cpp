#include "foundation/RunMessages.h"

#include <QSet>

namespace {

QSet<QString> &shownKeys()
{
    static QSet<QString> keys;
    return keys;
}

QStringList &withoutVolumes()
{
    static QStringList species;
    return species;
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
