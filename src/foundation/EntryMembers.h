#pragma once

// The members of the records that an entry leaves out. An entry holds the records it is built from whole,
// the members it does not read blanked to their defaults; those are named here once, each with its reason,
// so that a member added to a record is part of every entry built from that record until it is named.
// The run settings' lists are here, shared by the structure analysis, the curve and the plan; the plan
// parameters' lists are in PlanEntries.h.
#include "foundation/StandRecords.h"

#include <cstddef>
#include <tuple>
#include <type_traits>

// Members of the record R, by their pointers.
template<class R, class... M> struct MemberList
{
    std::tuple<M R::*...> members;
};

template<class R, class... M> constexpr MemberList<R, M...> membersOf(M R::*...members)
{
    return {{members...}};
}

// Both lists in one.
template<class R, class... A, class... B>
constexpr MemberList<R, A..., B...> operator+(const MemberList<R, A...> &a, const MemberList<R, B...> &b)
{
    return {std::tuple_cat(a.members, b.members)};
}

namespace entryMembers {

template<class A, class B> constexpr bool sameMember(A a, B b)
{
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

template<class A, class... M> constexpr int timesNamed(A member, M... members)
{
    return (int(sameMember(member, members)) + ... + 0);
}

} // namespace entryMembers

// Whether the list names members only (no null pointer), each once: a list joined from others names no
// member that two of them name.
template<class R, class... M> constexpr bool namesEachMemberOnce(const MemberList<R, M...> &list)
{
    return std::apply(
        [](auto... m) { return ((m != nullptr && entryMembers::timesNamed(m, m...) == 1) && ...); },
        list.members);
}

// The record with the members of the list at their defaults.
template<class R, class... M> R withoutMembers(R record, const MemberList<R, M...> &list)
{
    const R defaults {};
    std::apply([&](auto... m) { ((record.*m = defaults.*m), ...); }, list.members);
    return record;
}

// The record with the members of the list only, the others at their defaults.
template<class R, class... M> R onlyMembers(const R &record, const MemberList<R, M...> &list)
{
    R kept {};
    std::apply([&](auto... m) { ((kept.*m = record.*m), ...); }, list.members);
    return kept;
}

// ---------------------------------------------------------------------------------------------
// The run settings (GenProgamControlSet)

// Left out of every entry.
inline constexpr auto settingsOfNoEntry = membersOf<GenProgamControlSet>(
    &GenProgamControlSet::BIDatArt, // derived by the run from the data source
    &GenProgamControlSet::bPeriodOK, // set by the run that derives the periods
    &GenProgamControlSet::ZuwachsModus, // derived by the run from the data source
    &GenProgamControlSet::nMTListe, // the count of the volume tables the run lists
    &GenProgamControlSet::bHoehenDat, // set from the field: whether it has heights
    &GenProgamControlSet::DMax, // a constant of the run
    &GenProgamControlSet::bPlwAktiv, // a constant of the run
    &GenProgamControlSet::Darstellung, // chart or table: how a result is shown, not what it is
    &GenProgamControlSet::bPlwMittelAufn // set by the opening, read by the curve only
);

// The structure analysis reads them, the curve and the plan do not.
inline constexpr auto settingsOfTheStructureOnly = membersOf<GenProgamControlSet>(
    &GenProgamControlSet::KeyiModell, // which kind of result is asked: the curve's and plan's are apart
    &GenProgamControlSet::bPlwKurve, // likewise
    &GenProgamControlSet::bAufnAktuell // the structure views' survey
);

// The plan reads them, the structure analysis and the curve do not.
inline constexpr auto settingsOfThePlanOnly
    = membersOf<GenProgamControlSet>(&GenProgamControlSet::lPrognose // the length of a forecast period
    );

inline constexpr auto structureSettingsLeftOut = settingsOfNoEntry + settingsOfThePlanOnly;
inline constexpr auto curveSettingsLeftOut
    = settingsOfNoEntry + settingsOfTheStructureOnly + settingsOfThePlanOnly;
inline constexpr auto planSettingsLeftOut = settingsOfNoEntry + settingsOfTheStructureOnly;

static_assert(namesEachMemberOnce(structureSettingsLeftOut) && namesEachMemberOnce(curveSettingsLeftOut)
              && namesEachMemberOnce(planSettingsLeftOut));
