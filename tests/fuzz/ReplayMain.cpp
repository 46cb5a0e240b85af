// Runs a fuzz target over stored inputs without libFuzzer: every file named on the command line, and
// every file inside a folder named there (hidden files such as .gitattributes left out), in order of
// name. A fault ends the process abnormally, as under the fuzzer; otherwise it prints how many ran and how
// many the importer accepted, and fails when it accepted none.
#include "FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            QStringList inside;
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                inside << it.next();
            std::sort(inside.begin(), inside.end());
            files << inside;
        } else if (info.isFile()) {
            files << arg;
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    long long accepted = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", qPrintable(path));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        // A copy of exactly the input's size, so that the sanitizers see a read past its end.
        std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
        std::fprintf(stderr, "%s\n", qPrintable(path));
        const int acceptedBefore = fuzzAcceptedInputs();
        LLVMFuzzerTestOneInput(input.data(), input.size());
        accepted += fuzzAcceptedInputs() != acceptedBefore;
    }
    std::printf("%lld inputs ran without a fault, %lld of them accepted\n",
                static_cast<long long>(files.size()), accepted);
    if (accepted == 0) {
        std::fprintf(stderr, "no input was accepted: the inputs reach no further than the refusals\n");
        return 1;
    }
    return 0;
}
