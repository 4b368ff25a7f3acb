#pragma once

#include <string>
#include <string_view>

namespace cipher {

inline constexpr char16_t openBrace = u'{';
inline constexpr char16_t closeBrace = u'}';

// Removes the spaces (U+0020 only) at both ends; tabs and line breaks stay.
std::u16string_view trimSpaces(std::u16string_view text) noexcept;

// Trims, then puts "{" in front unless the text begins with one and "}"
// behind unless it ends with one. The result is at least two characters.
std::u16string addsides(std::u16string_view text);

// The inner text of a framed message: drops the first and the last unit.
// Only defined on results of addsides (two characters or more).
std::u16string cutsides(std::u16string_view framed);

} // namespace cipher
