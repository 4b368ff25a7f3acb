// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace cipher {

// Upper-casing by the case rules of the Windows-1252 code page: only letters
// that have a capital inside that code page change, and each UTF-16 unit maps
// to exactly one unit, so the length and every later position stay put.
// Surrogates and characters outside the code page are never touched.
char16_t upper(char16_t c) noexcept;

// True when upper() would change at least one unit of the text.
bool hasLower(std::u16string_view text) noexcept;

std::u16string upperCased(std::u16string_view text);

// Upper-cases in place; returns whether anything changed.
bool upperCase(std::u16string& text) noexcept;

} // namespace cipher
