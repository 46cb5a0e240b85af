/*
 * Handles what the program says on the terminal before its window is up. The calls belong in
 * order: answerInTerminal() reads argv before an application object exists, a DisplayStartGuard
 * spans the making of the application, and refuseArgumentsLeft() looks at what Qt left in argv.
 * The guard reaches Qt's plain handler function through the global watch; messages collect in
 * m_held until started() restores the earlier handler and replays them in order.
 */
#include "platform/CommandLine.h"

#include "platform/ProgramInfo.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The guard watching the window system's start, and the handler it replaced: Qt's message handler is a plain
// function.
struct Watch
{
    DisplayStartGuard *guard = nullptr;
    QtMessageHandler previous = nullptr;
};
// There is one slot for the whole process, so only one guard may be alive at a time.
Watch watch;

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Flushed at once because handle() ends the program with std::_Exit, which need not write out
    // buffered output.
    std::fflush(stream);
}

QString helpText()
{
    // Each arg() fills the lowest placeholder left, so %1 becomes 1 and %2 becomes 2; another
    // percent sign followed by a digit in the text would shift them.
    return QStringLiteral(
               "Aufruf: zef [--help | --version]\n"
               "\n"
               "ZEF wertet die wiederholten Baumaufnahmen von Versuchsflächen im Plenterwald und in\n"
               "Überführungsbeständen aus und plant ihre Nutzung je Prognoseperiode. Ohne Argument öffnet\n"
               "zef sein Fenster; dazu braucht es eine Anzeige.\n"
               "\n"
               "  --help      zeigt diese Hilfe und endet\n"
               "  --version   zeigt die Version und endet\n"
               "\n"
               "Die Argumente von Qt selbst (etwa -platform offscreen oder -style fusion) gibt zef an Qt\n"
               "weiter. Andere Argumente, auch Dateinamen, nimmt es nicht an: Felder und Dateien öffnet\n"
               "man im Programm.\n"
               "\n"
               "Umgebung:\n"
               "  ZEF_HOME    ein anderer Datenordner (mit den Datenbanken und zef.ini); ohne ihn\n"
               "              der des Benutzers, $XDG_DATA_HOME/zef oder ~/.local/share/zef\n"
               "\n"
               "Beendigungsstatus: 0 bei Erfolg, %1 wenn zef nicht starten kann (etwa ohne Anzeige), %2 bei\n"
               "einem unbekannten Argument.\n"
               "Mehr in der Handbuchseite: man zef\n")
        .arg(noDisplayStatus)
        .arg(unknownArgumentStatus);
}

// Qt's platform as the arguments or the environment name it; empty when Qt chooses its own.
QString platformNamed(int argc, char *argv[])
{
    // Stops one short of the end so that a value always follows: a trailing "-platform" without
    // one falls through to the environment.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

} // namespace

std::optional<int> answerInTerminal(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print(stdout, helpText());
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            print(stdout, QStringLiteral("ZEF – Planung im Plenterwald, Version %1\n").arg(programVersion()));
            return 0;
        }
    }
    return std::nullopt;
}

int refuseArgumentsLeft(int argc, char *argv[])
{
    QStringList left;
    for (int i = 1; i < argc; ++i)
        left.append(QStringLiteral("„%1“").arg(QString::fromLocal8Bit(argv[i])));
    if (left.isEmpty())
        return 0;
    // Both texts go in with a single arg() call, so an argument that itself contains "%2" is shown
    // as typed. For a.db and b.db the line begins "zef: Unbekannte Argumente „a.db“, „b.db“:".
    print(stderr,
          QStringLiteral("zef: %1 %2: zef nimmt außer --help, --version und den Argumenten von Qt keine "
                         "Argumente an; Felder und Dateien öffnet man im Programm (mehr mit zef --help).\n")
              .arg(left.size() == 1 ? QStringLiteral("Unbekanntes Argument")
                                    : QStringLiteral("Unbekannte Argumente"),
                   left.join(QStringLiteral(", "))));
    return unknownArgumentStatus;
}

// The platform is read here because the application removes Qt's own arguments from argv when it
// is made.
DisplayStartGuard::DisplayStartGuard(int argc, char *argv[])
    : m_platform(platformNamed(argc, argv))
{
    m_watching = true;
    // Set before the handler is installed, as a message may arrive immediately and handle() needs
    // the guard to hold it.
    watch.guard = this;
    m_previous = qInstallMessageHandler(&DisplayStartGuard::handle);
    watch.previous = m_previous;
}

DisplayStartGuard::~DisplayStartGuard()
{
    started();
}

void DisplayStartGuard::started()
{
    // The destructor calls this again after an explicit call; the second time nothing is left to
    // restore or replay.
    if (!m_watching)
        return;
    qInstallMessageHandler(m_previous);
    watch.guard = nullptr;
    m_watching = false;
    std::vector<HeldMessage> held;
    {
        QMutexLocker lock(&m_mutex);
        // Taken out under the lock but replayed after it is released, so the earlier handler never
        // runs while the mutex is held.
        held.swap(m_held);
    }
    for (const HeldMessage &message : held)
        m_previous(message.type,
                   QMessageLogContext(message.file, message.line, message.function, message.category),
                   message.text);
}

QString DisplayStartGuard::noDisplayLine() const
{
    // Prefixes are compared, so "wayland-egl" counts as Wayland. An empty platform is treated like
    // xcb: with DISPLAY unset the cause reads "DISPLAY ist nicht gesetzt".
    const bool wayland = m_platform.startsWith(QLatin1String("wayland"));
    QString cause;
    if (!m_platform.isEmpty() && !wayland && !m_platform.startsWith(QLatin1String("xcb"))) {
        cause = QStringLiteral("Qts Plattform „%1“ lässt sich nicht starten").arg(m_platform);
    } else {
        const char *variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
        const QString display = qEnvironmentVariable(variable);
        cause = display.isEmpty() ? QStringLiteral("%1 ist nicht gesetzt").arg(QLatin1String(variable))
                                  : QStringLiteral("die Anzeige „%1“ ist nicht erreichbar").arg(display);
    }
    return QStringLiteral(
               "zef: Keine Anzeige: %1. ZEF braucht eine grafische Oberfläche; ohne Anzeige starten Sie "
               "es etwa mit  xvfb-run zef\n")
        .arg(cause);
}

void DisplayStartGuard::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    DisplayStartGuard *guard = watch.guard;
    // A thread may still arrive here just after started() cleared the guard, which is why
    // watch.previous stays set.
    if (!guard) {
        watch.previous(type, context, text);
        return;
    }
    // Qt's last word when it could start none of its platforms, after which it aborts.
    if (type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        print(stderr, guard->noDisplayLine());
        // Leaves without destructors or exit handlers and without returning to Qt, which would
        // abort; the messages held are dropped.
        std::_Exit(noDisplayStatus);
    }
    // Any other end is Qt's to report, after what it said before.
    if (type == QtFatalMsg) {
        // Must run before the lock below is taken, since started() locks the same mutex. On return
        // Qt aborts as after any fatal message.
        guard->started();
        guard->m_previous(type, context, text);
        return;
    }
    QMutexLocker lock(&guard->m_mutex);
    guard->m_held.push_back({type, context.file, context.line, context.function, context.category, text});
}
