#include "foundation/RunMessages.h"

#include <QSet>

namespace {

QSet<QString> &shownKeys()
{
    static QSet<QString> keys;
    return keys;
}

QString &speciesAtWork()
{
    static QString species;
    return species;
}

} // namespace

void showOncePerRun(const QString &prompt, int buttons, const QString &key)
{
    const QString k = key.isEmpty() ? prompt + u'\x1f' + speciesAtWork() : key;
    if (shownKeys().contains(k))
        return;
    shownKeys().insert(k);
    MsgBox(prompt, buttons);
}

void resetRunMessages()
{
    shownKeys().clear();
    speciesAtWork().clear();
}

RunMessageSpecies::RunMessageSpecies(const QString &species)
    : m_previous(speciesAtWork())
{
    speciesAtWork() = species;
}

RunMessageSpecies::~RunMessageSpecies()
{
    speciesAtWork() = m_previous;
}
