#pragma once

// The first member in which two objects of a record differ, named as the code spells it: a check that
// compares a record whole (with its defaulted ==) says which member broke it. The members are found
// without a list of them written by hand, so that a member added to the record takes part by itself: an
// aggregate's members are counted by how many values initialise it, bound in order by a structured
// binding, and named by the compiler's own spelling of a pointer to each (GCC and clang print it in
// __PRETTY_FUNCTION__). A member that is a record in turn (an aggregate) is followed into; any other
// (a string, a container, an array class) is named whole.
//
// A record of more members than the bindings below can hold, or with a member that is a C array (whose
// values the count would take one by one), does not compile here.
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace memberDifference {

inline constexpr std::size_t maxMembers = 96;

namespace detail {

// Converts to any member's type, in an unevaluated initialisation only.
struct AnyMember
{
    template<class T> operator T &() const;
};

template<class T, std::size_t... I> constexpr bool initialisedBy(std::index_sequence<I...>)
{
    return requires
    {
        T {(void(I), AnyMember {})...};
    };
}

// The number of members: the most values that initialise T, one per member.
template<class T, std::size_t N = 0> constexpr std::size_t memberCount()
{
    if constexpr (N > maxMembers || !initialisedBy<T>(std::make_index_sequence<N + 1> {}))
        return N;
    else
        return memberCount<T, N + 1>();
}

// A record followed into: an aggregate class that no tuple protocol (std::array, std::pair) describes.
template<class T>
concept Record = std::is_class_v<T> && std::is_aggregate_v<T> && !std::is_union_v<T> && !requires
{
    std::tuple_size<T>::value;
};

// clang-format off
#define ZEF_MEMBERS_1 m1
#define ZEF_MEMBERS_2 ZEF_MEMBERS_1, m2
#define ZEF_MEMBERS_3 ZEF_MEMBERS_2, m3
#define ZEF_MEMBERS_4 ZEF_MEMBERS_3, m4
#define ZEF_MEMBERS_5 ZEF_MEMBERS_4, m5
#define ZEF_MEMBERS_6 ZEF_MEMBERS_5, m6
#define ZEF_MEMBERS_7 ZEF_MEMBERS_6, m7
#define ZEF_MEMBERS_8 ZEF_MEMBERS_7, m8
#define ZEF_MEMBERS_9 ZEF_MEMBERS_8, m9
#define ZEF_MEMBERS_10 ZEF_MEMBERS_9, m10
#define ZEF_MEMBERS_11 ZEF_MEMBERS_10, m11
#define ZEF_MEMBERS_12 ZEF_MEMBERS_11, m12
#define ZEF_MEMBERS_13 ZEF_MEMBERS_12, m13
#define ZEF_MEMBERS_14 ZEF_MEMBERS_13, m14
#define ZEF_MEMBERS_15 ZEF_MEMBERS_14, m15
#define ZEF_MEMBERS_16 ZEF_MEMBERS_15, m16
#define ZEF_MEMBERS_17 ZEF_MEMBERS_16, m17
#define ZEF_MEMBERS_18 ZEF_MEMBERS_17, m18
#define ZEF_MEMBERS_19 ZEF_MEMBERS_18, m19
#define ZEF_MEMBERS_20 ZEF_MEMBERS_19, m20
#define ZEF_MEMBERS_21 ZEF_MEMBERS_20, m21
#define ZEF_MEMBERS_22 ZEF_MEMBERS_21, m22
#define ZEF_MEMBERS_23 ZEF_MEMBERS_22, m23
#define ZEF_MEMBERS_24 ZEF_MEMBERS_23, m24
#define ZEF_MEMBERS_25 ZEF_MEMBERS_24, m25
#define ZEF_MEMBERS_26 ZEF_MEMBERS_25, m26
#define ZEF_MEMBERS_27 ZEF_MEMBERS_26, m27
#define ZEF_MEMBERS_28 ZEF_MEMBERS_27, m28
#define ZEF_MEMBERS_29 ZEF_MEMBERS_28, m29
#define ZEF_MEMBERS_30 ZEF_MEMBERS_29, m30
#define ZEF_MEMBERS_31 ZEF_MEMBERS_30, m31
#define ZEF_MEMBERS_32 ZEF_MEMBERS_31, m32
#define ZEF_MEMBERS_33 ZEF_MEMBERS_32, m33
#define ZEF_MEMBERS_34 ZEF_MEMBERS_33, m34
#define ZEF_MEMBERS_35 ZEF_MEMBERS_34, m35
#define ZEF_MEMBERS_36 ZEF_MEMBERS_35, m36
#define ZEF_MEMBERS_37 ZEF_MEMBERS_36, m37
#define ZEF_MEMBERS_38 ZEF_MEMBERS_37, m38
#define ZEF_MEMBERS_39 ZEF_MEMBERS_38, m39
#define ZEF_MEMBERS_40 ZEF_MEMBERS_39, m40
#define ZEF_MEMBERS_41 ZEF_MEMBERS_40, m41
#define ZEF_MEMBERS_42 ZEF_MEMBERS_41, m42
#define ZEF_MEMBERS_43 ZEF_MEMBERS_42, m43
#define ZEF_MEMBERS_44 ZEF_MEMBERS_43, m44
#define ZEF_MEMBERS_45 ZEF_MEMBERS_44, m45
#define ZEF_MEMBERS_46 ZEF_MEMBERS_45, m46
#define ZEF_MEMBERS_47 ZEF_MEMBERS_46, m47
#define ZEF_MEMBERS_48 ZEF_MEMBERS_47, m48
#define ZEF_MEMBERS_49 ZEF_MEMBERS_48, m49
#define ZEF_MEMBERS_50 ZEF_MEMBERS_49, m50
#define ZEF_MEMBERS_51 ZEF_MEMBERS_50, m51
#define ZEF_MEMBERS_52 ZEF_MEMBERS_51, m52
#define ZEF_MEMBERS_53 ZEF_MEMBERS_52, m53
#define ZEF_MEMBERS_54 ZEF_MEMBERS_53, m54
#define ZEF_MEMBERS_55 ZEF_MEMBERS_54, m55
#define ZEF_MEMBERS_56 ZEF_MEMBERS_55, m56
#define ZEF_MEMBERS_57 ZEF_MEMBERS_56, m57
#define ZEF_MEMBERS_58 ZEF_MEMBERS_57, m58
#define ZEF_MEMBERS_59 ZEF_MEMBERS_58, m59
#define ZEF_MEMBERS_60 ZEF_MEMBERS_59, m60
#define ZEF_MEMBERS_61 ZEF_MEMBERS_60, m61
#define ZEF_MEMBERS_62 ZEF_MEMBERS_61, m62
#define ZEF_MEMBERS_63 ZEF_MEMBERS_62, m63
#define ZEF_MEMBERS_64 ZEF_MEMBERS_63, m64
#define ZEF_MEMBERS_65 ZEF_MEMBERS_64, m65
#define ZEF_MEMBERS_66 ZEF_MEMBERS_65, m66
#define ZEF_MEMBERS_67 ZEF_MEMBERS_66, m67
#define ZEF_MEMBERS_68 ZEF_MEMBERS_67, m68
#define ZEF_MEMBERS_69 ZEF_MEMBERS_68, m69
#define ZEF_MEMBERS_70 ZEF_MEMBERS_69, m70
#define ZEF_MEMBERS_71 ZEF_MEMBERS_70, m71
#define ZEF_MEMBERS_72 ZEF_MEMBERS_71, m72
#define ZEF_MEMBERS_73 ZEF_MEMBERS_72, m73
#define ZEF_MEMBERS_74 ZEF_MEMBERS_73, m74
#define ZEF_MEMBERS_75 ZEF_MEMBERS_74, m75
#define ZEF_MEMBERS_76 ZEF_MEMBERS_75, m76
#define ZEF_MEMBERS_77 ZEF_MEMBERS_76, m77
#define ZEF_MEMBERS_78 ZEF_MEMBERS_77, m78
#define ZEF_MEMBERS_79 ZEF_MEMBERS_78, m79
#define ZEF_MEMBERS_80 ZEF_MEMBERS_79, m80
#define ZEF_MEMBERS_81 ZEF_MEMBERS_80, m81
#define ZEF_MEMBERS_82 ZEF_MEMBERS_81, m82
#define ZEF_MEMBERS_83 ZEF_MEMBERS_82, m83
#define ZEF_MEMBERS_84 ZEF_MEMBERS_83, m84
#define ZEF_MEMBERS_85 ZEF_MEMBERS_84, m85
#define ZEF_MEMBERS_86 ZEF_MEMBERS_85, m86
#define ZEF_MEMBERS_87 ZEF_MEMBERS_86, m87
#define ZEF_MEMBERS_88 ZEF_MEMBERS_87, m88
#define ZEF_MEMBERS_89 ZEF_MEMBERS_88, m89
#define ZEF_MEMBERS_90 ZEF_MEMBERS_89, m90
#define ZEF_MEMBERS_91 ZEF_MEMBERS_90, m91
#define ZEF_MEMBERS_92 ZEF_MEMBERS_91, m92
#define ZEF_MEMBERS_93 ZEF_MEMBERS_92, m93
#define ZEF_MEMBERS_94 ZEF_MEMBERS_93, m94
#define ZEF_MEMBERS_95 ZEF_MEMBERS_94, m95
#define ZEF_MEMBERS_96 ZEF_MEMBERS_95, m96
#define ZEF_TIE_MEMBERS(n)                                                                                  \
    else if constexpr (N == n)                                                                              \
    {                                                                                                       \
        auto &[ZEF_MEMBERS_##n] = record;                                                                   \
        return std::tie(ZEF_MEMBERS_##n);                                                                   \
    }

// References to the N members of the record, in their order.
template<std::size_t N, class T> constexpr auto tieMembers(T &record)
{
    static_assert(N <= maxMembers, "a record of more members than the bindings hold");
    if constexpr (N == 0)
        return std::tie();
    ZEF_TIE_MEMBERS(1) ZEF_TIE_MEMBERS(2) ZEF_TIE_MEMBERS(3) ZEF_TIE_MEMBERS(4) ZEF_TIE_MEMBERS(5)
    ZEF_TIE_MEMBERS(6) ZEF_TIE_MEMBERS(7) ZEF_TIE_MEMBERS(8) ZEF_TIE_MEMBERS(9) ZEF_TIE_MEMBERS(10)
    ZEF_TIE_MEMBERS(11) ZEF_TIE_MEMBERS(12) ZEF_TIE_MEMBERS(13) ZEF_TIE_MEMBERS(14) ZEF_TIE_MEMBERS(15)
    ZEF_TIE_MEMBERS(16) ZEF_TIE_MEMBERS(17) ZEF_TIE_MEMBERS(18) ZEF_TIE_MEMBERS(19) ZEF_TIE_MEMBERS(20)
    ZEF_TIE_MEMBERS(21) ZEF_TIE_MEMBERS(22) ZEF_TIE_MEMBERS(23) ZEF_TIE_MEMBERS(24) ZEF_TIE_MEMBERS(25)
    ZEF_TIE_MEMBERS(26) ZEF_TIE_MEMBERS(27) ZEF_TIE_MEMBERS(28) ZEF_TIE_MEMBERS(29) ZEF_TIE_MEMBERS(30)
    ZEF_TIE_MEMBERS(31) ZEF_TIE_MEMBERS(32) ZEF_TIE_MEMBERS(33) ZEF_TIE_MEMBERS(34) ZEF_TIE_MEMBERS(35)
    ZEF_TIE_MEMBERS(36) ZEF_TIE_MEMBERS(37) ZEF_TIE_MEMBERS(38) ZEF_TIE_MEMBERS(39) ZEF_TIE_MEMBERS(40)
    ZEF_TIE_MEMBERS(41) ZEF_TIE_MEMBERS(42) ZEF_TIE_MEMBERS(43) ZEF_TIE_MEMBERS(44) ZEF_TIE_MEMBERS(45)
    ZEF_TIE_MEMBERS(46) ZEF_TIE_MEMBERS(47) ZEF_TIE_MEMBERS(48) ZEF_TIE_MEMBERS(49) ZEF_TIE_MEMBERS(50)
    ZEF_TIE_MEMBERS(51) ZEF_TIE_MEMBERS(52) ZEF_TIE_MEMBERS(53) ZEF_TIE_MEMBERS(54) ZEF_TIE_MEMBERS(55)
    ZEF_TIE_MEMBERS(56) ZEF_TIE_MEMBERS(57) ZEF_TIE_MEMBERS(58) ZEF_TIE_MEMBERS(59) ZEF_TIE_MEMBERS(60)
    ZEF_TIE_MEMBERS(61) ZEF_TIE_MEMBERS(62) ZEF_TIE_MEMBERS(63) ZEF_TIE_MEMBERS(64) ZEF_TIE_MEMBERS(65)
    ZEF_TIE_MEMBERS(66) ZEF_TIE_MEMBERS(67) ZEF_TIE_MEMBERS(68) ZEF_TIE_MEMBERS(69) ZEF_TIE_MEMBERS(70)
    ZEF_TIE_MEMBERS(71) ZEF_TIE_MEMBERS(72) ZEF_TIE_MEMBERS(73) ZEF_TIE_MEMBERS(74) ZEF_TIE_MEMBERS(75)
    ZEF_TIE_MEMBERS(76) ZEF_TIE_MEMBERS(77) ZEF_TIE_MEMBERS(78) ZEF_TIE_MEMBERS(79) ZEF_TIE_MEMBERS(80)
    ZEF_TIE_MEMBERS(81) ZEF_TIE_MEMBERS(82) ZEF_TIE_MEMBERS(83) ZEF_TIE_MEMBERS(84) ZEF_TIE_MEMBERS(85)
    ZEF_TIE_MEMBERS(86) ZEF_TIE_MEMBERS(87) ZEF_TIE_MEMBERS(88) ZEF_TIE_MEMBERS(89) ZEF_TIE_MEMBERS(90)
    ZEF_TIE_MEMBERS(91) ZEF_TIE_MEMBERS(92) ZEF_TIE_MEMBERS(93) ZEF_TIE_MEMBERS(94) ZEF_TIE_MEMBERS(95)
    ZEF_TIE_MEMBERS(96)
    // clang-format on
}

#undef ZEF_TIE_MEMBERS

// An object never defined, of which only the addresses of members are taken, in constant expressions.
template<class T> struct Wrapper
{
    T value;
};
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wundefined-var-template"
#pragma clang diagnostic ignored "-Wundefined-internal"
#endif
template<class T> extern const Wrapper<T> declaredOnly;

// A member's address as a template argument (clang takes it wrapped only), printed in the signature.
template<class T> struct Address
{
    const T *pointer;
};
template<auto A> constexpr std::string_view signature()
{
    return __PRETTY_FUNCTION__;
}

// The member's name: the last name before the address's end, the signature's last brace:
// "{(& declaredOnly<R>.Wrapper<R>::value.R::name)}; std::string_view = …]" (GCC) or
// "{&declaredOnly.value.name}]" (clang).
constexpr std::string_view nameIn(std::string_view signature)
{
    std::size_t end = signature.rfind('}');
    while (end > 0 && signature[end - 1] == ')')
        --end;
    std::size_t start = end;
    while (start > 0
           && (signature[start - 1] == '_' || (signature[start - 1] >= '0' && signature[start - 1] <= '9')
               || (signature[start - 1] >= 'a' && signature[start - 1] <= 'z')
               || (signature[start - 1] >= 'A' && signature[start - 1] <= 'Z')))
        --start;
    return signature.substr(start, end - start);
}

template<class T, std::size_t I>
inline constexpr std::string_view memberName
    = nameIn(signature<Address<std::remove_cvref_t<
                 std::tuple_element_t<I, decltype(tieMembers<memberCount<T>()>(declaredOnly<T>.value))>>> {
                 &std::get<I>(tieMembers<memberCount<T>()>(declaredOnly<T>.value))}>());
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

} // namespace detail

// The path of the first member in which a and b differ, depth first in the members' order
// ("statusFlags.bHkurveOK"), or "" when none does (a member that is no record is named whole).
template<class T> std::string firstDifferingMember(const T &a, const T &b)
{
    if constexpr (detail::Record<T>) {
        constexpr std::size_t n = detail::memberCount<T>();
        static_assert(n > 0 && n <= maxMembers, "a record of more members than the bindings hold");
        const auto left = detail::tieMembers<n>(a);
        const auto right = detail::tieMembers<n>(b);
        std::string path;
        // Names the member I when it differs, and tells whether it did.
        const auto differs = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
            if (std::get<I>(left) == std::get<I>(right))
                return false;
            const std::string inner = firstDifferingMember(std::get<I>(left), std::get<I>(right));
            path = std::string(detail::memberName<T, I>) + (inner.empty() ? "" : "." + inner);
            return true;
        };
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            (differs(std::integral_constant<std::size_t, I> {}) || ...);
        }
        (std::make_index_sequence<n> {});
        return path;
    } else {
        return {};
    }
}

} // namespace memberDifference
