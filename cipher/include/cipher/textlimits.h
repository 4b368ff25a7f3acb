// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace cipher {

// What a file, a clipboard text and the message area may hold: what the
// text box can still lay out, repaint and edit in well under a second a
// keystroke (bench_limits measures them).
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

// The shape of a text as far as the limits go; line breaks are those of
// cipher/linebreak.h.
struct TextMeasure
{
    std::size_t characters = 0;
    std::size_t lineBreaks = 0;
    std::size_t longestLine = 0;
    std::size_t longestRun = 0;
};

bool withinLimits(const TextMeasure& measure) noexcept;

// The shape of a text as the program may still send it out: with the braces
// of its frame (addsides) and the CR LF that Save puts behind it. Lines are
// counted before trimming, so a text saved unframed measures no more when it
// is loaded again.
TextMeasure outgoingMeasure(std::u16string_view text) noexcept;
TextMeasure outgoingMeasure(std::string_view bytes) noexcept; // one byte per character

// The one rule for every way in (typing, the text box's paste, drop and input
// methods, Paste, Load): a text is taken in when its outgoing measure is
// within the limits. So whatever the program holds, it frames, copies and
// saves within them; what it copies it pastes again, and a file it saves
// keeps the longest line and run of the text it came from. Only characters
// and line breaks grow on each Load and Save (by the CR LF that Save adds and
// the brace that framing then puts after it), so a file saved within two
// characters or one line break of those limits is refused when loaded.
bool admits(std::u16string_view text) noexcept;
bool admits(std::string_view bytes) noexcept; // one byte per character

// Whether replacing [from, to) of `text` by `inserted` leaves a text that
// admits() takes, given that `text` is taken and holds `lineBreaks` line
// breaks, each a CR LF. Only the lines that the replacement touches are
// looked at, so a keystroke in a long text stays cheap.
bool replacementFits(std::u16string_view text, std::size_t lineBreaks, std::size_t from,
                     std::size_t to, std::u16string_view inserted) noexcept;

// The same for a text that is not at hand as one string. `lines` is the part
// of it from the start of the line that holds `from` to the end of the line
// that holds `to`, beginning at position `linesStart` of a text of `size`
// units; `unitAt(text, i)` reads the unit at position i of the text, which
// is asked for where the frame's braces would go (at its ends).
struct TextUnits
{
    char16_t (*unitAt)(const void* text, std::size_t i) noexcept;
    const void* text;
};
bool replacementFitsAround(std::u16string_view lines, std::size_t linesStart, std::size_t size,
                           TextUnits units, std::size_t lineBreaks, std::size_t from,
                           std::size_t to, std::u16string_view inserted) noexcept;

} // namespace cipher
