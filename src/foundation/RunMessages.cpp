#include "foundation/RunMessages.h"

#include <QSet>

namespace {

QSet<QString> &shownKeys()
{
    static QSet<QString> keys;
    return keys;
}

} // namespace

void showOncePerRun(const QString &prompt, int buttons, const QString &key)
{
    const QString &k = key.isEmpty() ? prompt : key;
    if (shownKeys().contains(k))
        return;
    shownKeys().insert(k);
    MsgBox(prompt, buttons);
}

void resetRunMessages()
{
    shownKeys().clear();
}
