// SPDX-License-Identifier: MIT
#include "cipher/textlimits.h"

#include <algorithm>

namespace cipher {
namespace {

bool isBreakUnit(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2029; }
bool endsRun(char16_t c) { return c == u' ' || c == u'\t' || isBreakUnit(c); }

template <typename Char> TextMeasure measure(std::basic_string_view<Char> text) noexcept
{
    TextMeasure m;
    std::size_t line = 0;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = char16_t(static_cast<std::make_unsigned_t<Char>>(text[i]));
        if (isBreakUnit(c)) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == Char('\n'))
                ++i;
            ++m.lineBreaks;
            ++m.characters;
            line = run = 0;
            continue;
        }
        ++m.characters;
        m.longestLine = std::max(m.longestLine, ++line);
        run = c == u' ' || c == u'\t' ? 0 : run + 1;
        m.longestRun = std::max(m.longestRun, run);
    }
    return m;
}

// Room for the braces that framing adds, and for the CR LF that Save adds.
TextMeasure withSaveReserve(TextMeasure m)
{
    m.characters += 3;
    m.lineBreaks += 1;
    m.longestLine += 2;
    m.longestRun += 2;
    return m;
}

} // namespace

TextMeasure measureText(std::u16string_view text) noexcept { return measure(text); }
TextMeasure measureText(std::string_view bytes) noexcept { return measure(bytes); }

bool withinLimits(const TextMeasure& m) noexcept
{
    return m.characters <= TextLimits::maxCharacters && m.lineBreaks <= TextLimits::maxLineBreaks
           && m.longestLine <= TextLimits::maxLineLength
           && m.longestRun <= TextLimits::maxUnbrokenRun;
}

bool fileFits(std::string_view bytes) noexcept
{
    // Every character is at least one byte: a longer file cannot fit.
    if (bytes.size() > 2 * TextLimits::maxCharacters)
        return false;
    return withinLimits(measureText(bytes));
}

bool messageFits(std::u16string_view text) noexcept
{
    if (text.size() > 2 * TextLimits::maxCharacters)
        return false;
    return withinLimits(withSaveReserve(measureText(text)));
}

bool isLineBreakUnit(char16_t c) noexcept { return isBreakUnit(c); }

bool replacementFits(std::u16string_view text, std::size_t lineBreaks, std::size_t from,
                     std::size_t to, std::u16string_view inserted) noexcept
{
    from = std::min(from, text.size());
    to = std::clamp(to, from, text.size());
    // The lines around the replacement, from the break before it to the
    // break after it; everything else stays as it was.
    std::size_t lineStart = from;
    while (lineStart > 0 && !isBreakUnit(text[lineStart - 1]))
        --lineStart;
    std::size_t lineEnd = to;
    while (lineEnd < text.size() && !isBreakUnit(text[lineEnd]))
        ++lineEnd;
    return replacementFitsAround(text.substr(lineStart, lineEnd - lineStart), lineStart,
                                 text.size(), lineBreaks, from, to, inserted);
}

bool replacementFitsAround(std::u16string_view lines, std::size_t linesStart, std::size_t size,
                           std::size_t lineBreaks, std::size_t from, std::size_t to,
                           std::u16string_view inserted) noexcept
{
    if (inserted.size() > 2 * TextLimits::maxCharacters)
        return false;
    if (from < linesStart || to < from || to > linesStart + lines.size()
        || linesStart + lines.size() > size)
        return false; // not the lines around the replacement
    // Positions within `lines` from here on.
    from -= linesStart;
    to -= linesStart;
    const std::u16string_view text = lines;
    const std::size_t lineStart = 0;
    const std::size_t lineEnd = lines.size();
    const TextMeasure removed = measureText(text.substr(lineStart, lineEnd - lineStart));
    const TextMeasure before = measureText(text.substr(lineStart, from - lineStart));
    const TextMeasure middle = measureText(inserted);
    const TextMeasure after = measureText(text.substr(to, lineEnd - to));
    const std::size_t characters = size - lineBreaks; // each CR LF counts once
    if (characters < removed.characters)
        return false; // lineBreaks does not belong to this text
    // Glue the three parts by measuring across the seams: a line or a run
    // crossing a seam is the sum of its pieces.
    const auto tailLine = [](std::u16string_view s) {
        std::size_t n = 0;
        while (n < s.size() && !isBreakUnit(s[s.size() - 1 - n]))
            ++n;
        return n;
    };
    const auto headLine = [](std::u16string_view s) {
        std::size_t n = 0;
        while (n < s.size() && !isBreakUnit(s[n]))
            ++n;
        return n;
    };
    const auto tailRun = [](std::u16string_view s) {
        std::size_t n = 0;
        while (n < s.size() && !endsRun(s[s.size() - 1 - n]))
            ++n;
        return n;
    };
    const auto headRun = [](std::u16string_view s) {
        std::size_t n = 0;
        while (n < s.size() && !endsRun(s[n]))
            ++n;
        return n;
    };
    const std::u16string_view head = text.substr(lineStart, from - lineStart);
    const std::u16string_view tail = text.substr(to, lineEnd - to);
    const bool insertedBreaks = middle.lineBreaks > 0;
    const bool insertedRunEnds = headRun(inserted) < inserted.size();

    TextMeasure m;
    m.characters = characters - removed.characters
                   + (before.characters + middle.characters + after.characters);
    m.lineBreaks = lineBreaks - removed.lineBreaks + middle.lineBreaks;
    m.longestLine = std::max({before.longestLine, middle.longestLine, after.longestLine});
    m.longestRun = std::max({before.longestRun, middle.longestRun, after.longestRun});
    if (insertedBreaks) {
        m.longestLine = std::max(
            {m.longestLine, head.size() + headLine(inserted), tailLine(inserted) + tail.size()});
    } else {
        m.longestLine = std::max(m.longestLine, head.size() + inserted.size() + tail.size());
    }
    if (insertedRunEnds) {
        m.longestRun = std::max(
            {m.longestRun, tailRun(head) + headRun(inserted), tailRun(inserted) + headRun(tail)});
    } else {
        m.longestRun = std::max(m.longestRun, tailRun(head) + inserted.size() + headRun(tail));
    }
    return withinLimits(withSaveReserve(m));
}

} // namespace cipher
