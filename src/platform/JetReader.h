#pragma once

// Reading Jet 3 / Jet 4 database files (.mdb) through libmdb: every user table is copied into an
// SQLite database, so that the same SQL runs on a Jet file as on an SQLite file.
#include <QString>

struct sqlite3;

// True when the file starts with the header of a Jet 3 or Jet 4 database. Reads only the header.
bool isJetFile(const QString &path);

// Copies every user table of the Jet file into `target` (typically an in-memory database): tables and
// columns under their Jet names, dates as ISO text ("YYYY-MM-DD", " HH:MM:SS" only with a time), flags
// as -1/0, integers as INTEGER, singles, doubles and currency as REAL, texts as UTF-8 TEXT, Nulls kept.
// All or nothing: on failure `target` is left as it was and a RuntimeError with a German description
// naming the path is raised: dbErr::FileNotFound for a missing file, dbErr::NotADatabase for a file
// that is no Jet file, is damaged or cannot be copied.
// Jet compares texts without regard to case; with JetTexts::TextKey the copy's text columns declare
// the layer's key collation TEXTKEY (which must be registered on `target`), so that keys compare
// there as they did in the Jet file.
enum class JetTexts { Binary, TextKey };
void copyJetDatabase(const QString &mdbPath, sqlite3 *target, JetTexts texts = JetTexts::Binary);
