#include "import/TextImportFiles.h"

#include "platform/Conversions.h"
#include "platform/VbDate.h"

namespace {

QString cell(const QStringList &cells, int index)
{
    return index < cells.size() ? cells[index] : QString();
}

// A number cell: 0 when nothing is left after blanks are removed.
double numberOrZero(const QString &text, const QLocale &locale)
{
    return trimBlanks(text).isEmpty() ? 0.0 : numberFromFileField(text, locale);
}

} // namespace

QStringList splitImportLine(const QString &line, const QString &separator)
{
    if (separator.isEmpty())
        return {line};
    QStringList fields = line.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (fields.size() > importLineFields)
        fields.resize(importLineFields);
    return fields;
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString collectiveFromCell(const QString &cell)
{
    return trimBlanks(cell).compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("A_Z-Baum")
        : QStringLiteral("A_Fuell");
}

TreeFileLine treeFileLine(const QStringList &cells, int diameterFactor, const QLocale &locale)
{
    TreeFileLine line;
    Baumsatz &baum = line.baum;
    Kluppsatz &klupp = line.klupp;
    baum.KeyFeld = cell(cells, 0);
    klupp.KeyAufnahme = DateValue(cell(cells, 1));
    baum.KeyBNr = CInt(numberOrZero(cell(cells, 2), locale));
    klupp.KollAnspracheA = collectiveFromCell(cell(cells, 3));
    baum.Baumart = trimBlanks(cell(cells, 4));
    klupp.D1 = CSng(numberOrZero(cell(cells, 5), locale) * diameterFactor);
    klupp.D2 = CSng(numberOrZero(cell(cells, 6), locale) * diameterFactor);
    klupp.HoeheGesamt = CSng(numberOrZero(cell(cells, 7), locale));
    baum.AusscheideGrund = trimBlanks(cell(cells, 8));
    const QString leaving = cell(cells, 9);
    baum.AusscheideDatum = trimBlanks(leaving).isEmpty() ? Date(0.0) : DateValue(leaving);
    klupp.KeyFeld = baum.KeyFeld;
    klupp.KeyBNr = baum.KeyBNr;
    return line;
}

float fieldFileArea(const QString &cell, const QLocale &locale)
{
    return CSng(numberFromFileField(cell, locale));
}
