#pragma once

// The one form in which the importers point the user to a faulty place of a file, a sentence of its own:
//   baeume.txt, Zeile 17, Spalte BHD 1: „abc“ ist keine Zahl.
// Lines count from 1. A value longer than a line of a message box is cut, so that a key of millions of
// characters still gives a readable message.
#include <QString>

// Longest part of a value that a message quotes; a longer one ends in "…".
constexpr int importMessageValueLength = 40;

// "<file>, Zeile <line>, Spalte <column>: „<value>“ <problem>." Without a column the column part is left
// out; without a value ("") the quoted value is left out, so the problem stands right after the colon. A
// problem that ends with its own mark (a message of the database) takes no second one.
QString importPlaceMessage(const QString &fileName, long long line, const QString &column,
                           const QString &value, const QString &problem);

// Why a line longer than a file's lines can be is refused: "die Zeile ist länger als 10236 Byte; so lang
// kann keine Zeile einer Massentafel sein" (`ofWhat` "einer Massentafel").
QString lineTooLongProblem(qint64 longestLine, const QString &ofWhat);
