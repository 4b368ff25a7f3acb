// SPDX-License-Identifier: MIT
#include "cipher/messageform.h"

#include "cipher/linebreak.h"
#include "textscan.h"

#include <algorithm>
#include <cstdint>

namespace cipher {
namespace {

// The units of line breaks and the CR LF pairs among them, a piece at a time
// in loops without branches. A text is in message form when every break unit
// belongs to a pair, and each other break unit grows by one.
TextShape shapeWith(std::u16string_view text) noexcept
{
    TextShape shape;
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t breakUnits = 0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < n; i += scan::chunk) {
        const char16_t* q = p + i;
        const std::size_t m = std::min(scan::chunk, n - i);
        const scan::BreakCount breaks = scan::countBreaks(q, m, i + m < n);
        breakUnits += breaks.units;
        pairs += breaks.pairs;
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

// The position of the first unit of q[0, m) for which `special` holds, or m.
// A whole block is looked at in 16-bit lanes of a fixed count, so that the
// search vectorises.
template <typename Special>
std::size_t firstOf(const char16_t* q, std::size_t m, Special special) noexcept
{
    if (m < block)
        return std::size_t(std::find_if(q, q + m, special) - q);
    short stop = short(block);
    for (short j = 0; j < short(block); ++j)
        stop = std::min(stop, special(q[j]) ? j : short(block));
    return std::size_t(stop);
}

// Writes upperBelowE0() of q[0, m) to o; says whether `special` held for any
// of them. Through a buffer of its own, which aliases nothing, so that the
// loop vectorises without checks.
template <typename Special>
unsigned copied(const char16_t* q, char16_t* o, std::size_t m, Special special) noexcept
{
    char16_t units[block];
    unsigned any = 0;
    for (std::size_t j = 0; j < m; ++j) {
        units[j] = upperBelowE0(q[j]);
        any |= unsigned(special(q[j]));
    }
    std::copy(units, units + m, o);
    return any;
}

template <std::size_t m, typename Special>
unsigned copied(const char16_t* q, char16_t* o, Special special) noexcept
{
    return copied(q, o, m, special);
}

// The copy stops at CR, LF and every unit from U+00E0 on, and so at every
// line break.
constexpr bool copyStopsAtEveryLineBreak()
{
    for (unsigned c = 0; c <= 0xFFFF; ++c)
        if (isLineBreak(char16_t(c)) && !(c == u'\r' || c == u'\n' || c >= 0xE0))
            return false;
    return true;
}
static_assert(copyStopsAtEveryLineBreak());

// One pass that upper-cases every unit and writes every line break (a CR LF
// counting as one) as CR LF.
std::size_t convert(std::u16string_view text, char16_t* out) noexcept
{
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    char16_t* o = out;
    std::size_t i = 0;
    while (i < n) {
        const char16_t* q = p + i;
        const std::size_t m = std::min(block, n - i);
        // Every line break is a CR, a LF or a unit from U+00E0 on.
        const auto special = [](char16_t c) { return (c >= 0xE0) | (c == u'\r') | (c == u'\n'); };
        // The whole block is written ahead as if no unit in it were special,
        // and from the first special unit on written again. The room of `out`
        // allows it: the message form is never shorter than what it is made
        // from.
        const unsigned any = m == block ? copied<block>(q, o, special) : copied(q, o, m, special);
        if (any == 0) {
            o += m;
            i += m;
            continue;
        }
        const std::size_t stop = firstOf(q, m, special);
        o += stop;
        i += stop;
        // Units from U+00E0 on come in runs (other scripts, surrogates): the
        // rest of this block goes one unit at a time, line breaks included.
        // A line break alone is written and the copying goes on after it.
        const std::size_t end = isLineBreak(p[i]) ? i + 1 : (q - p) + m;
        while (i < end) {
            const char16_t c = p[i];
            if (!isLineBreak(c)) {
                *o++ = upper(c);
                ++i;
                continue;
            }
            i += c == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? 2 : 1;
            *o++ = messageLineBreak[0];
            *o++ = messageLineBreak[1];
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

TextShape shapeOf(std::u16string_view text) noexcept { return shapeWith(text); }

std::size_t writeMessageForm(std::u16string_view text, char16_t* out) noexcept
{
    return convert(text, out);
}

std::u16string toMessageForm(std::u16string_view text)
{
    return written(shapeOf(text).messageLength,
                   [&](char16_t* out) { return writeMessageForm(text, out); });
}

} // namespace cipher
