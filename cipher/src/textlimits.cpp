// SPDX-License-Identifier: MIT
#include "cipher/textlimits.h"

#include "cipher/framing.h"
#include "cipher/linebreak.h"
#include "textscan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

namespace cipher {
namespace {

constexpr std::size_t none = std::size_t(-1);

// A run of characters ends at a space, a tab or a line break.
constexpr bool separatesWords(char16_t c)
{
    return (unsigned(c == u' ') | unsigned(c == u'\t')) != 0;
}
constexpr bool endsRun(char16_t c) { return separatesWords(c) || isLineBreak(c); }

// measure() counts every unit after the space and before U+2028 as one that
// neither breaks a line nor ends a run, without asking.
constexpr bool noBreakNorRunEndBetweenSpaceAndLineSeparator()
{
    for (char16_t c = u' ' + 1; c < lineSeparator; ++c)
        if (endsRun(c))
            return false;
    return true;
}
static_assert(noBreakNorRunEndBetweenSpaceAndLineSeparator());

// A text made of up to three pieces read as one, so that a replacement can
// be measured without being made.
template <typename Char> struct Pieces
{
    std::array<std::basic_string_view<Char>, 3> parts;

    std::size_t size() const { return parts[0].size() + parts[1].size() + parts[2].size(); }

    template <typename F> void forEach(F&& f) const
    {
        std::size_t i = 0;
        for (const auto& part : parts)
            for (const Char c : part)
                f(i++, char16_t(static_cast<std::make_unsigned_t<Char>>(c)));
    }
};

// Where the braces of the frame go: "{" before the unit at `open` (at the
// size: after the last unit), "}" after the unit at `close`; `none` for a
// brace the frame does not add.
struct Braces
{
    std::size_t open = none;
    std::size_t close = none;
    bool closeAtStart = false; // "}" after the line break just before the units
    bool bothAtEnd = false;    // a text of spaces alone becomes "{}"
};

// Lines and runs of the pieces with the braces in place; characters and line
// breaks without them.
template <typename Char> TextMeasure measure(const Pieces<Char>& text, const Braces& braces)
{
    TextMeasure m;
    std::size_t line = 0;
    std::size_t run = 0;
    bool afterCr = false;
    const auto grow = [&] {
        ++line;
        ++run;
        m.longestLine = std::max(m.longestLine, line);
        m.longestRun = std::max(m.longestRun, run);
    };
    if (braces.closeAtStart)
        grow();
    // The longest line and run are taken where a line or run ends, and at
    // the end: most units only count.
    const auto endRun = [&] { m.longestRun = std::max(m.longestRun, run); };
    const auto endLine = [&] { m.longestLine = std::max(m.longestLine, line); };
    text.forEach([&](std::size_t i, char16_t c) {
        if (i == braces.open)
            grow();
        if (c > u' ' && c < lineSeparator) {
            // Neither a line break nor the end of a run.
            afterCr = false;
            ++m.characters;
            ++line;
            ++run;
        } else if (afterCr && c == u'\n') {
            afterCr = false; // the second half of a CR LF
        } else if (isLineBreak(c)) {
            afterCr = c == u'\r';
            ++m.lineBreaks;
            ++m.characters;
            endLine();
            endRun();
            line = run = 0;
        } else {
            afterCr = false;
            ++m.characters;
            ++line;
            if (endsRun(c)) {
                endRun();
                run = 0;
            } else {
                ++run;
            }
        }
        if (i == braces.close)
            grow();
    });
    endLine();
    endRun();
    const std::size_t end = text.size();
    if (braces.open == end)
        grow();
    if (braces.bothAtEnd) {
        run = 0;
        grow();
        grow();
    }
    return m;
}

// Where the frame's braces go in a whole text.
template <typename Char> Braces bracesOf(std::basic_string_view<Char> text)
{
    const Frame frame = frameOf(text);
    Braces b;
    if (frame.keptFrom == frame.keptTo) {
        b.bothAtEnd = true;
        return b;
    }
    if (frame.addsOpen)
        b.open = frame.keptFrom;
    if (frame.addsClose)
        b.close = frame.keptTo - 1;
    return b;
}

TextMeasure withFrameAndSave(TextMeasure m, bool addsOpen, bool addsClose)
{
    m.characters += std::size_t(addsOpen) + std::size_t(addsClose) + 1;
    m.lineBreaks += 1;
    return m;
}

template <typename Char> TextMeasure outgoing(std::basic_string_view<Char> text)
{
    const Braces braces = bracesOf(text);
    return withFrameAndSave(measure(Pieces<Char>{{text, {}, {}}}, braces),
                            braces.bothAtEnd || braces.open != none,
                            braces.bothAtEnd || braces.close != none);
}

// Whether the text is within the limits by a bound taken a block of units at
// a time, without branches, so that the loops vectorise. A line (or run)
// holds the units of the blocks in a row that hold no end of it, and fewer
// than a block from each block beside them; a brace of the frame makes one
// more at an end of it, where that block holds the break or space before the
// line (or run), or at the text's end, beside no block at all. Far cheaper
// than measure(), and true of nearly every text that is taken; a text it
// cannot vouch for is measured.
template <typename Char> bool clearlyWithinLimits(std::basic_string_view<Char> text) noexcept
{
    constexpr std::size_t block = 64;
    constexpr std::size_t blocksAround = 2 * block;
    static_assert(blocksAround < TextLimits::maxUnbrokenRun);
    const std::size_t n = text.size();
    // Two braces and the CR LF that Save adds: three characters at most.
    if (n + 3 > TextLimits::maxCharacters)
        return false;
    // Bytes read as their code points, 0 to 255; units as they are.
    using Unit = std::conditional_t<std::is_same_v<Char, char>, unsigned char, Char>;
    const Unit* p = reinterpret_cast<const Unit*>(text.data());
    std::size_t breakUnits = 0;
    std::size_t pairs = 0;
    std::size_t sinceLineEnd = 0;
    std::size_t sinceRunEnd = 0;
    std::size_t longestLine = 0;
    std::size_t longestRun = 0;
    for (std::size_t i = 0; i < n; i += block) {
        const Unit* q = p + i;
        const std::size_t m = std::min(block, n - i);
        std::uint16_t runEnds = 0; // a block's counts fit 16 bits
        for (std::size_t j = 0; j < m; ++j)
            runEnds = std::uint16_t(runEnds + separatesWords(q[j]));
        const scan::BreakCount breaks = scan::countBreaks(q, m, i + m < n);
        runEnds = std::uint16_t(runEnds + breaks.units);
        breakUnits += breaks.units;
        pairs += breaks.pairs;
        sinceLineEnd = breaks.units != 0 ? 0 : sinceLineEnd + m;
        sinceRunEnd = runEnds != 0 ? 0 : sinceRunEnd + m;
        longestLine = std::max(longestLine, sinceLineEnd);
        longestRun = std::max(longestRun, sinceRunEnd);
    }
    // The CR LF that Save adds is one more line break.
    return breakUnits - pairs + 1 <= TextLimits::maxLineBreaks
           && longestLine + blocksAround <= TextLimits::maxLineLength
           && longestRun + blocksAround <= TextLimits::maxUnbrokenRun;
}

template <typename Char> bool admitsText(std::basic_string_view<Char> text)
{
    // Every character is at least one unit: a longer text cannot fit.
    if (text.size() > 2 * TextLimits::maxCharacters)
        return false;
    return clearlyWithinLimits(text) || withinLimits(outgoing(text));
}

} // namespace

bool withinLimits(const TextMeasure& m) noexcept
{
    return m.characters <= TextLimits::maxCharacters && m.lineBreaks <= TextLimits::maxLineBreaks
           && m.longestLine <= TextLimits::maxLineLength
           && m.longestRun <= TextLimits::maxUnbrokenRun;
}

TextMeasure outgoingMeasure(std::u16string_view text) noexcept { return outgoing(text); }
TextMeasure outgoingMeasure(std::string_view bytes) noexcept { return outgoing(bytes); }

bool admits(std::u16string_view text) noexcept { return admitsText(text); }
bool admits(std::string_view bytes) noexcept { return admitsText(bytes); }

bool replacementFits(std::u16string_view text, std::size_t lineBreaks, std::size_t from,
                     std::size_t to, std::u16string_view inserted) noexcept
{
    from = std::min(from, text.size());
    to = std::clamp(to, from, text.size());
    // The lines around the replacement, from the break before it to the
    // break after it; everything else stays as it was, and was within the
    // limits.
    std::size_t lineStart = from;
    while (lineStart > 0 && !isLineBreak(text[lineStart - 1]))
        --lineStart;
    std::size_t lineEnd = to;
    while (lineEnd < text.size() && !isLineBreak(text[lineEnd]))
        ++lineEnd;
    const TextUnits units{[](const void* whole, std::size_t i) noexcept {
                              return (*static_cast<const std::u16string_view*>(whole))[i];
                          },
                          &text};
    return replacementFitsAround(text.substr(lineStart, lineEnd - lineStart), lineStart,
                                 text.size(), units, lineBreaks, from, to, inserted);
}

bool replacementFitsAround(std::u16string_view lines, std::size_t linesStart, std::size_t size,
                           TextUnits units, std::size_t lineBreaks, std::size_t from,
                           std::size_t to, std::u16string_view inserted) noexcept
{
    if (inserted.size() > 2 * TextLimits::maxCharacters)
        return false;
    if (from < linesStart || to < from || to > linesStart + lines.size()
        || linesStart + lines.size() > size)
        return false; // not the lines around the replacement
    const std::size_t characters = size - std::min(size, lineBreaks);
    const std::size_t lineStart = linesStart;
    const std::size_t lineEnd = linesStart + lines.size();
    const auto linesPart = [&](std::size_t start, std::size_t end) {
        return lines.substr(start - linesStart, end - start);
    };
    const Pieces<char16_t> before{{lines, {}, {}}};
    const Pieces<char16_t> after{{linesPart(lineStart, from), inserted, linesPart(to, lineEnd)}};
    const TextMeasure removed = measure(before, {});
    if (characters < removed.characters || lineBreaks < removed.lineBreaks)
        return false; // lineBreaks does not belong to this text

    // The braces of the new text, found from its ends; a brace that falls
    // outside the measured lines changes no line that is measured.
    const std::size_t resultSize = size - (to - from) + inserted.size();
    const auto unitAt = [&](std::size_t i) {
        if (i < from)
            return units.unitAt(units.text, i);
        i -= from;
        return i < inserted.size() ? inserted[i]
                                   : units.unitAt(units.text, to + i - inserted.size());
    };
    const Frame frame = frameOf(resultSize, unitAt);
    Braces braces;
    const bool addsOpen = frame.addsOpen;
    const bool addsClose = frame.addsClose;
    const std::size_t measuredEnd = lineStart + after.size();
    if (frame.keptFrom == frame.keptTo) {
        // Spaces alone make one line, all of it measured.
        braces.bothAtEnd = true;
    } else {
        const std::size_t firstSolid = frame.keptFrom;
        const std::size_t lastSolid = frame.keptTo - 1;
        // Positions relative to the measured lines, which start at lineStart.
        if (addsOpen && firstSolid >= lineStart && firstSolid <= measuredEnd)
            braces.open = firstSolid - lineStart;
        if (addsClose && lastSolid + 1 == lineStart)
            braces.closeAtStart = true;
        else if (addsClose && lastSolid >= lineStart && lastSolid < measuredEnd)
            braces.close = lastSolid - lineStart;
    }
    const TextMeasure added = measure(after, braces);

    TextMeasure m;
    m.characters = characters - removed.characters + added.characters;
    m.lineBreaks = lineBreaks - removed.lineBreaks + added.lineBreaks;
    m.longestLine = added.longestLine;
    m.longestRun = added.longestRun;
    return withinLimits(withFrameAndSave(m, addsOpen, addsClose));
}

} // namespace cipher
