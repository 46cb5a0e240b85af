// The form in which the importers name the faulty place of a file.
#include "import/ImportMessages.h"

#include <gtest/gtest.h>

TEST(ImportMessages, NameFileLineColumnAndAReadableValue)
{
    struct Case
    {
        QString column;
        QString value;
        QString expected;
    };
    const QString longKey = QString(100000, QLatin1Char('K'));
    const Case cases[] = {
        {QStringLiteral("BHD 1"), QStringLiteral("abc"),
         QStringLiteral("baeume.txt, Zeile 17, Spalte BHD 1: „abc“ ist keine Zahl")},
        {QString(), QString(), QStringLiteral("baeume.txt, Zeile 17: ist keine Zahl")},
        // A huge value is cut to its first 40 characters.
        {QStringLiteral("Feld"), longKey,
         QStringLiteral("baeume.txt, Zeile 17, Spalte Feld: „") + QString(40, QLatin1Char('K'))
             + QStringLiteral("…“ ist keine Zahl")},
        // Control characters of a broken file do not reach the message box.
        {QStringLiteral("Feld"),
         QStringLiteral("a\x01"
                        "b"),
         QStringLiteral("baeume.txt, Zeile 17, Spalte Feld: „a\uFFFDb“ ist keine Zahl")},
        // Nor format characters and line separators: U+202E would turn the rest of the message around.
        {QStringLiteral("Feld"), QStringLiteral("a\u202Eb\u2028c\u200B"),
         QStringLiteral("baeume.txt, Zeile 17, Spalte Feld: „a\uFFFDb\uFFFDc\uFFFD“ ist keine Zahl")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(importPlaceMessage(QStringLiteral("baeume.txt"), 17, c.column, c.value,
                                     QStringLiteral("ist keine Zahl")),
                  c.expected);
}
