// Text import files: the first bytes choose the separator and the units as the dialog's options do, the
// rest is a file's bytes, read as the dialog reads a file, split line by line and converted as a tree line
// and as a field line. Besides crashes it looks for wrong results: fields that do not rebuild the line,
// refusals with errors other than conversion (13) and overflow (6), empty cells that do not take their
// defaults, values that are not finite.
//
// Input layout: byte 0 the separator option (mod 4: tab, ";", blank, own text), byte 1 the units (bit 0
// millimetres, bit 1 hectares), byte 2 the length of the own separator (mod 4) followed by its bytes
// (Windows-1252), then the file.
#include "FuzzSupport.h"

#include "import/TextImportFiles.h"
#include "platform/RuntimeError.h"
#include "platform/TextCodec.h"

#include <QLocale>
#include <cmath>

namespace {

struct Options
{
    QString separator;
    int diameterFactor = 10;
    int areaDivisor = 10000;
};

Options optionsOf(const QByteArray &head, qsizetype &used)
{
    Options options;
    used = 0;
    const auto byteAt = [&](qsizetype i) { return i < head.size() ? std::uint8_t(head[i]) : std::uint8_t(0); };
    const int option = byteAt(0) % 4;
    const std::uint8_t units = byteAt(1);
    options.diameterFactor = units & 1 ? 1 : 10;
    options.areaDivisor = units & 2 ? 1 : 10000;
    used = std::min<qsizetype>(head.size(), 3);
    switch (option) {
    case 0:
        options.separator = QStringLiteral("\t");
        break;
    case 1:
        options.separator = QStringLiteral(";");
        break;
    case 2:
        options.separator = QStringLiteral(" ");
        break;
    default: {
        const qsizetype length = std::min<qsizetype>(byteAt(2) % 4, head.size() - used);
        options.separator = decodeText(head.mid(used, length));
        used += length;
        break;
    }
    }
    return options;
}

bool isConversionError(const RuntimeError &error)
{
    return error.number() == vbErr::TypeMismatch || error.number() == vbErr::Overflow;
}

void checkSplit(const QString &line, const QString &separator, const QStringList &fields)
{
    if (fields.isEmpty() || fields.size() > importLineFields)
        fuzzFinding(QStringLiteral("%1 fields").arg(fields.size()));
    if (separator.isEmpty()) {
        if (fields != QStringList {line})
            fuzzFinding(QStringLiteral("an empty separator split the line"));
        return;
    }
    // No field holds the separator, and the fields rebuild the line, up to the fields that were dropped.
    for (const QString &field : fields)
        if (field.contains(separator))
            fuzzFinding(QStringLiteral("a field holds the separator"));
    const QString rebuilt = fields.join(separator);
    if (rebuilt != line && !(fields.size() == importLineFields && line.startsWith(rebuilt + separator)))
        fuzzFinding(QStringLiteral("the fields do not rebuild the line"));
}

bool blank(const QStringList &cells, int i)
{
    return i >= cells.size() || trimBlanks(cells[i]).isEmpty();
}

void checkTreeLine(const QStringList &cells, int diameterFactor)
{
    TreeFileLine line;
    try {
        line = treeFileLine(cells, diameterFactor);
    } catch (const RuntimeError &error) {
        if (!isConversionError(error))
            fuzzFinding(QStringLiteral("tree line refused with error %1").arg(error.number()));
        return;
    }
    const Baumsatz &b = line.baum;
    const Kluppsatz &k = line.klupp;
    if (b.KeyFeld != cells.value(0) || k.KeyFeld != b.KeyFeld || k.KeyBNr != b.KeyBNr)
        fuzzFinding(QStringLiteral("keys of the two records differ from the line"));
    if (!k.KeyAufnahme.isValid() || k.KeyAufnahme.hasTime())
        fuzzFinding(QStringLiteral("a survey date that is no day"));
    if (k.KollAnspracheA != QLatin1String("A_Z-Baum") && k.KollAnspracheA != QLatin1String("A_Fuell"))
        fuzzFinding(QStringLiteral("collective ") + k.KollAnspracheA);
    if (b.Baumart != trimBlanks(b.Baumart) || b.AusscheideGrund != trimBlanks(b.AusscheideGrund))
        fuzzFinding(QStringLiteral("blanks left around a key"));
    if (!std::isfinite(k.D1) || !std::isfinite(k.D2) || !std::isfinite(k.HoeheGesamt))
        fuzzFinding(QStringLiteral("a number that is not finite"));
    // Empty cells take their defaults, never anything else.
    if ((blank(cells, 2) && b.KeyBNr != 0) || (blank(cells, 5) && k.D1 != 0.0f)
        || (blank(cells, 6) && k.D2 != 0.0f) || (blank(cells, 7) && k.HoeheGesamt != 0.0f)
        || (blank(cells, 3) && k.KollAnspracheA != QLatin1String("A_Fuell"))
        || (blank(cells, 4) && !b.Baumart.isEmpty()) || (blank(cells, 8) && !b.AusscheideGrund.isEmpty())
        || (blank(cells, 9) && b.AusscheideDatum != Date(0.0)))
        fuzzFinding(QStringLiteral("an empty cell did not take its default"));
}

void checkFieldLine(const QStringList &cells, int areaDivisor)
{
    if (blank(cells, 1))
        return; // the run stops before converting an empty area
    try {
        const float area = fieldFileArea(cells[1]);
        if (!std::isfinite(area) || !std::isfinite(double(area) / areaDivisor))
            fuzzFinding(QStringLiteral("an area that is not finite"));
    } catch (const RuntimeError &error) {
        if (!isConversionError(error))
            fuzzFinding(QStringLiteral("field line refused with error %1").arg(error.number()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzing();
    const QByteArray bytes = fuzzBytes(data, size);
    qsizetype used = 0;
    const Options options = optionsOf(bytes.left(6), used);
    QStringList lines;
    if (!readTextLines(writeFuzzFile(QStringLiteral("baeume.txt"), bytes.mid(used)), lines))
        fuzzFinding(QStringLiteral("the written file cannot be read"));
    for (const QString &line : lines) {
        const QStringList cells = splitImportLine(line, options.separator);
        checkSplit(line, options.separator, cells);
        checkTreeLine(cells, options.diameterFactor);
        checkFieldLine(cells, options.areaDivisor);
    }
    return 0;
}
