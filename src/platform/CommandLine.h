#pragma once

// What the program answers in a terminal. It takes no argument of its own but --help and --version, which it
// answers before it needs a display; Qt's own arguments (-platform, -style …) go to Qt, and whatever Qt leaves
// is named as an argument the program does not take.
#include <QMutex>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// The help (--help) or the version (--version) on standard output, the first of the two given; returns the
// program's exit status then, std::nullopt when neither is given.
std::optional<int> answerInTerminal(int argc, char *argv[]);

// The arguments Qt left (argv after the application took its own): each is named on standard error as one the
// program does not take. Returns the exit status 2 then, 0 when none is left.
int refuseArgumentsLeft(int argc, char *argv[]);

// Exit statuses besides 0.
constexpr int noDisplayStatus = 1;
constexpr int unknownArgumentStatus = 2;

// Made right before the application and told started() right after: when Qt's window system finds no display
// meanwhile, the program ends with one German line on standard error and status 1, where Qt would abort with
// a core dump after two English lines. What Qt says meanwhile is held back and passed on once it has started.
class DisplayStartGuard
{
public:
    DisplayStartGuard(int argc, char *argv[]);
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard &) = delete;
    DisplayStartGuard &operator=(const DisplayStartGuard &) = delete;

    void started();

    // The line said when no display is found.
    QString noDisplayLine() const;

private:
    struct HeldMessage
    {
        QtMsgType type;
        const char *file;
        int line;
        const char *function;
        const char *category;
        QString text;
    };
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QString m_platform;
    QtMessageHandler m_previous = nullptr;
    QMutex m_mutex;
    std::vector<HeldMessage> m_held;
    bool m_watching = false;
};
