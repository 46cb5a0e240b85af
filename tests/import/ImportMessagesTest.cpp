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
         QStringLiteral("baeume.txt, Zeile 17, Spalte BHD 1: „abc“ ist keine Zahl.")},
        {QString(), QString(), QStringLiteral("baeume.txt, Zeile 17: ist keine Zahl.")},
        // A huge value is cut to its first 40 characters.
        {QStringLiteral("Feld"), longKey,
         QStringLiteral("baeume.txt, Zeile 17, Spalte Feld: „") + QString(40, QLatin1Char('K'))
             + QStringLiteral("…“ ist keine Zahl.")},
        // Control characters of a broken file do not reach the message box.
        {QStringLiteral("Feld"),
         QStringLiteral("a\x01"
                        "b"),
         QStringLiteral("baeume.txt, Zeile 17, Spalte Feld: „a\uFFFDb“ ist keine Zahl.")},
        // Nor format characters and line separators: U+202E would turn the rest of the message around.
        {QStringLiteral("Feld"), QStringLiteral("a\u202Eb\u2028c\u200B"),
         QStringLiteral("baeume.txt, Zeile 17, Spalte Feld: „a\uFFFDb\uFFFDc\uFFFD“ ist keine Zahl.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(importPlaceMessage(QStringLiteral("baeume.txt"), 17, c.column, c.value,
                                     QStringLiteral("ist keine Zahl")),
                  c.expected);
}

// The place is a sentence of its own, whatever its problem ends with, so that a message joined from it and
// the next sentence reads as two: after the expected separator's bracket too, and once after a problem that
// ends with its own mark (the database's message).
TEST(ImportMessages, ThePlaceEndsItsSentenceOnce)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ist keine Zahl (die Ländereinstellung des Systems erwartet „.“ als "
                        "Dezimaltrennzeichen)"),
         QStringLiteral("baeume.txt, Zeile 1, Spalte D1 [cm]: „21,8“ ist keine Zahl (die Ländereinstellung "
                        "des Systems erwartet „.“ als Dezimaltrennzeichen).")},
        {QStringLiteral("die Datenbank nimmt die Zeile nicht an: Doppelter Schlüssel."),
         QStringLiteral("baeume.txt, Zeile 1, Spalte D1 [cm]: „21,8“ die Datenbank nimmt die Zeile nicht an: "
                        "Doppelter Schlüssel.")},
        {QStringLiteral("Flächengröße prüfen !"),
         QStringLiteral("baeume.txt, Zeile 1, Spalte D1 [cm]: „21,8“ Flächengröße prüfen !")},
    };
    for (const auto &[problem, expected] : cases)
        EXPECT_EQ(importPlaceMessage(QStringLiteral("baeume.txt"), 1, QStringLiteral("D1 [cm]"),
                                     QStringLiteral("21,8"), problem),
                  expected);
}
