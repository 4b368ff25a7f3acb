// SPDX-License-Identifier: MIT
#pragma once
// The program's text rules written out plainly, one case at a time, for the
// fuzz targets to hold the real code against.

// A line break, or the first unit of one: CR, LF, U+2028, U+2029, U+FDD0,
// U+FDD1.
inline bool plainIsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// The capital of a letter by Windows-1252's case rules; anything else as it is.
inline char16_t plainUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return char16_t(c - 32);
    if (c == 0xFF)
        return 0x178;
    if (c == 0x153)
        return 0x152;
    if (c == 0x161)
        return 0x160;
    if (c == 0x17E)
        return 0x17D;
    return c;
}
