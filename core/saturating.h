#pragma once
// Arithmetic that clamps at the limits of the type instead of overflowing. Values read from
// files can be anything; a date or a count far out of range must not become undefined
// behaviour.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace ks::core {

template <typename T>
constexpr T saturatingAdd(T a, T b)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T result;
    if (!__builtin_add_overflow(a, b, &result))
        return result;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <typename T>
constexpr T saturatingSub(T a, T b)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T result;
    if (!__builtin_sub_overflow(a, b, &result))
        return result;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <typename T>
constexpr T saturatingMul(T a, T b)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T result;
    if (!__builtin_mul_overflow(a, b, &result))
        return result;
    return ((a < 0) != (b < 0)) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace ks::core
