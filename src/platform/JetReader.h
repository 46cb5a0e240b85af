#pragma once

// Reading Jet 3 / Jet 4 database files (.mdb) through libmdb: every user table is copied into an
// SQLite database, so that the same SQL runs on a Jet file as on an SQLite file.
#include <QString>
#include <cstdint>

struct sqlite3;

namespace jetErr {
// Jet's own numbers for a missing file and for a file it cannot read as a database; they keep these
// failures apart from a failed action on data.
constexpr std::int32_t FileNotFound = 3024;
constexpr std::int32_t UnreadableDatabase = 3343;
} // namespace jetErr

// True when the file starts with the header of a Jet 3 or Jet 4 database. Reads only the header.
bool isJetFile(const QString &path);

// Copies every user table of the Jet file into `target` (typically an in-memory database): tables and
// columns under their Jet names, dates as ISO text ("YYYY-MM-DD", " HH:MM:SS" only with a time), flags
// as -1/0, integers as INTEGER, singles, doubles and currency as REAL, texts as UTF-8 TEXT, Nulls kept.
// All or nothing: on failure `target` is left as it was and a RuntimeError (jetErr numbers) with a
// German description naming the path is raised.
void copyJetDatabase(const QString &mdbPath, sqlite3 *target);
