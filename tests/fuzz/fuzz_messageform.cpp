// SPDX-License-Identifier: MIT
// Fuzz target for the message form: the classifying pass, the converting
// pass and the upper-casing, against plain loops written
// here one unit at a time from the rule (capitals, every line break as CR LF).
//
// Input: each byte below 0x80 is that character; 0x80 to 0xBF pick one of
// the units the rule turns on (line breaks, letters with capitals in the
// code page, letters outside it, surrogates); from 0xC0 on, the byte's low
// bits and the next byte make any unit at all.
#include "PlainRules.h"
#include "cipher/messageform.h"
#include "cipher/uppercase.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Text = std::u16string;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr std::array<char16_t, 64> picked = {
    u'\r',  u'\n',  0x2028, 0x2029, 0xFDD0, 0xFDD1, u'a',   u'z',   u'A',   u'Z',   u'{',
    u'}',   u' ',   u'`',   u'{',   u'@',   0x00DF, 0x00B5, 0x00E0, 0x00F6, 0x00F7, 0x00F8,
    0x00FE, 0x00FF, 0x00C0, 0x00DE, 0x0153, 0x0161, 0x017E, 0x0152, 0x0160, 0x017D, 0x0178,
    0x0103, 0x0416, 0x0436, 0x03C9, 0x01C6, 0xD83D, 0xDE00, 0xD800, 0xDFFF, 0xFFFF, 0xFEFF,
    0x001E, 0x0085, 0x000B, 0x000C, 0x2027, 0x202A, 0xFDCF, 0xFDD2, 0x00DF, 0x00F7, 0x00FF,
    0x0154, 0x0162, 0x017F, 0x0160, u'\r',  u'\n',  u'\r',  u'\n',  0x2029};

Text textOf(const std::uint8_t* data, std::size_t size)
{
    Text text;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0x80)
            text += char16_t(b);
        else if (b < 0xC0)
            text += picked[b - 0x80];
        else if (i + 1 < size)
            text += char16_t(((b & 0x3F) << 10) ^ (data[++i] * 0x101));
    }
    return text;
}

// The text with every line break (a CR LF counting once) written as
// `lineBreak`, upper-cased or not.
Text plainForm(const Text& t, const Text& lineBreak, bool upperCase)
{
    Text out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (plainIsLineBreak(c)) {
            out += lineBreak;
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
        } else {
            out += upperCase ? plainUpper(c) : c;
        }
    }
    return out;
}

std::size_t plainLineBreaks(const Text& t)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (plainIsLineBreak(t[i]) && !(t[i] == u'\n' && i > 0 && t[i - 1] == u'\r'))
            ++n;
    return n;
}

// Writes through a buffer with `room` units and a guard behind them, and
// checks that the writer wrote `length` units and nothing behind its room.
template <typename Write> Text written(std::size_t room, std::size_t length, Write write)
{
    Text out(room + 64, u'\xFFFF');
    check(write(out.data()) == length);
    check(out.find_first_not_of(u'\xFFFF', room) == Text::npos);
    out.resize(length);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text text = textOf(data, size);
    const Text message = plainForm(text, u"\r\n", true);
    Text upper;
    for (const char16_t c : text)
        upper += plainUpper(c);

    const cipher::TextShape shape = cipher::shapeOf(text);
    check(shape.hasLower == (upper != text));
    check(shape.onlyCrLfBreaks == (plainForm(text, u"\r\n", false) == text));
    check(shape.lineBreaks == plainLineBreaks(text));
    check(shape.messageLength == message.size());
    check(shape.inMessageForm() == (message == text));

    check(written(shape.messageLength, shape.messageLength,
                  [&](char16_t* out) { return cipher::writeMessageForm(text, out); })
          == message);

    Text inPlace = text;
    check(cipher::upperCase(inPlace) == shape.hasLower);
    check(inPlace == upper);
    check(cipher::hasLower(text) == shape.hasLower);
    return 0;
}
