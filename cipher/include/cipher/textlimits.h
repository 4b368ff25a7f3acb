// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace cipher {

// What the message area can hold and still lay out, repaint and edit in
// well under a second a keystroke (bench_limits measures them). Every way
// text comes in is held to the same limits.
struct TextLimits
{
    // Characters, each line break counting as one whatever its form, so that
    // a file and the message it loads into measure the same.
    static constexpr std::size_t maxCharacters = 32 * 1024 * 1024;
    // Each line costs the text box about half a KiB.
    static constexpr std::size_t maxLineBreaks = 1024 * 1024;
    // Characters of one line: relaying out a line costs time in proportion
    // to its length, on every keystroke in it.
    static constexpr std::size_t maxLineLength = 1024 * 1024;
    // Characters with no space, tab or line break between them: wrapping
    // such a run costs time that grows with the square of its length.
    static constexpr std::size_t maxUnbrokenRun = 64 * 1024;
};

// The shape of a text as far as the limits go. A line break is CR LF, a lone
// CR or a lone LF (and the text box's own block separators).
struct TextMeasure
{
    std::size_t characters = 0;
    std::size_t lineBreaks = 0;
    std::size_t longestLine = 0;
    std::size_t longestRun = 0;
};

TextMeasure measureText(std::u16string_view text) noexcept;
TextMeasure measureText(std::string_view bytes) noexcept; // one byte per character

bool withinLimits(const TextMeasure& measure) noexcept;

// A file fits when the text it loads as is within the limits.
bool fileFits(std::string_view bytes) noexcept;

// A message fits when it leaves room for a frame of braces and for the CR LF
// that Save adds, so that the file it makes loads again.
bool messageFits(std::u16string_view text) noexcept;

// Whether replacing [from, to) of `text` by `inserted` leaves a message that
// fits, given that `text` holds `lineBreaks` line breaks. Only the lines
// that the replacement touches are looked at, so a keystroke in a long text
// stays cheap.
bool replacementFits(std::u16string_view text, std::size_t lineBreaks, std::size_t from,
                     std::size_t to, std::u16string_view inserted) noexcept;

// Whether a unit ends a line: the units of a line break as the limits count
// them.
bool isLineBreakUnit(char16_t c) noexcept;

// The same for a text that is not at hand as one string. `lines` is the part
// of it from the start of the line that holds `from` to the end of the line
// that holds `to`, beginning at position `linesStart` of a text of `size`
// units; `from` and `to` are positions in the whole text.
bool replacementFitsAround(std::u16string_view lines, std::size_t linesStart, std::size_t size,
                           std::size_t lineBreaks, std::size_t from, std::size_t to,
                           std::u16string_view inserted) noexcept;

} // namespace cipher
