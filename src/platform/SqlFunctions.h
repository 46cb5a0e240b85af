#pragma once

// What the layer adds to every database handle it opens:
// - the collation TEXTKEY: texts compare without regard to case, umlauts included ("Höhe" = "HÖHE"),
//   and sort in German dictionary order (umlauts beside their base letter, "ß" as "ss", case and
//   accents deciding only between otherwise equal texts). Text columns of the schema declare it, so
//   "=", GROUP BY, DISTINCT and ORDER BY on them behave as the original engine's did.
// - the functions DateValue(x) (the day of a date as ISO text), Year(x), Month(x), Day(x) (of a date
//   given as ISO text, as German date text or as a day number), IsDate(x) (1 when x is such a date, else
//   0), LCase(x) and UCase(x) (whole Unicode).
#include <QString>

struct sqlite3;

constexpr const char *textKeyCollation = "TEXTKEY";

// Registers the collation and the functions on the handle.
void registerSqlExtensions(sqlite3 *db);

// The collation's comparison: < 0, 0 or > 0.
int compareTextKeys(const QString &a, const QString &b);
// The form of a key in which two keys are equal exactly when the collation finds them equal: for sets of
// keys kept outside the database.
QString textKeyIdentity(const QString &key);
