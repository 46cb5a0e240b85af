#pragma once

// The data environment: the four named connections every subsystem shares for the whole run.
//   ConndbZEF   project database dbZEF.sqlite in the program folder (all fields, volume tables,
//               the inventory tables of the pseudo-fields, the age tables)
//   ConndbtZEF  working database dbtZEF.sqlite (the open field and the derived tables)
//   ConndbBI    company-inventory database dbBI.sqlite
//   conndbjq2k  the department's plot database, always opened read only
// FnInitDB (modAdoFM.h) points the three local ones at their files and opens them.
#include "platform/Connection.h"

#include <QHash>
#include <QString>

// File names of the three local databases in the program folder.
inline const QString dbZEFFileName = QStringLiteral("dbZEF.sqlite");
inline const QString dbtZEFFileName = QStringLiteral("dbtZEF.sqlite");
inline const QString dbBIFileName = QStringLiteral("dbBI.sqlite");

struct DataEnvironment
{
    DataEnvironment();

    Connection ConndbZEF {QStringLiteral("ConndbZEF")};
    Connection ConndbtZEF {QStringLiteral("ConndbtZEF")};
    Connection ConndbBI {QStringLiteral("ConndbBI")};
    Connection conndbjq2k {QStringLiteral("conndbjq2k")};

    // The query of the two commands behind the field lists of the removal dialog (commFeld) and of
    // the department-import dialog (CommdbFeld); both list the fields of the project database, so
    // both run on ConndbZEF.
    const QString commFeld = QStringLiteral("SELECT KeyFeld FROM Feld ORDER BY KeyFeld");
    const QString CommdbFeld = QStringLiteral("SELECT KeyFeld FROM Feld ORDER BY KeyFeld");

    // The local databases the start keeps closed until the next start, by connection: opening one would
    // play back a journal beside it that the start could not check or set aside, or reach a file of several
    // names, so its connection leads nowhere. Kept: the file and what the start told the user about it.
    struct KeptClosed
    {
        QString path;
        QString reason;
    };
    QHash<const Connection *, KeptClosed> keptClosed;
};

extern DataEnvironment DataEnv1;

// Closes the four connections and forgets where they lead (the state at start; used by tests).
void resetDataEnvironment();
