#include "mainwindow/LazyPanel.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// A panel of two controls whose builder counts its runs and reads back what it made.
struct Window
{
    int builds = 0;
    int seenWhileBuilding = 0;
    LazyPanel panel {[this] {
        ++builds;
        value = new int(7);
        // The builder reaches its own controls without building again.
        seenWhileBuilding = *value;
        row[1] = value;
    }};
    LazyPanel::Control<int *> value {panel};
    LazyPanel::Control<std::array<int *, 2>> row {panel};

    ~Window() { delete value.get(); }
};

} // namespace

TEST(LazyPanel, AnyFirstUseBuildsThePanelOnce)
{
    // The first use of either control, read or set, finds both made.
    const std::array<std::function<int(Window &)>, 3> firstUses = {
        [](Window &w) { return *w.value; },
        [](Window &w) { return *w.row[1]; },
        [](Window &w) {
            *w.value.get() = 9;
            return *w.row[1];
        },
    };
    for (std::size_t i = 0; i < firstUses.size(); ++i) {
        SCOPED_TRACE(i);
        Window w;
        EXPECT_FALSE(w.panel.isBuilt());
        EXPECT_EQ(w.builds, 0);
        EXPECT_EQ(firstUses[i](w), i == 2 ? 9 : 7);
        EXPECT_TRUE(w.panel.isBuilt());
        EXPECT_EQ(w.row[0], nullptr);
        EXPECT_EQ(static_cast<int *>(w.value), w.row[1]);
        EXPECT_EQ(w.builds, 1);
        EXPECT_EQ(w.seenWhileBuilding, 7);
    }
}
