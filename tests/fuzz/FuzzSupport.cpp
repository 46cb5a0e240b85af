/*
 * Keeps state for the whole process: a default locale set once, one scratch folder and a count of
 * accepted inputs. Bytes written to a file there can be read back whole, as lines to compare with
 * the importer's. Folder, write and read failures abort through fuzzFinding, so callers get no
 * error to check.
 */
#include "FuzzSupport.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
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
    // Names recur from input to input, so old content must go; a short write fails too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzzFinding(QStringLiteral("cannot write ") + path);
    return path;
}

QStringList wholeFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fuzzFinding(QStringLiteral("cannot read ") + path);
    QString text = decodeText(file.readAll());
    // Must come before the lone CR: otherwise "a\r\nb" would give three lines, the middle one
    // empty.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // An empty file splits into one empty string and so ends with no lines.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // (A byte-order mark that starts a line is a character of it.)
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    for (QString &line : lines)
        line = utf8.decode(line.toUtf8());
    return lines;
}

namespace {
int acceptedInputs = 0;
}

void fuzzAccepted()
{
    // The replay only compares the count before and after an input, so several accepted lines
    // count once.
    ++acceptedInputs;
}

int fuzzAcceptedInputs()
{
    return acceptedInputs;
}

void fuzzFinding(const QString &what)
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}
