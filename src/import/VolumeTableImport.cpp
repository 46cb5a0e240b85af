#include "import/VolumeTableImport.h"

#include "platform/Conversions.h"
#include "platform/RuntimeError.h"

VolumeTableRow volumeTableRowOf(const QString &line, const QLocale &locale)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() != 5)
        raiseError(9,
                   QStringLiteral("Die Zeile hat %1 statt 5 durch Tabulatoren getrennte Felder.")
                       .arg(fields.size()));
    VolumeTableRow row;
    row.KeyBaumart = fields[0];
    row.KeyMataName = fields[1];
    row.KeyHoehe = CInt(numberFromFileField(fields[2], locale));
    row.KeyDurchmesser = CInt(numberFromFileField(fields[3], locale));
    row.Volumen = numberFromFileField(fields[4], locale);
    return row;
}

std::optional<VolumeTableRow> parseVolumeTableLine(const QString &line, const QLocale &locale)
{
    try {
        return volumeTableRowOf(line, locale);
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

VolumeTableCheck checkVolumeTableLines(const QStringList &lines, const QLocale &locale)
{
    VolumeTableCheck check;
    if (lines.isEmpty()) {
        check.code = 3;
        return check;
    }
    for (const QString &line : lines) {
        ++check.lineCount;
        const std::optional<VolumeTableRow> row = parseVolumeTableLine(line, locale);
        if (!row) {
            check.code = 3;
            return check;
        }
        check.KeyBaumart = row->KeyBaumart;
        check.KeyMataName = row->KeyMataName;
        // The range starts from the first line's diameter.
        if (check.lineCount == 1 || row->KeyDurchmesser < check.DMin)
            check.DMin = row->KeyDurchmesser;
        if (check.lineCount == 1 || row->KeyDurchmesser > check.DMax)
            check.DMax = row->KeyDurchmesser;
    }
    return check;
}
