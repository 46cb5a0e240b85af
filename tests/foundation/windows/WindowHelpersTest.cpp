#include "foundation/windows/WindowHelpers.h"
#include "foundation/clsMausZeiger.h"
#include "platform/MousePointer.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(clsMausZeiger, RestoresTheShapeBeforeTheFirstSetMaus)
{
    setMousePointer(MousePointerShape::Arrow);
    {
        clsMausZeiger guard;
        guard.SetMaus(11);
        EXPECT_EQ(mousePointer(), MousePointerShape::Hourglass);
        guard.SetMaus(0);
        EXPECT_EQ(mousePointer(), MousePointerShape::Default);
    }
    EXPECT_EQ(mousePointer(), MousePointerShape::Arrow);
}

TEST(clsMausZeiger, AGuardNeverGivenAShapeRestoresNothing)
{
    {
        clsMausZeiger guard;
        setMousePointer(MousePointerShape::Hourglass); // someone else's change while the guard lives
    }
    EXPECT_EQ(mousePointer(), MousePointerShape::Hourglass);
}

TEST(FormZentrieren, PositionInTwips)
{
    struct Case
    {
        double innerWidth, innerHeight, outerWidth, outerHeight, divisor;
        double top, left;
    };
    const Case cases[] = {
        {12000, 9000, 4000, 3000, 2, 3000, 4000}, // centred
        {12000, 9000, 4000, 3000, 3, 2000, 4000}, // upper third
        {3000, 2000, 4000, 3000, 2, 0, 0}, // larger than the main window: top and left 0
        {3000, 9000, 4000, 3000, 3, 2000, 0}, // only too wide
    };
    for (const Case &c : cases) {
        const TwipsPosition pos
            = dialogPosition(c.innerWidth, c.innerHeight, c.outerWidth, c.outerHeight, c.divisor);
        EXPECT_DOUBLE_EQ(pos.top, c.top);
        EXPECT_DOUBLE_EQ(pos.left, c.left);
    }
}

TEST(FormZentrieren, PlacesTheDialogOverTheMainWindowsInnerArea)
{
    QWidget main;
    QWidget client(&main);
    client.resize(600, 450); // 9000 x 6750 twips
    setMainWindowWidget(&main, &client);
    QWidget dialog;
    dialog.resize(200, 150);
    FormZentrieren(dialog);
    EXPECT_EQ(dialog.pos(), QPoint(200, 150));
    FormZentrierenOben(dialog);
    EXPECT_EQ(dialog.pos(), QPoint(200, 100));
    setMainWindowWidget(nullptr, nullptr);
}

TEST(FileExistsApi, FilesAndFoldersExistEmptyAndMissingPathsDoNot)
{
    TempProgramFolder folder;
    QFile file(folder.file(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(FileExistsApi(folder.file(QStringLiteral("a.txt"))));
    EXPECT_TRUE(FileExistsApi(folder.path()));
    EXPECT_FALSE(FileExistsApi(folder.file(QStringLiteral("fehlt.txt"))));
    EXPECT_FALSE(FileExistsApi(QString()));
}

// A clock that advances by a step at every reading, wrapping at midnight.
struct SteppingClock
{
    double now;
    double step;
    int readings = 0;
    double operator()()
    {
        const double t = now;
        now = std::fmod(now + step, 86400.0);
        ++readings;
        return t;
    }
};

struct ClockGuard
{
    ~ClockGuard() { setWaitClock({}); }
};

TEST(Warten, ProcessesPendingEventsWhileItWaits)
{
    ClockGuard restore;
    auto clock = std::make_shared<SteppingClock>(SteppingClock {1000.0, 0.25});
    setWaitClock([clock] { return (*clock)(); });
    bool delivered = false;
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, [&] { delivered = true; }, Qt::QueuedConnection);

    Warten(0); // returns at once, without an event pass
    EXPECT_FALSE(delivered);
    EXPECT_EQ(clock->readings, 0);

    Warten(1);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(clock->readings, 5); // start, then 0.25, 0.5, 0.75 and 1.0 seconds later
}

TEST(Warten, AWaitAcrossMidnightEndsAfterTheGivenTime)
{
    ClockGuard restore;
    auto clock = std::make_shared<SteppingClock>(SteppingClock {86399.5, 0.25});
    setWaitClock([clock] { return (*clock)(); });
    Warten(1);
    EXPECT_EQ(clock->readings, 5);
    EXPECT_NEAR(clock->now, 0.75, 1e-9); // the last reading was 0.5 s after midnight
}

TEST(Warten, TheRealClockWaitsOnTheEventLoopWithoutSpinning)
{
    setWaitClock({});
    // What earlier steps left queued runs before the measurement, not during it.
    settleEvents();
    bool delivered = false;
    QObject receiver;
    QTimer::singleShot(50, &receiver, [&] { delivered = true; });
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuStart = std::clock();
    Warten(0.3);
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_GE(wall.elapsed(), 290);
    EXPECT_TRUE(delivered) << "events are handled while it waits";
    // A busy wait takes the whole 0.3 s of a core; a sleeping one next to nothing, a little more under the
    // sanitizers.
#ifdef ZEF_SANITIZERS
    EXPECT_LT(cpuSeconds, 0.15) << "the wait sleeps instead of keeping a core busy";
#else
    EXPECT_LT(cpuSeconds, 0.1) << "the wait sleeps instead of keeping a core busy";
#endif
}

} // namespace
