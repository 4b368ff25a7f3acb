// SPDX-License-Identifier: MIT
#pragma once
// The loops that the message form and the upper-casing share, inline so that
// each caller's loop vectorises.

#include "cipher/uppercase.h"

#include <algorithm>
#include <cstddef>

namespace cipher::scan {

// Texts are looked at this many units at a time: small enough to stay in the
// first-level cache between the loops over one piece.
inline constexpr std::size_t chunk = 256;

// Every unit that upper() may change is a to z or at least U+00E0. Checking
// that first, without branches, lets the compiler vectorise the common case.
inline bool mayHaveLower(const char16_t* p, std::size_t n) noexcept
{
    unsigned found = 0;
    for (std::size_t i = 0; i < n; ++i)
        found |= unsigned(char16_t(p[i] - u'a') < 26u) | unsigned(p[i] >= 0xE0);
    return found != 0;
}

inline bool hasLower(const char16_t* p, std::size_t n) noexcept
{
    return mayHaveLower(p, n) && std::any_of(p, p + n, [](char16_t c) { return upper(c) != c; });
}

} // namespace cipher::scan
