// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cipher {

// upper() below U+00E0, where only "a" to "z" change: no branch, so that a
// loop over it vectorises.
constexpr char16_t upperBelowE0(char16_t c) noexcept
{
    return char16_t(c - 0x20 * unsigned(char16_t(c - u'a') < 26u));
}

// Upper-casing by the case rules of the Windows-1252 code page: only letters
// that have a capital inside that code page change, and each UTF-16 unit maps
// to exactly one unit, so the length and every later position stay put.
// Surrogates and characters outside the code page are never touched.
constexpr char16_t upper(char16_t c) noexcept
{
    if (c < 0xE0)
        return upperBelowE0(c);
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

// True when upper() would change at least one unit of the text.
bool hasLower(std::u16string_view text) noexcept;

std::u16string upperCased(std::u16string_view text);

// Upper-cases in place; returns whether anything changed.
bool upperCase(std::span<char16_t> text) noexcept;

} // namespace cipher
