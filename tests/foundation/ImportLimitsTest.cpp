// The bounds every importer keeps: plot areas, survey dates and keys; the survey-date rule the company
// inventory applies in SQL must judge as the one the text and department imports apply in C++.
#include "common/TestSupport.h"

#include "foundation/ImportLimits.h"
#include "platform/Connection.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Runs the limit checks over tables of values on both sides of each bound. Areas get a yes or no,
// keys the exact message or none. Survey dates take two paths: the same stored text is parsed and
// judged in C++, then inserted into a temporary table and filtered by the generated SQL condition.
// Both paths must match one expected value, so a change to only one of them fails here.
TEST(ImportLimits, PlotAreasFromOneSquareMetre)
{
    // The float 0.0001f widens to about 0.0000999999997, just under one square metre, so the lower
    // bound needs a little tolerance; a plain comparison with 0.0001 would refuse it.
    for (const double hectares : {0.0001, double(0.0001f), 1.0 / 10000.0, 0.25, 1e6})
        EXPECT_TRUE(isPossiblePlotArea(hectares)) << hectares;
    // The tolerance stays small: 0.99 square metres is already refused. NaN compares false with
    // every number and infinity passes any lower bound, so neither is caught by a test for "too
    // small" alone.
    for (const double hectares :
         {0.0, -0.25, 0.99 / 10000.0, 1e-9, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(isPossiblePlotArea(hectares)) << hectares;
}

TEST(ImportLimits, SurveyDatesFrom1800ToNextYearAlikeInCodeAndInSql)
{
    const int next = QDate::currentDate().year() + 1;
    EXPECT_EQ(latestSurveyYear(), next);
    struct Case
    {
        QString stored; // as the databases keep a date
        bool possible;
    };
    // Comparing text with the bounds is not enough: "2004-13-01" sorts between them, yet names no
    // month. Nor is SQLite's date arithmetic, which may roll 2004-02-31 over to 2004-03-02 instead
    // of refusing it.
    const Case cases[] = {
        {"1800-01-01", true},
        {QStringLiteral("%1-12-31").arg(next), true},
        {"2004-07-01 10:30:00", true},
        {"1799-12-31", false},
        {QStringLiteral("%1-01-01").arg(next + 1), false},
        {"2999-07-01", false},
        {"9999-12-31", false},
        {"0100-01-01", false},
        {"0001-01-01", false},
        {"2004-02-31", false},
        {"2004-13-01", false},
        {"2004-07-01 24:00:00", false},
        {"kein Datum", false},
    };
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("daten.sqlite"));
    createDatabaseFile(path, QStringLiteral("CREATE TABLE t (d TEXT);"));
    Connection c;
    c.setDatabasePath(path);
    c.open();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.stored.toStdString());
        const std::optional<Date> date = fromIsoText(k.stored);
        // An unreadable text gives no date, and the && then stops before the empty optional is
        // dereferenced.
        EXPECT_EQ(date && isPossibleSurveyDate(*date), k.possible);
        // Emptying the table first leaves just the current case in it, so the count below is 1 or
        // 0.
        c.execute(QStringLiteral("DELETE FROM t"));
        c.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {k.stored});
        EXPECT_EQ(c.fetchAll(QStringLiteral("SELECT d FROM t WHERE ") + possibleSurveyDateSql("d")).count,
                  k.possible ? 1 : 0);
    }
    // Works on the row the last case left behind; on an empty table the count of 0 would prove
    // nothing about NULL.
    c.execute(QStringLiteral("UPDATE t SET d = NULL"));
    EXPECT_EQ(c.fetchAll(QStringLiteral("SELECT d FROM t WHERE ") + possibleSurveyDateSql("d")).count, 0);
    EXPECT_EQ(impossibleSurveyDateProblem(),
              QStringLiteral("ist kein mögliches Aufnahmedatum (1800 bis %1)").arg(next));
}

TEST(ImportLimits, KeysThatShowAndFitAColumn)
{
    struct Case
    {
        QString key;
        std::optional<QString> problem;
    };
    // Some keys break several rules, and the expected message fixes which one is reported: three
    // blanks are "only blanks", not "ends with a blank", and U+FFFD before a no-break space has
    // "no visible character". U+1F332 and U+E0001 each take two UTF-16 units in a QString, so they
    // must be judged as whole code points.
    const Case cases[] = {
        {"Fi", std::nullopt},
        {" F 1", std::nullopt}, // blanks inside and in front are the key's own
        {QStringLiteral("Fi\u0301"), std::nullopt}, // a mark on a letter shows with it
        {QStringLiteral("Mühl\u00A0halde"), std::nullopt},
        {QString(255, u'K'), std::nullopt},
        {QStringLiteral("Fi \U0001F332"), std::nullopt}, // a symbol beyond the first plane shows
        {"", QStringLiteral("fehlt")},
        {"   ", QStringLiteral("besteht nur aus Leerzeichen")},
        {QStringLiteral("\u00A0\u2003"), QStringLiteral("besteht nur aus Leerzeichen")},
        {QString(256, u'K'), QStringLiteral("ist zu lang (256 Zeichen, höchstens 255)")},
        {QStringLiteral("F\t1"), QStringLiteral("enthält Steuerzeichen")},
        {QStringLiteral("F\u0085"), QStringLiteral("enthält Steuerzeichen")},
        {QStringLiteral("F\u200B1"), QStringLiteral("enthält das unsichtbare Zeichen U+200B")},
        {QStringLiteral("\u202E1F"), QStringLiteral("enthält das unsichtbare Zeichen U+202E")},
        {QStringLiteral("F\u20281"), QStringLiteral("enthält das unsichtbare Zeichen U+2028")},
        {QStringLiteral("F\u20291"), QStringLiteral("enthält das unsichtbare Zeichen U+2029")},
        {QStringLiteral("F\uFEFF"), QStringLiteral("enthält das unsichtbare Zeichen U+FEFF")},
        {QStringLiteral("F\U000E0001"), QStringLiteral("enthält das unsichtbare Zeichen U+E0001")},
        // Characters that show nothing of their own, alone or with blanks.
        {QStringLiteral("\u3164"), QStringLiteral("enthält kein sichtbares Zeichen")},
        {QStringLiteral("\u2800 \u2800"), QStringLiteral("enthält kein sichtbares Zeichen")},
        {QStringLiteral("\u0301\u0308"), QStringLiteral("enthält kein sichtbares Zeichen")},
        {QStringLiteral("\uE000"), QStringLiteral("enthält kein sichtbares Zeichen")},
        {QStringLiteral("\U000F0001"), QStringLiteral("enthält kein sichtbares Zeichen")},
        {QStringLiteral("\uFFFD\u00A0"), QStringLiteral("enthält kein sichtbares Zeichen")},
        // A blank at the end cannot be seen in a list.
        {"F 1 ", QStringLiteral("endet mit einem Leerzeichen")},
        {QStringLiteral("Fi\u00A0"), QStringLiteral("endet mit einem Leerzeichen")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyTextProblem(c.key), c.problem) << c.key.toStdString();
}
