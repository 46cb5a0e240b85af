/*
 * Checks the conversions between typed values and text: numbers and dates formatted and parsed,
 * the program's locale and Qt translations, the random sequence, text encodings and INI contents.
 * The tests call free functions or small objects and compare the results with literal texts, often
 * row by row from a table. Number and date tests that pass no locale expect a decimal comma and
 * day.month.year, so they need a German locale in force. A date is carried as a serial, whole days
 * plus a fraction for the time. The random sequence and the installed translators are shared by
 * the whole process, so those tests depend on the state they find.
 */
#include "platform/IniFile.h"
#include "platform/ProgramInfo.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"
#include "platform/TextFileReader.h"
#include "platform/VbDate.h"
#include "platform/VbFormat.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>

namespace {

TEST(Format, DigitPatternsUnderAGermanLocale)
{
    struct Case
    {
        double value;
        const char *pattern;
        const char *text;
    } cases[] = {
        {0.25, "###0.00", "0,25"},
        {0.25, "#######.00", ",25"},
        {0, "#######.00", ",00"},
        {1234.5, "###0.00", "1234,50"},
        {2.675, "0.00", "2,68"},
        {-1.25, "0.0", "-1,3"},
        {12, "###0", "12"},
        {0.4, "###0", "0"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {0.5, "0%", "50%"},
        {7, "0.##", "7,"},
        {-0.001, "0.00", "0,00"},
        {99.996, "0.00", "100,00"},
        {5, "00", "05"},
        {3.14159, "", "3,14159"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
            << c.value << " " << c.pattern;
}

// Str writes a decimal point, no zero before it, and a space where a minus sign would stand;
// generalNumber uses the locale's comma, keeps the zero and adds no space.
TEST(Format, StrAndGeneralNumber)
{
    EXPECT_EQ(Str(3.0), QStringLiteral(" 3"));
    EXPECT_EQ(Str(-3.0), QStringLiteral("-3"));
    EXPECT_EQ(Str(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(Str(1.25), QStringLiteral(" 1.25"));
    // Widened to double, 0.1f is about 0.100000001490116, and 15 digits would show that tail. The
    // expected .1 holds only if a float is written with a float's precision.
    EXPECT_EQ(Str(0.1f), QStringLiteral(" .1"));
    EXPECT_EQ(Str(1e20), QStringLiteral(" 1E+20"));
    EXPECT_EQ(Str(0.00001), QStringLiteral(" 1E-05"));
    EXPECT_EQ(generalNumber(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(generalNumber(1.0 / 3.0), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(generalNumber(120.0), QStringLiteral("120"));
    EXPECT_EQ(generalNumber(-2.5f), QStringLiteral("-2,5"));
    // Exponents of three digits, and rounding to 15 significant digits before the exponent form.
    EXPECT_EQ(Str(-1.5e-100), QStringLiteral("-1.5E-100"));
    EXPECT_EQ(Str(2e300), QStringLiteral(" 2E+300"));
    // The 15 digits kept end in 345 and the next digit is 6, so the last one rounds up to 346.
    EXPECT_EQ(generalNumber(123456789012345678.0), QStringLiteral("1,23456789012346E+17"));
}

// A value without digits (never a result the program shows on purpose) gives a text, not garbage.
TEST(Format, InfiniteAndNotANumberGiveTheirCText)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Format(inf, QStringLiteral("0.00")), QStringLiteral("inf"));
    EXPECT_EQ(Format(-inf, QStringLiteral("###0")), QStringLiteral("-inf"));
    EXPECT_EQ(Format(1e308, QStringLiteral("0%")), QStringLiteral("inf")); // 100 times is beyond a double
    EXPECT_EQ(shownFormat(nan, QStringLiteral("#.00")), QStringLiteral("nan"));
    // The place for the sign is kept even before a text that is not a number.
    EXPECT_EQ(Str(inf), QStringLiteral(" inf"));
    EXPECT_EQ(generalNumber(-inf), QStringLiteral("-inf"));
}

// What the user reads and saves: the locale's decimal comma with a zero before it, where the original's
// "#"-only patterns and its Str form left the zero out.
TEST(Format, ShownNumbersHaveALeadingZero)
{
    struct Case
    {
        double value;
        const char *pattern;
        const char *text;
    };
    // The zero is added only where the pattern has decimals: 0.0 gives 0,00 with "#######.00" but
    // an empty text with "###".
    const Case cases[] = {
        {0.03, "#####.00", "0,03"},
        {0.0, "#######.00", "0,00"},
        {21.62, "###.00", "21,62"},
        {0.5, "####.0", "0,5"},
        {-0.25, "##.00", "-0,25"},
        {0.25, "0.00", "0,25"},
        {1234.5, "#,##0.00", "1.234,50"}, // grouping the pattern asks for stays
        {0.0, "###", ""}, // a whole-number pattern still writes nothing for 0
        {7.0, "###", "7"},
        {0.03, "#.00;(#.00)", "0,03"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shownFormat(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
            << c.value << " " << c.pattern;

    // shownStr keeps the leading space of Str for values that are not negative, but writes the
    // comma and the zero before it.
    EXPECT_EQ(shownStr(0.03), QStringLiteral(" 0,03"));
    EXPECT_EQ(shownStr(12.5), QStringLiteral(" 12,5"));
    EXPECT_EQ(shownStr(0.0), QStringLiteral(" 0"));
    EXPECT_EQ(shownStr(-0.5), QStringLiteral("-0,5"));
    EXPECT_EQ(shownStr(1975.0), QStringLiteral(" 1975")); // a year without group separator
    EXPECT_EQ(shownStr(7.5f), QStringLiteral(" 7,5"));
}

TEST(Dates, SerialsYearsMonthsDays)
{
    // Serial 0 is 30 December 1899, which makes 1 January 1900 serial 2, not 1.
    EXPECT_EQ(Date::fromYmd(1899, 12, 30).serial(), 0.0);
    EXPECT_EQ(Date::fromYmd(1900, 1, 1).serial(), 2.0);
    EXPECT_EQ(Date::fromYmd(2000, 1, 1).serial(), 36526.0);
    const Date leap = Date::fromYmd(2000, 2, 29);
    EXPECT_EQ(Date(leap.serial() + 1).month(), 3);
    // Parts out of range roll over: month 13 of 1999 is January 2000, and 29 February 2001 is 1
    // March.
    EXPECT_EQ(DateSerial(1999, 13, 1), Date::fromYmd(2000, 1, 1));
    EXPECT_EQ(DateSerial(2001, 2, 29), Date::fromYmd(2001, 3, 1));
    // Day 0 is the last day of the month before, and month 0 in the next check is December of the
    // year before.
    EXPECT_EQ(DateSerial(2004, 3, 0), Date::fromYmd(2004, 2, 29));
    EXPECT_EQ(DateSerial(2004, 0, 31), Date::fromYmd(2003, 12, 31));
    EXPECT_EQ(Year(Date::fromYmd(1998, 5, 15)), 1998);
    EXPECT_EQ(Day(Date(Date::fromYmd(1998, 5, 31).serial() + 1)), 1);
}

TEST(Dates, OnlySerialsFromYear100To9999AreDates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // endSerial is the first serial beyond the range and is itself refused, while firstSerial is
    // still a date; the checks after the loop take the nearest values inside both ends.
    for (const double serial : {1e300, -1e300, nan, inf, -inf, Date::endSerial, Date::firstSerial - 0.5}) {
        SCOPED_TRACE(serial);
        const Date d(serial);
        EXPECT_FALSE(d.isValid());
        EXPECT_FALSE(d.toQDate().isValid());
        EXPECT_EQ(toIsoText(d), QString());
        // An invalid date can be held and asked for its text, which is empty, but taking its year
        // or day raises an error.
        EXPECT_EQ(errorNumberOf([&] { Year(d); }), vbErr::InvalidCall);
        EXPECT_EQ(errorNumberOf([&] { Day(d); }), vbErr::InvalidCall);
    }
    EXPECT_EQ(Date(Date::firstSerial).toQDate(), QDate(100, 1, 1));
    EXPECT_EQ(Date(Date::endSerial - 0.5).toQDate(), QDate(9999, 12, 31));
    // A year written with four digits is taken as it stands: 0099 is the year 99, before the first
    // valid year, and not a short form of 1999.
    EXPECT_FALSE(parseDate(QStringLiteral("0099-12-31")));
}

TEST(Dates, DateSerialRollsOverInSixtyFourBitsAndRefusesWhatIsNoDate)
{
    // 121 months are ten years and one month, so 1990 becomes January 2000. Counting back, month 0
    // is December 1999 and month -11 is January 1999.
    EXPECT_EQ(DateSerial(1990, 121, 1), Date::fromYmd(2000, 1, 1));
    EXPECT_EQ(DateSerial(2000, -11, 1), Date::fromYmd(1999, 1, 1));
    EXPECT_EQ(DateSerial(9999, 12, 31), Date::fromYmd(9999, 12, 31));
    EXPECT_EQ(DateSerial(100, 1, 1), Date::fromYmd(100, 1, 1));
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // The extreme values would overflow if the month or day arithmetic were done in int. The rows
    // with 9999-12-32 and 100-1-0 are one day past either end of the range, so the limit must be
    // checked after rolling over.
    for (const auto &[y, m, d] :
         {std::tuple {2000, most, 1}, std::tuple {2000, least, 1}, std::tuple {2000, 1, most},
          std::tuple {2000, 1, least}, std::tuple {most, 1, 1}, std::tuple {least, 1, 1},
          std::tuple {9999, 12, 32}, std::tuple {100, 1, 0}, std::tuple {-1, 1, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(y).arg(m).arg(d).toStdString());
        // The init-captures copy the structured bindings, which a lambda cannot capture directly
        // before C++20.
        EXPECT_EQ(errorNumberOf([y = y, m = m, d = d] { DateSerial(y, m, d); }), vbErr::InvalidCall);
    }
}

TEST(Dates, ParsesWhatUsersTypeAndFilesHold)
{
    // Two-digit years split between 29 and 30: 31.12.29 is in 2029, 1.1.30 in 1930.
    struct Case
    {
        const char *text;
        int y, m, d;
    } cases[] = {{"15.05.1998", 1998, 5, 15}, {"15.5.98", 1998, 5, 15},
                 {"1998-05-15", 1998, 5, 15}, {"1.1.00", 2000, 1, 1},
                 {"31.12.29", 2029, 12, 31},  {"1.1.30", 1930, 1, 1},
                 {"29.02.2000", 2000, 2, 29}, {"1998-05-15 10:30:00", 1998, 5, 15}};
    for (const auto &c : cases) {
        const auto d = parseDate(QString::fromUtf8(c.text));
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->toQDate(), QDate(c.y, c.m, c.d)) << c.text;
    }
    // No rolling over here, unlike DateSerial: a day the month lacks, such as 31 April, is
    // refused, and so are a lone year and hour 25.
    for (const char *bad : {"29.02.2001", "31.04.2000", "1998", "abc", "", "15.05.1998 25:00"})
        EXPECT_FALSE(parseDate(QString::fromUtf8(bad))) << bad;
    const auto withTime = parseDate(QStringLiteral("15.05.1998 12:00"));
    // The time is the fraction of the day, so noon is 0.5.
    EXPECT_DOUBLE_EQ(withTime->serial() - std::floor(withTime->serial()), 0.5);
}

TEST(Dates, IsoAndShortDateTexts)
{
    const Date d = Date::fromYmd(2003, 7, 1);
    EXPECT_EQ(toIsoText(d), QStringLiteral("2003-07-01"));
    // The time is written only when there is one; midnight gives the bare date.
    EXPECT_EQ(toIsoText(Date(d.serial() + 0.5)), QStringLiteral("2003-07-01 12:00:00"));
    EXPECT_EQ(toIsoText(Date::fromYmd(100, 1, 2)), QStringLiteral("0100-01-02"));
    EXPECT_EQ(toIsoText(Date::fromYmd(9999, 12, 31)), QStringLiteral("9999-12-31"));
    EXPECT_EQ(fromIsoText(QStringLiteral("2003-07-01")), d);
    EXPECT_EQ(shortDateText(d), QStringLiteral("01.07.2003"));
    EXPECT_EQ(Format(d, QStringLiteral("ddddd")), QStringLiteral("01.07.2003"));
    // DateValue drops the time, so the result equals the bare day.
    EXPECT_EQ(DateValue(QStringLiteral("01.07.2003 10:00")), d);
}

TEST(ProgramLocale, GermanWhereTheSystemSetsNoneOtherwiseTheSystems)
{
    for (const QLocale &unset :
         {QLocale::c(), QLocale(QStringLiteral("POSIX")), QLocale(QStringLiteral("C.UTF-8"))}) {
        const QLocale locale = programLocaleFor(unset);
        EXPECT_EQ(locale.language(), QLocale::German);
        EXPECT_EQ(shortDateText(Date::fromYmd(2015, 10, 1), locale), QStringLiteral("01.10.2015"));
        EXPECT_EQ(Format(1234.5, QStringLiteral("###0.00"), locale), QStringLiteral("1234,50"));
    }
    const QLocale swiss(QLocale::German, QLocale::Switzerland);
    // Swiss German shares its language with the fallback, so comparing the whole locale shows that
    // it is not replaced by Germany's.
    EXPECT_EQ(programLocaleFor(swiss), swiss);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(programLocaleFor(american), american);
}

// Qt's own dialogs speak German: the buttons of message boxes and the print dialog's texts come from Qt's
// German translations.
TEST(ProgramLocale, QtsOwnDialogsSpeakGerman)
{
    // Without a translator, translate returns its source text. This first check proves that the
    // German text below comes from the installation.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QTranslator *translations = installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translations, nullptr) << "qt6-translations-l10n is installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drucken"));
    // The translator applies to the whole application; left in place, it would turn Qt's texts
    // German for later tests too.
    QCoreApplication::removeTranslator(translations);
    delete translations;
}

TEST(Random, FirstValuesOfTheSequenceAndScripting)
{
    // This holds only while nothing earlier in the process has drawn a number.
    EXPECT_FLOAT_EQ(Rnd(), 0.7055475f);
    EXPECT_FLOAT_EQ(Rnd(), 0.5334240f);
    EXPECT_FLOAT_EQ(Rnd(), 0.5795186f);
    resetRnd();
    EXPECT_FLOAT_EQ(Rnd(), 0.7055475f);
    setRndSource([] { return 0.25f; });
    EXPECT_EQ(Rnd(), 0.25f);
    setRndSource({});
    // The empty source brings the built-in sequence back. The scripted 0.25 did not advance it:
    // one value was drawn since the reset, so the second one follows.
    EXPECT_FLOAT_EQ(Rnd(), 0.5334240f);
}

TEST(TextCodec, Windows1252RoundTripAndUtf8Detection)
{
    const QString text = QStringLiteral("Höhe m² ³ € äöüßÄÖÜ µ „Zitat“ – Š");
    const QByteArray bytes = encodeCp1252(text);
    // Each character here takes one byte in Windows-1252, which is why an index into the text also
    // finds its byte below.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xF6);
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(text.indexOf(u'€'))), 0x80);
    EXPECT_EQ(decodeCp1252(bytes), text);
    // decodeText has to tell the encodings apart by itself: the byte 0xF6 followed by "h" is not
    // valid UTF-8, so these bytes are read as Windows-1252.
    EXPECT_EQ(decodeText(bytes), text);
    EXPECT_EQ(decodeText(text.toUtf8()), text);
    EXPECT_EQ(encodeCp1252(QStringLiteral("✓")), QByteArray("?"));
}

TEST(TextCodec, WritesCrLfLinesAndReportsFailure)
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeTextLines(path, {QStringLiteral("Höhe"), QStringLiteral("x")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds Windows-1252, with a line end after the last line too. The hex escape stops
    // at "h", which is no hex digit; a letter from a to f there would be taken into it.
    EXPECT_EQ(f.readAll(), QByteArray("H\xF6he\r\nx\r\n"));
    QStringList lines;
    TextFileReader reader(100);
    ASSERT_EQ(
        reader.read(
            path, [&](QByteArrayView line) { lines << QString::fromUtf8(line); }, [&] { lines.clear(); }),
        TextFileReader::Outcome::Read);
    // The reader hands out lines as UTF-8 without their line ends, whatever the encoding in the
    // file.
    EXPECT_EQ(lines, QStringList({QStringLiteral("Höhe"), QStringLiteral("x")}));
    // The reasons are the program's own German texts, whatever language the system speaks.
    QString error;
    const QString inMissingFolder = folder.file(QStringLiteral("missing/dir/a.txt"));
    EXPECT_FALSE(writeTextLines(inMissingFolder, {}, &error));
    EXPECT_EQ(error,
              QStringLiteral("Die Datei %1 kann nicht geschrieben werden: der Ordner ist nicht vorhanden.")
                  .arg(inMissingFolder));
    EXPECT_EQ(reader.read(inMissingFolder, [](QByteArrayView) {}, {}), TextFileReader::Outcome::Unreadable);
    EXPECT_EQ(reader.reason(), QStringLiteral("die Datei ist nicht vorhanden"));
    EXPECT_FALSE(writeTextLines(folder.path(), {}, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral(": unter diesem Namen liegt ein Ordner.")))
        << error.toStdString();
}

TEST(TextCodec, Utf16WithOrWithoutByteOrderMarkIsDecoded)
{
    const QString text = QStringLiteral("DB_URDA=Fläche €");
    QByteArray littleEndian;
    // utf16() gives the units in the machine's byte order, so these bytes are little-endian only
    // on a little-endian machine.
    littleEndian.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray bigEndian;
    for (const QChar c : text)
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    EXPECT_EQ(decodeText("\xff\xfe" + littleEndian), text);
    EXPECT_EQ(decodeText("\xfe\xff" + bigEndian), text);
    // Without the mark: NUL bytes in one of the two positions tell UTF-16 and its byte order.
    EXPECT_EQ(decodeText(littleEndian), text);
    // The euro sign is 20 AC and has no NUL byte, so the detection cannot demand one in every
    // pair; the ASCII letters, such as 00 44 for "D", supply them.
    EXPECT_EQ(decodeText(bigEndian), text);
}

TEST(IniFile, SectionsAndKeysWithoutRegardToCase)
{
    IniFile ini;
    ini.loadFromText(QStringLiteral(
        "; comment\r\n[Datenbanken]\r\nDB_URDA = /data/urda.mdb \r\nSystemDB=\"/x/sys.mdw\"\r\n"
        "[other]\r\nkey=v\r\n"));
    // The space after the path is trimmed, and the quotes around the next value are removed.
    EXPECT_EQ(ini.value(QStringLiteral("datenbanken"), QStringLiteral("db_urda")),
              QStringLiteral("/data/urda.mdb"));
    EXPECT_EQ(ini.value(QStringLiteral("DATENBANKEN"), QStringLiteral("SYSTEMDB")),
              QStringLiteral("/x/sys.mdw"));
    EXPECT_EQ(ini.value(QStringLiteral("datenbanken"), QStringLiteral("missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(ini.contains(QStringLiteral("nosection"), QStringLiteral("key")));
    ini.loadFromText(QStringLiteral("[s]\nk=") + QString(600, u'x'));
    // Of the 600 characters, 511 are kept: longer values are cut, not refused.
    EXPECT_EQ(ini.value(QStringLiteral("s"), QStringLiteral("k")).size(), 511);
    EXPECT_FALSE(ini.load(QStringLiteral("/nonexistent/zef.ini")));
    // A failed load also drops what was loaded before, so the key just read is gone.
    EXPECT_EQ(ini.value(QStringLiteral("s"), QStringLiteral("k")), QString());
}

} // namespace
