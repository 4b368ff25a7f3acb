// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace ui {

// How many units two texts share at the start, and at the end (at most
// `room` units there), compared a block of units at a time.
inline std::size_t commonPrefix(std::u16string_view a, std::u16string_view b)
{
    constexpr std::size_t chunk = 256;
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + chunk <= n && std::memcmp(a.data() + i, b.data() + i, chunk * sizeof(char16_t)) == 0)
        i += chunk;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

inline std::size_t commonSuffix(std::u16string_view a, std::u16string_view b, std::size_t room)
{
    constexpr std::size_t chunk = 256;
    const char16_t* x = a.data() + a.size();
    const char16_t* y = b.data() + b.size();
    std::size_t i = 0;
    while (i + chunk <= room
           && std::memcmp(x - i - chunk, y - i - chunk, chunk * sizeof(char16_t)) == 0)
        i += chunk;
    while (i < room && x[-1 - std::ptrdiff_t(i)] == y[-1 - std::ptrdiff_t(i)])
        ++i;
    return i;
}

} // namespace ui
