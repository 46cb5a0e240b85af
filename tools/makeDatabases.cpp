// Writes the empty databases of the program folder (dbZEF.sqlite, dbtZEF.sqlite, dbBI.sqlite) into a
// folder where they are missing; existing files are left alone. With --department FILE it writes an
// empty stand-in for the department's plot database instead.
//
//   makeDatabases FOLDER
//   makeDatabases --department FILE
#include "foundation/DatabaseFiles.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args.at(0) == QLatin1String("--department")) {
            createEmptyDatabase(DatabaseKind::Department, args.at(1));
            std::printf("%s\n", qPrintable(QDir::toNativeSeparators(args.at(1))));
            return 0;
        }
        if (args.size() != 1 || args.at(0).startsWith(u'-')) {
            std::fprintf(stderr, "Aufruf: makeDatabases ORDNER | makeDatabases --department DATEI\n");
            return 2;
        }
        if (!QDir().mkpath(args.at(0))) {
            std::fprintf(stderr, "Der Ordner '%s' kann nicht angelegt werden.\n", qPrintable(args.at(0)));
            return 1;
        }
        for (const QString &path : createMissingDatabases(args.at(0)))
            std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
        return 0;
    } catch (const RuntimeError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}
