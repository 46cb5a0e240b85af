// Writes the program folder's project database dbZEF.sqlite with the two demo fields (real plot data,
// see tools/demo/README.md) and their volume tables, but only when the folder has no project database
// yet: an existing one may hold the user's fields and is never touched. The build runs it before
// makeDatabases writes the other, empty databases.
//
//   makeDemoProject PROGRAMFOLDER DATAFOLDER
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
        std::fprintf(stderr, "Aufruf: makeDemoProject PROGRAMMORDNER DATENORDNER\n");
        return 2;
    }
    try {
        if (!QDir().mkpath(args.at(0))) {
            std::fprintf(stderr, "Der Ordner '%s' kann nicht angelegt werden.\n", qPrintable(args.at(0)));
            return 1;
        }
        if (addDemoProjectIfMissing(args.at(0), args.at(1)))
            std::printf("%s (mit den Demofeldern %s und %s)\n",
                        qPrintable(QDir::toNativeSeparators(
                            QDir(args.at(0)).filePath(QStringLiteral("dbZEF.sqlite")))),
                        qPrintable(mixedForestKey), qPrintable(selectionForestKey));
        return 0;
    } catch (const RuntimeError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}
