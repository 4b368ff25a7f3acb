// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cipher {

// The message form: every unit upper-cased by upper() (cipher/uppercase.h)
// and every line break of cipher/linebreak.h written as CR LF. The message
// area holds its text in this form at all times; everything that brings text
// in converts it here, in one pass.

// How the message form writes every line break.
inline constexpr std::u16string_view messageLineBreak = u"\r\n";

// What one pass over a text finds out about it.
struct TextShape
{
    bool hasLower = false;         // upper() would change at least one unit
    bool onlyCrLfBreaks = true;    // every line break is a CR LF already
    std::size_t lineBreaks = 0;    // line breaks, a CR LF counting as one
    std::size_t messageLength = 0; // units of the text in message form

    // Whether the text is its own message form.
    bool inMessageForm() const noexcept { return !hasLower && onlyCrLfBreaks; }
};

TextShape shapeOf(std::u16string_view text) noexcept;

// Writes the message form of `text` into `out`, which has room for
// shapeOf(text).messageLength units; returns the length written. `out` may
// not overlap the text read.
std::size_t writeMessageForm(std::u16string_view text, char16_t* out) noexcept;
std::u16string toMessageForm(std::u16string_view text);

} // namespace cipher
