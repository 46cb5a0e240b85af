/*
 * Reads INI text into a map of sections, each a map of keys to values, and answers lookups from
 * it. load checks and decodes a file and hands its text to loadFromText, which fills the map line
 * by line. Names are lower-cased both when stored and when looked up, so their case does not
 * matter.
 */
#include "platform/IniFile.h"
#include "platform/FileErrors.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool IniFile::load(const QString &path, QString *error)
{
    // Emptied before the checks: after a failed load no values of an earlier file remain, and
    // lookups give their defaults.
    m_sections.clear();
    const QString shown = QDir::toNativeSeparators(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (error)
        error->clear();
    const QFileInfo info(path);
    // A missing file gives false with an empty error text, which sets it apart from one that
    // exists but cannot be used.
    if (!info.exists())
        return false;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Einstellungsdatei '%1' kann nicht gelesen werden (%2); es gelten die "
                                   "Voreinstellungen.")
                        .arg(shown, fileReadFailureReason(path)));
    // Read no more than one byte beyond the limit, whatever the file claims as its size.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize)
        return fail(
            QStringLiteral("Die Einstellungsdatei '%1' ist größer als 1 MB und wird nicht gelesen; es "
                           "gelten die Voreinstellungen.")
                .arg(shown));
    const QString text = decodeText(bytes);
    // NUL characters left after decoding: no text file, or one in an encoding not recognised. Read as
    // text it would give the defaults without a word.
    if (text.contains(QChar(0)))
        return fail(QStringLiteral("Die Einstellungsdatei '%1' ist keine lesbare Textdatei (sie enthält "
                                   "Nullzeichen); es gelten die Voreinstellungen.")
                        .arg(shown));
    loadFromText(text);
    return true;
}

void IniFile::loadFromText(const QString &text)
{
    m_sections.clear();
    QString section;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(u'\r', u'\n');
    const auto lines = normalized.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const int close = line.indexOf(u']');
            // Text after the bracket is ignored, and without a closing bracket the rest of the
            // line is the name: "[Abc" opens "abc".
            section = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed().toLower();
            // Enters the section even if no key follows; a section named again goes on with the
            // keys it has.
            m_sections[section];
            continue;
        }
        const int eq = line.indexOf(u'=');
        // Skips lines without "=" and those with nothing before it. The first "=" divides, so
        // "a=b=c" gives "a" the value "b=c".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // Surrounding quotes are not part of the value.
        if (value.size() >= 2
            && ((value.startsWith(u'"') && value.endsWith(u'"'))
                || (value.startsWith(u'\'') && value.endsWith(u'\''))))
            value = value.mid(1, value.size() - 2);
        // Keys ahead of the first header go into the section with the empty name.
        auto &keys = m_sections[section];
        if (!keys.contains(key)) // the first entry of a key counts
            keys.insert(key, value.left(maxValueLength));
    }
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const auto it = m_sections.constFind(section.toLower());
    return it != m_sections.constEnd() && it->contains(key.toLower());
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto it = m_sections.constFind(section.toLower());
    if (it == m_sections.constEnd())
        return defaultValue.left(maxValueLength);
    const auto kt = it->constFind(key.toLower());
    // A key present with an empty value gives that empty text, not the default; a default is cut
    // to the same length as stored values.
    return kt == it->constEnd() ? defaultValue.left(maxValueLength) : *kt;
}
