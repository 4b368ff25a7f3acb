// SPDX-License-Identifier: MIT
#include "cipher/uppercase.h"

#include <algorithm>

namespace cipher {

char16_t upper(char16_t c) noexcept
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    if ((c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE))
        return char16_t(c - 0x20);
    switch (c) {
    case 0x00FF: return 0x0178; // y diaeresis
    case 0x0153: return 0x0152; // oe
    case 0x0161: return 0x0160; // s caron
    case 0x017E: return 0x017D; // z caron
    default: return c;
    }
}

namespace {

// Every unit that upper() may change is a to z or at least U+00E0. Checking
// that first, without branches, lets the compiler vectorise the common case.
bool mayHaveLower(const char16_t* p, std::size_t n) noexcept
{
    unsigned found = 0;
    for (std::size_t i = 0; i < n; ++i)
        found |= unsigned(char16_t(p[i] - u'a') < 26u) | unsigned(p[i] >= 0xE0);
    return found != 0;
}

constexpr std::size_t chunk = 256;

} // namespace

bool hasLower(std::u16string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size(); i += chunk) {
        const std::u16string_view part = text.substr(i, chunk);
        if (mayHaveLower(part.data(), part.size())
            && std::any_of(part.begin(), part.end(), [](char16_t c) { return upper(c) != c; }))
            return true;
    }
    return false;
}

bool upperCase(std::u16string& text) noexcept
{
    bool changed = false;
    for (char16_t& c : text) {
        const char16_t u = upper(c);
        changed |= (u != c);
        c = u;
    }
    return changed;
}

std::u16string upperCased(std::u16string_view text)
{
    std::u16string out(text);
    upperCase(out);
    return out;
}

} // namespace cipher
