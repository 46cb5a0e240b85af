// Every member of the records an entry is built from takes part in the entry but those named as left out:
// for each member, the entry built from a copy with that member changed differs from the entry of the
// record exactly when the member is not named. The members are found without a list written by hand
// (common/MemberDifference.h), so that a member added to a record is checked by itself.
#include "common/MemberDifference.h"
#include "foundation/PlanEntries.h"
#include "foundation/StructureEntries.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// Whether the list names the member of the record at this address (a member reached by a binding).
template<class R, class... M>
bool namesMemberAt(const MemberList<R, M...> &list, const R &record, const void *member)
{
    return std::apply([&](auto... m) { return ((static_cast<const void *>(&(record.*m)) == member) || ...); },
                      list.members);
}

template<class> constexpr bool noChangeFor = false;

// Another value of the member's type: the next number or choice, a letter more, a day later, or one element
// of an array or the first member of a record changed (the first element: the base stand's last survey is
// its first).
template<class T> T changed(T value)
{
    if constexpr (std::is_enum_v<T>)
        return T(std::underlying_type_t<T>(value) + 1);
    else if constexpr (std::is_arithmetic_v<T>)
        return T(value + 1);
    else if constexpr (std::is_same_v<T, QString>)
        return value + QStringLiteral("x");
    else if constexpr (std::is_same_v<T, Date>)
        return Date(value.serial() + 1.0);
    else if constexpr (requires { T::lbound; }) {
        value(T::lbound) = changed(value(T::lbound));
        return value;
    } else if constexpr (memberDifference::detail::Record<T>) {
        auto &first = std::get<0>(
            memberDifference::detail::tieMembers<memberDifference::detail::memberCount<T>()>(value));
        first = changed(first);
        return value;
    } else
        static_assert(noChangeFor<T>, "a member type without a changed value: add one here");
}

// Checks every member of the record: entryOf(copy) differs from entryOf(record) exactly when
// leftOut(copy, address of the member in the copy, its name) is false.
template<class R, class EntryOf, class LeftOut>
void expectEveryMemberTakesPartBut(const char *kind, const R &record, EntryOf entryOf, LeftOut leftOut)
{
    using namespace memberDifference::detail;
    constexpr std::size_t n = memberCount<R>();
    static_assert(n > 0 && n < memberDifference::maxMembers, "the record's members are not all counted");
    const auto before = entryOf(record);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (
            [&] {
                R copy = record;
                auto &member = std::get<I>(tieMembers<n>(copy));
                member = changed(member);
                const std::string_view name = memberName<R, I>;
                ASSERT_NE(copy, record) << name;
                const bool named = leftOut(copy, static_cast<const void *>(&member), name);
                EXPECT_EQ(entryOf(copy) != before, !named)
                    << kind << ": " << name << (named ? " is left out" : " is not left out");
            }(),
            ...);
    }
    (std::make_index_sequence<n> {});
}

// Left out: the members of the list.
template<class L> auto namedIn(const L &list)
{
    return [list](const auto &record, const void *member, std::string_view) {
        return namesMemberAt(list, record, member);
    };
}

// Left out: every member but those named (of the records an entry takes single members of).
auto allBut(std::initializer_list<std::string_view> read)
{
    return [read = std::vector<std::string_view>(read)](const auto &, const void *, std::string_view name) {
        return std::find(read.begin(), read.end(), name) == read.end();
    };
}

const auto none = [](const auto &, const void *, std::string_view) { return false; };

// The records as an opening leaves them, with one survey: the curve starts from its date.
struct Records
{
    GenProgamControlSet settings;
    BestandStruktur choices;
    PlwNTZParameter plan;
    Bestand stand;
    BIDat inventory;

    Records() { stand.nAufn = 1; }
};

} // namespace

static_assert(!namesEachMemberOnce(settingsOfNoEntry
                                   + membersOf<GenProgamControlSet>(&GenProgamControlSet::DMax)),
              "a list naming a member twice is caught");

TEST(EntryMembers, TheStructureEntryHoldsEveryMemberButThoseLeftOut)
{
    const Records r;
    expectEveryMemberTakesPartBut(
        "settings", r.settings,
        [&](const GenProgamControlSet &s) { return structureEntryOf(s, r.choices, r.stand); },
        namedIn(structureSettingsLeftOut));
    expectEveryMemberTakesPartBut(
        "choices", r.choices,
        [&](const BestandStruktur &c) { return structureEntryOf(r.settings, c, r.stand); }, none);
    expectEveryMemberTakesPartBut(
        "stand", r.stand, [&](const Bestand &b) { return structureEntryOf(r.settings, r.choices, b); },
        allBut({"nSTK", "STKGrenze"}));
}

