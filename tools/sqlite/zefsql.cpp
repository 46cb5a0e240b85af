// A loadable extension for the sqlite3 program: it registers the collation and the SQL functions that
// the program's databases use, so that the files can be inspected by hand:
//
//     sqlite3 build/dbZEF.sqlite -cmd ".load build/zefsql"
#include "platform/SqlFunctions.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" int sqlite3_zefsql_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    registerSqlExtensions(db);
    return SQLITE_OK;
}
