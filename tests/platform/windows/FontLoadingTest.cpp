// fontconfig's configuration and the font list read on threads while the program's first window measures its
// texts.
#include "platform/windows/FontLoading.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <optional>

TEST(FontLoading, TextsMeasuredWhileTheListIsReadMeasureAsAfter)
{
    // Each test runs in a process of its own: the list is not read yet.
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(16);
    title.setBold(true);
    const QString text = QStringLiteral("Planung im Plenterwald");
    std::optional<FontConfigurationReading> configuration;
    configuration.emplace();
    std::optional<FontLoading> loading;
    loading.emplace(*configuration);
    const int during = QFontMetrics(title).horizontalAdvance(text);
    const QString familyDuring = QFontInfo(title).family();
    loading.reset();
    configuration.reset();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_GT(during, 0);
    // A font measured afresh after the reading, as another window would.
    QFont again(QStringLiteral("Arial"));
    again.setPointSizeF(16);
    again.setBold(true);
    EXPECT_EQ(QFontMetrics(again).horizontalAdvance(text), during);
    EXPECT_EQ(QFontInfo(again).family(), familyDuring);
}
