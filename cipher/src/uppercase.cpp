// SPDX-License-Identifier: MIT
#include "cipher/uppercase.h"

#include "textscan.h"

#include <algorithm>

namespace cipher {

bool hasLower(std::u16string_view text) noexcept
{
    // 600 units are looked at as 256, 256 and 88; an empty text gives false.
    for (std::size_t i = 0; i < text.size(); i += scan::chunk)
        if (scan::hasLower(text.data() + i, std::min(scan::chunk, text.size() - i)))
            return true;
    return false;
}

bool upperCase(std::span<char16_t> text) noexcept
{
    bool changed = false;
    for (std::size_t i = 0; i < text.size(); i += scan::chunk) {
        const std::span<char16_t> part = text.subspan(i, std::min(scan::chunk, text.size() - i));
        // This test can pass for a unit from U+00E0 up that upper() leaves alone, so `changed` is
        // set only by the comparison below.
        if (!scan::mayHaveLower(part.data(), part.size()))
            continue;
        for (char16_t& c : part) {
            const char16_t u = upper(c);
            changed |= (u != c);
            c = u;
        }
    }
    return changed;
}

std::u16string upperCased(std::u16string_view text)
{
    // upperCase() writes in place, one unit for one, so it works on a copy of the same length.
    std::u16string out(text);
    upperCase(out);
    return out;
}

} // namespace cipher
