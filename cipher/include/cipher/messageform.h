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
    // Units of the text in block form (writeBlockForm).
    std::size_t blockFormLength() const noexcept { return messageLength - lineBreaks; }
};

TextShape shapeOf(std::u16string_view text) noexcept;

// Writes the message form of `text` into `out`, which has room for
// shapeOf(text).messageLength units; returns the length written. In this
// and the other writers below, `out` may not overlap the text read.
std::size_t writeMessageForm(std::u16string_view text, char16_t* out) noexcept;
std::u16string toMessageForm(std::u16string_view text);

// A text box's block form of a message: each line break one block separator,
// given by the caller (U+2029 for Qt's documents). It must not be CR or LF;
// a separator that is not a line break of cipher/linebreak.h must not stand
// in the text as a character of its own.

// Writes the block form of the message form of `text`: every line break,
// whatever its form, becomes one separator, and every unit is upper-cased.
// `out` has room for text.size() units, since the block form is never longer
// than the text (shapeOf(text).blockFormLength() says how long it is), and
// may be written beyond the length returned, within that room.
std::size_t writeBlockForm(std::u16string_view text, char16_t separator, char16_t* out) noexcept;
std::u16string toBlockForm(std::u16string_view text, char16_t separator);

// The shape of a text in block form, the separator counting as a line break:
// its messageLength is what writeFromBlockForm writes.
TextShape shapeOfBlocks(std::u16string_view blocks, char16_t separator) noexcept;

// Writes the message form of a text in block form: each separator, and every
// other line break, becomes a CR LF, and every unit is upper-cased. `out` has
// room for shapeOfBlocks(blocks, separator).messageLength units; returns the
// length written.
std::size_t writeFromBlockForm(std::u16string_view blocks, char16_t separator,
                               char16_t* out) noexcept;
std::u16string fromBlockForm(std::u16string_view blocks, char16_t separator);

} // namespace cipher
