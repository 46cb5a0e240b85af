// Adds an invented field to a project database (written new and empty when missing), for tests and
// benchmarks: the same options always give the same field. Its key begins with "Erfunden_" and
// names the options. The volume tables of its species are added when missing.
//
//   makeInventedField DATEI [--preset large] [--trees N] [--surveys N] [--species N] [--area HA]
//                     [--tally-survey N] [--heights numbered|unnumbered|both|none] [--seed N]
//
// --preset large: 20000 trees, 10 surveys, 3 species on 50 ha; later options change single values.
#include "database/DemoData.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/VbFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>
#include <optional>

namespace {

// Printed to stderr when the file name is missing or an option is unknown. Wrong arguments end
// with exit code 2, a failed write with 1 and success with 0.
const char usage[]
    = "Aufruf: makeInventedField DATEI [--preset large] [--trees N] [--surveys N] [--species N]\n"
      "       [--area HA] [--tally-survey N] [--heights numbered|unnumbered|both|none] [--seed N]\n";

// The whole text has to be a number: "12x", "1.5", an empty text and a value too large for long
// long all give nullopt.
std::optional<long long> wholeNumber(const QString &text)
{
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The C locale is tried first and the German one only if that fails. "12.5" and "12,5" both give
// 12.5, while "1.500" is read as 1.5 and not as 1500.
std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale(QLocale::German).toDouble(text, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    useProgramLocale();
    const QStringList args = app.arguments().mid(1);
    // The file has to come first; a first argument with a leading dash is taken for a misplaced
    // option.
    if (args.isEmpty() || args.at(0).startsWith(u'-')) {
        std::fputs(usage, stderr);
        return 2;
    }
    InventedFieldOptions options;
    auto fail = [](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 2;
    };
    // Options come in pairs of name and value after the file, hence the step of 2. A value may
    // start with a dash, and of repeated options the last one counts.
    for (int i = 1; i < args.size(); i += 2) {
        const QString &name = args.at(i);
        if (i + 1 >= args.size())
            return fail(QStringLiteral("Zur Option %1 fehlt der Wert.").arg(name));
        const QString &value = args.at(i + 1);
        const QString notANumber
            = QStringLiteral("Der Wert '%1' von %2 ist keine ganze Zahl.").arg(value, name);
        // Returns false only when the text is no whole number, and then leaves target alone.
        // Clamping comes before the narrowing to int: 5000000000 trees become 1000000 instead of a
        // number that does not fit.
        auto whole = [&](int &target, long long low, long long high) {
            const auto n = wholeNumber(value);
            if (!n)
                return false;
            // Out-of-range values are left to the options check and its message.
            target = int(std::clamp(*n, low, high));
            return true;
        };
        if (name == QLatin1String("--preset")) {
            if (value != QLatin1String("large"))
                return fail(QStringLiteral("Unbekannte Vorgabe '%1'; es gibt nur 'large'.").arg(value));
            // This replaces all options, including those read before it. "--trees 5 --preset
            // large" gives 20000 trees, the reverse order 5.
            options = InventedFieldOptions::large();
        } else if (name == QLatin1String("--trees")) {
            if (!whole(options.trees, -1, 1000000))
                return fail(notANumber);
        } else if (name == QLatin1String("--surveys")) {
            if (!whole(options.surveys, -1, 1000))
                return fail(notANumber);
        } else if (name == QLatin1String("--species")) {
            if (!whole(options.species, -1, 1000))
                return fail(notANumber);
        } else if (name == QLatin1String("--tally-survey")) {
            if (!whole(options.tallySurvey, -1, 1000))
                return fail(notANumber);
        } else if (name == QLatin1String("--seed")) {
            // The seed is refused rather than clamped, because a clamped seed would quietly give
            // the field of another seed. The upper limit is the largest 32-bit value, so the cast
            // loses nothing.
            const auto n = wholeNumber(value);
            if (!n || *n < 0 || *n > 4294967295LL)
                return fail(QStringLiteral("Der Startwert muss eine ganze Zahl von 0 bis 4294967295 sein."));
            options.seed = std::uint32_t(*n);
        } else if (name == QLatin1String("--area")) {
            // Only the number format is checked here; the range is left to the options check after
            // the loop.
            const auto a = decimal(value);
            if (!a)
                return fail(QStringLiteral("Der Wert '%1' von --area ist keine Zahl.").arg(value));
            options.area = *a;
        } else if (name == QLatin1String("--heights")) {
            // The names are compared exactly, so "Both" is refused as unknown.
            if (value == QLatin1String("numbered"))
                options.heights = HeightKind::Numbered;
            else if (value == QLatin1String("unnumbered"))
                options.heights = HeightKind::Unnumbered;
            else if (value == QLatin1String("both"))
                options.heights = HeightKind::Both;
            else if (value == QLatin1String("none"))
                options.heights = HeightKind::None;
            else
                return fail(
                    QStringLiteral("Unbekannte Höhenart '%1'; erlaubt sind numbered, unnumbered, both, none.")
                        .arg(value));
        } else {
            std::fprintf(stderr, "Unbekannte Option '%s'.\n%s", qPrintable(name), usage);
            return 2;
        }
    }
    // Checked once all options are read, so that the final values count, and before the database
    // file is touched. An empty text means there is no problem.
    if (const QString problem = checkInventedFieldOptions(options); !problem.isEmpty())
        return fail(problem);
    try {
        QElapsedTimer clock;
        clock.start();
        addInventedField(args.at(0), options);
        // Reached only when the field was added without an exception. The time is turned from
        // milliseconds into seconds with one decimal, so 1234 ms shows as 1.2 or 1,2 depending on
        // the decimal sign.
        std::printf("%s: Feld %s geschrieben (%s s)\n", qPrintable(QDir::toNativeSeparators(args.at(0))),
                    qPrintable(inventedFieldKey(options)),
                    qPrintable(Format(clock.elapsed() / 1000.0, "0.0")));
        return 0;
    } catch (const RuntimeError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}