// The curve's or the plan's entry, by the function that builds it from the records.
template<class EntryOf, class SettingsLeftOut, class ParametersLeftOut>
void expectEveryMemberTakesPartBut(EntryOf entryOf, SettingsLeftOut settingsLeftOut,
                                   ParametersLeftOut parametersLeftOut)
{
    const Records r;
    expectEveryMemberTakesPartBut(
        "settings", r.settings,
        [&](const GenProgamControlSet &s) { return entryOf(s, r.plan, r.stand, r.inventory); },
        settingsLeftOut);
    expectEveryMemberTakesPartBut(
        "plan parameters", r.plan,
        [&](const PlwNTZParameter &p) { return entryOf(r.settings, p, r.stand, r.inventory); },
        parametersLeftOut);
    // The survey the curve starts from and its date.
    expectEveryMemberTakesPartBut(
        "stand", r.stand, [&](const Bestand &b) { return entryOf(r.settings, r.plan, b, r.inventory); },
        allBut({"nAufn", "AufnDatum"}));
    expectEveryMemberTakesPartBut(
        "inventory selection", r.inventory,
        [&](const BIDat &i) { return entryOf(r.settings, r.plan, r.stand, i); },
        allBut({"FKInventurbetrieb", "WETNr", "BHTAuswahl"}));
}

TEST(EntryMembers, TheCurveEntryHoldsEveryMemberButThoseLeftOut)
{
    expectEveryMemberTakesPartBut([](const auto &...records) { return curveEntryOf(records...); },
                                  namedIn(curveSettingsLeftOut), namedIn(curveParametersLeftOut));
}

TEST(EntryMembers, ThePlanEntryHoldsEveryMemberButThoseLeftOut)
{
    expectEveryMemberTakesPartBut([](const auto &...records) { return planEntryOf(records...); },
                                  namedIn(planSettingsLeftOut), namedIn(planParametersLeftOut));
}

// What the curve and the plan are computed from, as a user sets it: the species choice and the charts' plan
// parameters count for both, the period, forecast and transition model for the plan only; what a run
// derives, a window's state, chart or table and the structure views' survey count for neither.
TEST(EntryMembers, TheCurveAndThePlanReadWhatTheyAreComputedFrom)
{
    const struct
    {
        const char *name;
        std::function<void(Records &)> change;
        bool curveReads;
        bool planReads;
    } cases[] = {
        {"the species", [](Records &r) { r.settings.sBArt = QStringLiteral("Ta"); }, true, true},
        {"species together", [](Records &r) { r.settings.bBArtGruppen = -1; }, true, true},
        {"class width", [](Records &r) { r.settings.BHDk = 2; }, true, true},
        {"a target diameter", [](Records &r) { r.plan.ZielBHD(2) = 60.0f; }, true, true},
        {"the periods' axis", [](Records &r) { r.plan.NTZPeriodenArt = axisScale::Scale(2); }, true, true},
        {"the comparison series", [](Records &r) { r.plan.iPlwVergleich = comparisonSeries::Series(2); },
         true, true},
        {"planning period", [](Records &r) { r.plan.Zeitraum = 10; }, false, true},
        {"forecast period length", [](Records &r) { r.settings.lPrognose = 5; }, false, true},
        {"transition model", [](Records &r) { r.plan.WmModell = 2; }, false, true},
        {"structure views' survey only", [](Records &r) { r.settings.bAufnAktuell = -1; }, false, false},
        {"the view asked", [](Records &r) { r.settings.bPlwKurve = -1; }, false, false},
        {"table or chart", [](Records &r) { r.settings.Darstellung = resultForm::Table; }, false, false},
        {"forecast years derived", [](Records &r) { r.plan.PrognoseJahr(1) = 2030; }, false, false},
        {"the plan evaluation window open", [](Records &r) { r.plan.bNTZEval = -1; }, false, false},
    };
    const Records base;
    for (const auto &c : cases) {
        Records changed = base;
        c.change(changed);
        EXPECT_EQ(curveEntryOf(changed.settings, changed.plan, changed.stand, changed.inventory)
                      != curveEntryOf(base.settings, base.plan, base.stand, base.inventory),
                  c.curveReads)
            << c.name;
        EXPECT_EQ(planEntryOf(changed.settings, changed.plan, changed.stand, changed.inventory)
                      != planEntryOf(base.settings, base.plan, base.stand, base.inventory),
                  c.planReads)
            << c.name;
    }
}
