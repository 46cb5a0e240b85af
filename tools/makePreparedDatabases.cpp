// Writes the databases that a folder without any gets at its first start, which the build lays into
// build/share/zef/databases and installs under share/zef/databases: the project database with the two demo
// fields (from the plot data in DATAFOLDER, see tools/demo/README.md) and their volume tables, an empty
// working and an empty company-inventory database. Files there before are replaced: they are the build's.
//
//   makePreparedDatabases FOLDER DATAFOLDER
#include "database/DemoData.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args.at(0).startsWith(u'-') || args.at(1).startsWith(u'-')) {
        std::fprintf(stderr, "Aufruf: makePreparedDatabases ORDNER DATENORDNER\n");
        return 2;
    }
    try {
        writePreparedDatabases(args.at(0), args.at(1));
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(args.at(0))));
        return 0;
    } catch (const RuntimeError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}
