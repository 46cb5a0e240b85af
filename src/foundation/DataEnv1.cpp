#include "foundation/DataEnv1.h"

DataEnvironment DataEnv1;

DataEnvironment::DataEnvironment()
{
    // The department's database is only ever read.
    conndbjq2k.setAlwaysReadOnly(true);
}

void resetDataEnvironment()
{
    for (Connection *c :
         {&DataEnv1.ConndbZEF, &DataEnv1.ConndbtZEF, &DataEnv1.ConndbBI, &DataEnv1.conndbjq2k}) {
        c->close();
        c->setConnectionString(QString());
        c->setOpener({});
    }
}
