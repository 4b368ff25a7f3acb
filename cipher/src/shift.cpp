// SPDX-License-Identifier: MIT
#include "cipher/shift.h"

#include "cipher/framing.h"
#include "cipher/uppercase.h"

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
    std::u16string out(text);
    shiftLettersInPlace(out, key, forward);
    return out;
}

void shiftLettersInPlace(std::span<char16_t> out, std::u16string_view key, bool forward)
{
    const std::vector<unsigned char> shifts = keyShifts(key);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t c = out[i];
        if (c >= u'A' && c <= u'Z') {
            const int d = shifts[pos];
            const int from = c - u'A';
            out[i] =
                static_cast<char16_t>(u'A' + (forward ? (from + d) % 26 : (from - d + 26) % 26));
        } else if (isHighSurrogate(c) && i + 1 < out.size() && isLowSurrogate(out[i + 1])) {
            ++i;
        }
        if (++pos == shifts.size())
            pos = 0;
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
