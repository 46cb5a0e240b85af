#include "FuzzSupport.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

void prepareFuzzing()
{
    static const bool prepared = [] {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return true;
    }();
    (void)prepared;
}

QByteArray fuzzBytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString writeFuzzFile(const QString &name, const QByteArray &bytes)
{
    static QTemporaryDir scratch;
    if (!scratch.isValid())
        fuzzFinding(QStringLiteral("no scratch folder: ") + scratch.errorString());
    const QString path = scratch.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzzFinding(QStringLiteral("cannot write ") + path);
    return path;
}

void fuzzFinding(const QString &what)
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}
