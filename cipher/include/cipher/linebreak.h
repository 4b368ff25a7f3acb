// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace cipher {

// What the program takes as a line break, wherever text comes from: CR LF, a
// lone CR, a lone LF, the Unicode line and paragraph separators (U+2028,
// U+2029), and the two noncharacters U+FDD0 and U+FDD1, which text boxes use
// as frame marks and end a block at. In a message every one of them is one
// CR LF; everything that measures, converts or writes text asks here.

inline constexpr char16_t lineSeparator = 0x2028;
inline constexpr char16_t paragraphSeparator = 0x2029;

// Whether c is a line break, or the first unit of one (the CR of CR LF).
constexpr bool isLineBreak(char16_t c) noexcept
{
    return c == u'\r' || c == u'\n' || c == lineSeparator || c == paragraphSeparator || c == 0xFDD0
           || c == 0xFDD1;
}

// The number of units of the line break that starts at text[i]: 2 for CR LF,
// 1 for any other, 0 where none starts.
constexpr std::size_t lineBreakLength(std::u16string_view text, std::size_t i) noexcept
{
    if (i >= text.size() || !isLineBreak(text[i]))
        return 0;
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

} // namespace cipher
