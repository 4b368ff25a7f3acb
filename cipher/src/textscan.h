// SPDX-License-Identifier: MIT
#pragma once
// The loops that the message form and the upper-casing share, inline so that
// each caller's loop vectorises.

#include "cipher/linebreak.h"
#include "cipher/uppercase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace cipher::scan {

// Texts are looked at this many units at a time: small enough to stay in the
// first-level cache between the loops over one piece.
inline constexpr std::size_t chunk = 256;

// The line-break units of q[0, m) and the CR LF pairs that start there, the
// LF of the last one read from q[m] when `more` says it is there. Each count
// fits 16 bits when m does, the width of the units it counts.
struct BreakCount
{
    std::uint16_t units = 0;
    std::uint16_t pairs = 0;
};

template <typename Unit>
inline BreakCount countBreaks(const Unit* q, std::size_t m, bool more) noexcept
{
    BreakCount count;
    for (std::size_t j = 0; j < m; ++j)
        count.units = std::uint16_t(count.units + isLineBreak(q[j]));
    for (std::size_t j = 0; j + 1 < m; ++j)
        count.pairs =
            std::uint16_t(count.pairs + (unsigned(q[j] == u'\r') & unsigned(q[j + 1] == u'\n')));
    if (more && m > 0)
        count.pairs =
            std::uint16_t(count.pairs + (unsigned(q[m - 1] == u'\r') & unsigned(q[m] == u'\n')));
    return count;
}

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
