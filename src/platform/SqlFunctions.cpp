#include "platform/SqlFunctions.h"

#include <QDate>

#include "platform/VbDate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace {

// The text without case and accents: the order decides on it first.
QString primaryKey(const QString &folded)
{
    const QString decomposed = folded.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size() + 2);
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x00DF))
            key += QLatin1String("ss");
        else
            key += c;
    }
    return key;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int compareUtf8Keys(void *, int lengthA, const void *dataA, int lengthB, const void *dataB)
{
    const auto *a = static_cast<const unsigned char *>(dataA);
    const auto *b = static_cast<const unsigned char *>(dataB);
    const auto general = [&] {
        return compareTextKeys(QString::fromUtf8(reinterpret_cast<const char *>(a), lengthA),
                               QString::fromUtf8(reinterpret_cast<const char *>(b), lengthB));
    };
    // Equal bytes are equal keys: the common case of an index seek on one field's key, and of sorting the
    // rows of one field.
    if (lengthA == lengthB && std::memcmp(a, b, size_t(lengthA)) == 0)
        return 0;
    // Plain ASCII keys (nearly all) compare without decoding, in one pass: for them the general rule
    // reduces to comparing the lower-case texts. The first bytes that differ decide when they and all
    // before them are ASCII.
    const int common = std::min(lengthA, lengthB);
    bool ascii = true;
    for (int i = 0; i < common; ++i) {
        const unsigned ca = a[i];
        const unsigned cb = b[i];
        if (ca == cb) {
            ascii = ascii && ca < 0x80;
            continue;
        }
        if (!ascii || ((ca | cb) & 0x80))
            return general();
        const unsigned la = ca - 'A' < 26 ? ca + 32 : ca;
        const unsigned lb = cb - 'A' < 26 ? cb + 32 : cb;
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    // Equal up to the case of ASCII letters, which the general rule does not see either.
    if (lengthA == lengthB)
        return 0;
    const unsigned char *const rest = lengthA > lengthB ? a + common : b + common;
    for (int i = 0; i < std::abs(lengthA - lengthB); ++i)
        if (rest[i] & 0x80)
            return general();
    if (!ascii)
        return general();
    return lengthA < lengthB ? -1 : 1;
}

QString argumentText(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// The date an argument stands for: a day number, ISO text or German date text.
std::optional<Date> argumentDate(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const Date d(sqlite3_value_double(v));
        return d.isValid() ? std::optional(d) : std::nullopt;
    }
    case SQLITE_TEXT:
        return parseDate(argumentText(v));
    default:
        return std::nullopt;
    }
}

// Calls the function body with the date of the single argument; Null gives Null.
template<class F> void withDate(sqlite3_context *ctx, sqlite3_value **argv, const char *name, F &&f)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::optional<Date> d = argumentDate(argv[0]);
    if (!d) {
        const QByteArray message = QStringLiteral("Datentypen unverträglich: %1('%2') ist kein Datum")
                                       .arg(QLatin1String(name), argumentText(argv[0]))
                                       .toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
        return;
    }
    f(*d);
}

// The day of an ISO date text as stored ("YYYY-MM-DD", optionally " HH:MM:SS"): its first ten
// characters; nullptr for any other text.
const char *storedIsoDay(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return nullptr;
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (n != 10 && !(n == 19 && t[10] == ' ' && t[13] == ':' && t[16] == ':'))
        return nullptr;
    auto digits = [t](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return -1;
            value = value * 10 + (t[i] - '0');
        }
        return value;
    };
    if (t[4] != '-' || t[7] != '-')
        return nullptr;
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    return y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d) ? t : nullptr;
}

void dateValueFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Stored dates are ISO texts: their day needs no parsing (this runs once per row of a query).
    if (const char *iso = storedIsoDay(argv[0])) {
        sqlite3_result_text(ctx, iso, 10, SQLITE_TRANSIENT);
        return;
    }
    withDate(ctx, argv, "DateValue", [ctx](const Date &d) {
        const QByteArray iso = toIsoText(Date(std::floor(d.serial()))).toUtf8();
        sqlite3_result_text(ctx, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
    });
}

// 1 when the argument is a date the program can read, else 0 (Null included), as Jet's IsDate: lets a
// query pass over impossible dates before Year() or DateValue() would stop it.
void isDateFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) != SQLITE_NULL && argumentDate(argv[0]) ? 1 : 0);
}

void yearFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    withDate(ctx, argv, "Year", [ctx](const Date &d) { sqlite3_result_int(ctx, d.year()); });
}

void monthFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    withDate(ctx, argv, "Month", [ctx](const Date &d) { sqlite3_result_int(ctx, d.month()); });
}

void dayFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    withDate(ctx, argv, "Day", [ctx](const Date &d) { sqlite3_result_int(ctx, d.day()); });
}

template<bool upper> void caseFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = argumentText(argv[0]);
    const QByteArray result = (upper ? text.toUpper() : text.toLower()).toUtf8();
    sqlite3_result_text(ctx, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

} // namespace

int compareTextKeys(const QString &a, const QString &b)
{
    const QString foldedA = a.toCaseFolded();
    const QString foldedB = b.toCaseFolded();
    if (const int primary = primaryKey(foldedA).compare(primaryKey(foldedB), Qt::CaseSensitive); primary != 0)
        return sign(primary);
    return sign(foldedA.compare(foldedB, Qt::CaseSensitive));
}

// compareTextKeys decides on the case-folded texts last, so equal folded texts are equal keys and no others.
QString textKeyIdentity(const QString &key)
{
    return key.toCaseFolded();
}

void registerSqlExtensions(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, textKeyCollation, SQLITE_UTF8, nullptr, compareUtf8Keys, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "DateValue", 1, flags, nullptr, dateValueFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "IsDate", 1, flags, nullptr, isDateFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Year", 1, flags, nullptr, yearFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Month", 1, flags, nullptr, monthFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Day", 1, flags, nullptr, dayFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "LCase", 1, flags, nullptr, caseFunction<false>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "UCase", 1, flags, nullptr, caseFunction<true>, nullptr, nullptr, nullptr);
}
