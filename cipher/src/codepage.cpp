// SPDX-License-Identifier: MIT
#include "cipher/codepage.h"

#include "cipher/linebreak.h"
#include "cipher/messageform.h"

#include <array>

namespace cipher {
namespace {

// Bytes 0x80 to 0x9F; all other bytes are the character of the same value.
constexpr std::array<char16_t, 32> upperControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

// The range test also bounds the table index: byte 0x80 reads entry 0 and gives U+20AC, byte 0x9F
// reads entry 31.
char16_t decodeByte(unsigned char byte) noexcept
{
    if (byte >= 0x80 && byte < 0xA0)
        return upperControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> encodeChar(char16_t c) noexcept
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    // Searches the table backwards from character to byte. Its entries are all different, so at
    // most one index matches: U+20AC at index 0 gives 0x80. U+0080 is not in the table and so has
    // no byte.
    for (std::size_t i = 0; i < upperControls.size(); ++i) {
        if (upperControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

void decodeCodePage(std::string_view bytes, char16_t* out) noexcept
{
    for (const char byte : bytes)
        *out++ = decodeByte(static_cast<unsigned char>(byte));
}

std::u16string decodeCodePage(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    decodeCodePage(bytes, text.data());
    return text;
}

std::optional<std::string> encodeCodePage(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t c : text) {
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        const std::optional<unsigned char> byte = encodeChar(c);
        if (!byte && isLineBreak(c)) {
            // A line break the code page has no byte for is written as the
            // message form writes every line break. CR and LF have bytes of
            // their own, and keep them, so that every file reads back as it
            // was.
            for (const char16_t unit : messageLineBreak)
                bytes.push_back(static_cast<char>(unit));
            continue;
        }
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

} // namespace cipher
