// SPDX-License-Identifier: MIT
#include "cipher/shift.h"

#include "cipher/framing.h"
#include "cipher/uppercase.h"

#include <algorithm>
#include <vector>

namespace cipher {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in UTF-16 units of the character starting at text[i].
std::size_t charLength(std::u16string_view text, std::size_t i)
{
    return (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ? 2 : 1;
}

// One shift per key character, so the pass need not walk the key's
// surrogates again for every message character.
std::vector<unsigned char> keyShifts(std::u16string_view key)
{
    std::vector<unsigned char> shifts;
    shifts.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); i += charLength(key, i)) {
        const char16_t c = key[i];
        shifts.push_back((c >= u'0' && c <= u'9') ? static_cast<unsigned char>(c - u'0') : 0);
    }
    if (shifts.empty())
        shifts.push_back(0);
    return shifts;
}

// Trim, upper-case, frame, unframe, shift, frame again: the steps that the
// main window's Scramble and Unscramble write one by one.
std::u16string encipher(std::u16string_view message, std::u16string_view key, bool forward)
{
    const std::u16string framed = addsides(upperCased(trimSpaces(message)));
    return addsides(shiftLetters(cutsides(framed), key, forward));
}

} // namespace

std::u16string shiftLetters(std::u16string_view text, std::u16string_view key, bool forward)
{
    std::u16string out(text.size(), u'\0');
    shiftLettersInto(text, out, key, forward);
    return out;
}

void shiftLettersInto(std::u16string_view text, std::span<char16_t> out, std::u16string_view key,
                      bool forward)
{
    const std::vector<unsigned char> shifts = keyShifts(key);
    const std::size_t period = shifts.size();
    // A run of units without a surrogate pair uses one key position a unit,
    // so it is shifted a block at a time against the key's moves laid out
    // from the block's first position on. Each key position is the forward
    // move that does its work (back by d is forward by 26 - d), so that one
    // subtraction wraps every letter.
    constexpr std::size_t block = 256;
    std::vector<char16_t> moves(period + block);
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const int d = shifts[k % period];
        moves[k] = static_cast<char16_t>(forward ? d : (26 - d) % 26);
    }
    const char16_t* in = text.data();
    char16_t* to = out.data();
    const std::size_t n = text.size();
    std::size_t pos = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t m = std::min(block, n - i);
        unsigned highHalves = 0;
        for (std::size_t j = 0; j < m; ++j)
            highHalves |= unsigned((in[i + j] & 0xFC00) == 0xD800);
        if (highHalves == 0) {
            const char16_t* move = moves.data() + pos;
            for (std::size_t j = 0; j < m; ++j) {
                const char16_t c = in[i + j];
                const auto letter = static_cast<char16_t>(c - u'A');
                auto shifted = static_cast<char16_t>(letter + move[j]);
                shifted = shifted >= 26 ? static_cast<char16_t>(shifted - 26) : shifted;
                to[i + j] = letter < 26 ? static_cast<char16_t>(u'A' + shifted) : c;
            }
            i += m;
            pos = (pos + m) % period;
            continue;
        }
        // A surrogate pair is one character: one key position for two units.
        for (const std::size_t end = i + m; i < end; ++i) {
            const char16_t c = in[i];
            const auto letter = static_cast<char16_t>(c - u'A');
            if (letter < 26) {
                auto shifted = static_cast<char16_t>(letter + moves[pos]);
                shifted = shifted >= 26 ? static_cast<char16_t>(shifted - 26) : shifted;
                to[i] = static_cast<char16_t>(u'A' + shifted);
            } else {
                to[i] = c;
                if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(in[i + 1])) {
                    ++i;
                    to[i] = in[i];
                }
            }
            if (++pos == period)
                pos = 0;
        }
    }
}

std::u16string scramble(std::u16string_view message, std::u16string_view key)
{
    return encipher(message, key, true);
}

std::u16string unscramble(std::u16string_view message, std::u16string_view key)
{
    return encipher(message, key, false);
}

} // namespace cipher
