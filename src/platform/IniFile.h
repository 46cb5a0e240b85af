#pragma once

// The settings file: an INI file read by our own reader. Sections and keys are found without
// regard to case; values are cut at 511 characters, as the original's profile reader returned them.
#include <QHash>
#include <QString>

class IniFile
{
public:
    static constexpr int maxValueLength = 511;
    // A settings file holds a few lines; a larger file is no settings file and is not read.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    // Reads the file (Windows-1252, UTF-8 or UTF-16, see decodeText); false when it is missing, cannot be
    // read, is larger than maxFileSize or holds NUL characters once decoded (the file then behaves as
    // empty). `error` gets a German reason naming the file, except for a missing file, which is no error.
    bool load(const QString &path, QString *error = nullptr);
    void loadFromText(const QString &text);

    bool contains(const QString &section, const QString &key) const;
    // The value, or `defaultValue` when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // lower-case section -> lower-case key -> value
};
