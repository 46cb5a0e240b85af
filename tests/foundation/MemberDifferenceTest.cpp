// The first member in which two records differ (common/MemberDifference.h), by its path: on small records
// and on the open field, whose members it finds by itself (the last one too, so none is left uncompared).
#include "common/MemberDifference.h"

#include "foundation/OpenField.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Compares records that differ in known places and checks the path reported for the first
// difference. Nested records are entered and joined with a dot, while containers and pairs are
// named whole; equal records give an empty path.
struct Inner
{
    int count = 0;
    QString name;
    bool operator==(const Inner &) const = default;
};

struct Outer
{
    Inner first;
    std::vector<int> values;
    std::pair<int, int> pair;
    Inner second;
    double last = 0.0;
    bool operator==(const Outer &) const = default;
};

using memberDifference::firstDifferingMember;

TEST(MemberDifference, NamesTheFirstMemberThatDiffersByItsPath)
{
    const Outer plain;
    struct Case
    {
        const char *name;
        void (*change)(Outer &);
        std::string expected;
    };
    const Case cases[] = {
        {"equal", [](Outer &) {}, ""},
        {"a member of a member", [](Outer &o) { o.first.name = QStringLiteral("x"); }, "first.name"},
        {"a container, named whole", [](Outer &o) { o.values.push_back(1); }, "values"},
        {"a pair, named whole", [](Outer &o) { o.pair.second = 2; }, "pair"},
        {"the last member", [](Outer &o) { o.last = 1.5; }, "last"},
        {"the first of two",
         [](Outer &o) {
             // The later member is changed first, so the expected "first.count" shows that
             // declaration order decides, not the order of the changes.
             o.second.count = 1;
             o.first.count = 2;
         },
         "first.count"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outer changed;
        c.change(changed);
        EXPECT_EQ(firstDifferingMember(plain, changed), c.expected);
        // Swapping the two records must not change the path.
        EXPECT_EQ(firstDifferingMember(changed, plain), c.expected);
    }
}

TEST(MemberDifference, FindsEveryMemberOfTheOpenField)
{
    const OpenField fresh;
    OpenField changed;
    EXPECT_EQ(firstDifferingMember(fresh, changed), "");
    // The changes pile up on one object, each in a member that is compared before those already
    // changed. The reported path therefore moves forward each time, although speciesWithoutVolumes
    // still differs at the end; reordering these steps would break the expectations.
    changed.speciesWithoutVolumes.append(QStringLiteral("Ta"));
    EXPECT_EQ(firstDifferingMember(fresh, changed), "speciesWithoutVolumes");
    changed.statusFlags.bHkurveOK = -1;
    EXPECT_EQ(firstDifferingMember(fresh, changed), "statusFlags.bHkurveOK");
    changed.bestand.KeyFeld = QStringLiteral("Vfl1");
    EXPECT_EQ(firstDifferingMember(fresh, changed), "bestand.KeyFeld");
}

} // namespace
