// SPDX-License-Identifier: MIT
#include "cipher/messageform.h"

#include "textscan.h"

#include <algorithm>

namespace cipher {
namespace {

// The units of line breaks and the CR LF pairs among them, a piece at a time
// in loops without branches. A text is in message form when every break unit
// belongs to a pair, and each other break unit grows by one.
TextShape shapeWith(std::u16string_view text, char16_t extraBreak) noexcept
{
    TextShape shape;
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t breakUnits = 0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < n; i += scan::chunk) {
        const char16_t* q = p + i;
        const std::size_t m = std::min(scan::chunk, n - i);
        unsigned units = 0;
        unsigned crLf = 0;
        for (std::size_t j = 0; j < m; ++j)
            units += unsigned(scan::isBreak(q[j], extraBreak));
        for (std::size_t j = 0; j + 1 < m; ++j)
            crLf += unsigned(q[j] == u'\r') & unsigned(q[j + 1] == u'\n');
        if (i + m < n)
            crLf += unsigned(q[m - 1] == u'\r') & unsigned(q[m] == u'\n');
        breakUnits += units;
        pairs += crLf;
        if (!shape.hasLower)
            shape.hasLower = scan::hasLower(q, m);
    }
    shape.onlyCrLfBreaks = breakUnits == 2 * pairs;
    shape.lineBreaks = breakUnits - pairs;
    shape.messageLength = n + breakUnits - 2 * pairs;
    return shape;
}

// Units are copied this many at a time up to the first that needs more than
// upperBelowE0().
constexpr std::size_t block = 32;

// One pass that upper-cases every unit and writes every line break (a CR LF
// counting as one, `extraBreak` counting too) as CR LF, or as `separator`
// when `toBlocks`.
template <bool toBlocks>
std::size_t convert(std::u16string_view text, char16_t extraBreak, char16_t separator,
                    char16_t* out) noexcept
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    char16_t* o = out;
    std::size_t i = 0;
    while (i < n) {
        const char16_t* q = p + i;
        const std::size_t m = std::min(block, n - i);
        const auto special = [extraBreak](char16_t c) {
            return scan::isBreak(c, extraBreak) | (c >= 0xE0);
        };
        unsigned any = 0;
        for (std::size_t j = 0; j < m; ++j)
            any |= unsigned(special(q[j]));
        const std::size_t stop = any == 0 ? m : std::size_t(std::find_if(q, q + m, special) - q);
        for (std::size_t j = 0; j < stop; ++j)
            o[j] = upperBelowE0(q[j]);
        o += stop;
        i += stop;
        if (stop == m)
            continue;
        // Units from U+00E0 on come in runs (other scripts, surrogates): the
        // rest of this block goes one unit at a time, line breaks included.
        // A line break alone is written and the copying goes on after it.
        const std::size_t end = scan::isBreak(p[i], extraBreak) ? i + 1 : (q - p) + m;
        while (i < end) {
            const char16_t c = p[i];
            if (!scan::isBreak(c, extraBreak)) {
                *o++ = upper(c);
                ++i;
                continue;
            }
            i += c == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? 2 : 1;
            if constexpr (toBlocks) {
                *o++ = separator;
            } else {
                *o++ = messageLineBreak[0];
                *o++ = messageLineBreak[1];
            }
        }
    }
    return std::size_t(o - out);
}

template <typename Write> std::u16string written(std::size_t length, Write write)
{
    std::u16string out(length, u'\0');
    out.resize(write(out.data()));
    return out;
}

} // namespace

TextShape shapeOf(std::u16string_view text) noexcept { return shapeWith(text, u'\r'); }

TextShape shapeOfBlocks(std::u16string_view blocks, char16_t separator) noexcept
{
    return shapeWith(blocks, separator);
}

std::size_t writeMessageForm(std::u16string_view text, char16_t* out) noexcept
{
    return convert<false>(text, u'\r', u'\r', out);
}

std::u16string toMessageForm(std::u16string_view text)
{
    return written(shapeOf(text).messageLength,
                   [&](char16_t* out) { return writeMessageForm(text, out); });
}

std::size_t writeBlockForm(std::u16string_view text, char16_t separator, char16_t* out) noexcept
{
    return convert<true>(text, u'\r', separator, out);
}

std::u16string toBlockForm(std::u16string_view text, char16_t separator)
{
    return written(shapeOf(text).blockFormLength(),
                   [&](char16_t* out) { return writeBlockForm(text, separator, out); });
}

std::size_t writeFromBlockForm(std::u16string_view blocks, char16_t separator,
                               char16_t* out) noexcept
{
    return convert<false>(blocks, separator, separator, out);
}

std::u16string fromBlockForm(std::u16string_view blocks, char16_t separator)
{
    return written(shapeOfBlocks(blocks, separator).messageLength,
                   [&](char16_t* out) { return writeFromBlockForm(blocks, separator, out); });
}

} // namespace cipher
