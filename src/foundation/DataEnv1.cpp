#include "foundation/DataEnv1.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/DepartmentDatabase.h"

DataEnvironment DataEnv1;

namespace {

// A file of the program folder serves only when it holds the program's tables: a file of 0 bytes (a copy
// cut short, a full disk) or another program's database is refused by every opening, not met by a step
// that reads a missing table.
void checkTheLocalDatabases(DataEnvironment &environment)
{
    openOnlyProgramDatabases(environment.ConndbZEF, DatabaseKind::Project);
    openOnlyProgramDatabases(environment.ConndbtZEF, DatabaseKind::Working);
    openOnlyProgramDatabases(environment.ConndbBI, DatabaseKind::Inventory);
}

} // namespace

DataEnvironment::DataEnvironment()
{
    checkTheLocalDatabases(*this);
    // The department's database is only ever read; it may be a Jet or an SQLite file.
    conndbjq2k.setAlwaysReadOnly(true);
    conndbjq2k.setOpener(openDepartmentDatabase);
    // Opening a field rewrites most of the working database in one unit.
    ConndbtZEF.setKeepsJournal(true);
    // The working database is this program's scratch copy: a second program on it, whichever name leads it
    // there, would mix its fields and results into this one's.
    ConndbtZEF.setKeptToThisProgram(true);
}

void resetDataEnvironment()
{
    for (Connection *c :
         {&DataEnv1.ConndbZEF, &DataEnv1.ConndbtZEF, &DataEnv1.ConndbBI, &DataEnv1.conndbjq2k}) {
        c->close();
        c->setConnectionString(QString());
        c->setOpener({});
        c->setOpeningCheck({});
        c->setLockWait(-1);
    }
    checkTheLocalDatabases(DataEnv1);
    DataEnv1.keptClosed.clear();
    DataEnv1.conndbjq2k.setOpener(openDepartmentDatabase);
}
