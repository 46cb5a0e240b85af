// The program asleep: once the user has opened a field and looked at a chart, nothing happens until the
// next input: a widget that keeps asking for its own layout again would hold a core busy.
#include "ScenarioSupport.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <ctime>

namespace {

// Counts the timer events each object receives while it is installed.
class TimerCount : public QObject
{
public:
    TimerCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    QHash<QString, int> perObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++perObject[watched->objectName() + u':'
                        + QString::fromLatin1(watched->metaObject()->className())];
        return false;
    }
};

double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The share of a core the program may take while it waits for input: next to nothing; the sanitizers'
// own bookkeeping adds to it.
#ifdef ZEF_SANITIZERS
constexpr double idleShare = 0.10;
#else
constexpr double idleShare = 0.02;
#endif

// Waits until a quarter of a second passes in which nothing happens but the end of that quarter: what the
// last steps started (layouts, deferred deletions, a chart's one-shot timers) has run, however busy the
// machine is. False when that does not come within a minute.
bool quiet()
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QEventLoop window;
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &window, &QEventLoop::quit);
        EventCount events;
        end.start(250);
        window.exec();
        // The window's own timer ends it.
        if (events.delivered <= 1)
            return true;
    }
    return false;
}

// Two seconds of the event loop with nothing to do, measured once the program has settled: less than
// the idle share of a core, no timer firing again and again.
void expectIdle()
{
    ASSERT_TRUE(quiet()) << "the program never settles";
    TimerCount timers;
    const double before = processSeconds();
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    const double used = processSeconds() - before;
    EXPECT_LT(used, idleShare * 2.0) << used << " s of CPU in 2 s";
    // A timer may end a wait once; none comes back again and again.
    for (auto it = timers.perObject.cbegin(); it != timers.perObject.cend(); ++it)
        EXPECT_LE(it.value(), 2) << it.key().toStdString();
}

using IdleScenario = Scenario;

TEST_F(IdleScenario, SleepsAfterAFieldAndAChart)
{
    openField(mixedForestKey, {"Fi", "Ta", "Bu"});
    menuBSA(2);
    run();
    ASSERT_NE(chartWindow(), nullptr);
    {
        SCOPED_TRACE("chart shown");
        expectIdle();
    }
    // The field dialog open again over the chart.
    w->mnuDatei->member(fileMenu::Open)->trigger();
    ASSERT_TRUE(w->fieldSelectionDialog()->isVisible());
    SCOPED_TRACE("field dialog open");
    expectIdle();
    w->fieldSelectionDialog()->hide();
}

} // namespace
