// The program's progress window on Qt's progress dialog: it appears only for a task that takes longer than a
// moment, takes the clicks then (the arrow instead of the task's hourglass), and its "Abbrechen" stops the
// task.
#include "platform/MousePointer.h"
#include "platform/windows/QtDialogService.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QProgressDialog *shownProgressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

TEST(QtProgressWindow, AppearsOnlyAfterAMomentAndItsAbbrechenStopsTheTask)
{
    const MousePointerGuard hourglass(MousePointerShape::Hourglass);
    {
        // A task that ends at once shows nothing.
        const auto window = qtProgressWindow(QStringLiteral("Kurz"), 100);
        for (qint64 done = 0; done < 100; ++done)
            EXPECT_TRUE(window->setValue(done));
        EXPECT_EQ(shownProgressDialog(), nullptr);
    }

    const auto window = qtProgressWindow(QStringLiteral("Die Textdateien werden importiert ..."), 1'000'000);
    qint64 done = 0;
    // The task goes on, step by step, until the window appears.
    ASSERT_TRUE(waitFor([&] {
        EXPECT_TRUE(window->setValue(done += 1000));
        return shownProgressDialog() != nullptr;
    }));
    QProgressDialog *dialog = shownProgressDialog();
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Die Textdateien werden importiert ..."));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(mousePointer(), MousePointerShape::Default);

    QPushButton *cancel = dialog->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(window->setValue(done += 1000));
}

TEST(QtProgressWindow, GoesWithItsTaskAndGivesTheHourglassBack)
{
    const MousePointerGuard hourglass(MousePointerShape::Hourglass);
    {
        const auto window = qtProgressWindow(QStringLiteral("Lang"), 1'000'000);
        qint64 done = 0;
        ASSERT_TRUE(waitFor([&] {
            window->setValue(done += 1000);
            return shownProgressDialog() != nullptr;
        }));
    }
    EXPECT_EQ(shownProgressDialog(), nullptr);
    EXPECT_EQ(mousePointer(), MousePointerShape::Hourglass);
}
