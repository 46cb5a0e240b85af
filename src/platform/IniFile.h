#pragma once

// The settings file: an INI file read by our own reader. Sections and keys are found without
// regard to case; values are cut at 511 characters, as the original's profile reader returned them.
#include <QHash>
#include <QString>

class IniFile
{
public:
    static constexpr int maxValueLength = 511;

    // Reads the file; false when it cannot be read (the file then behaves as empty).
    bool load(const QString &path);
    void loadFromText(const QString &text);

    bool contains(const QString &section, const QString &key) const;
    // The value, or `defaultValue` when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // lower-case section -> lower-case key -> value
};
