// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cipher {

// Text files hold one byte per character in Windows-1252. The five bytes the
// code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the
// control characters of the same value, so every byte survives a decode and
// an encode unchanged.

char16_t decodeByte(unsigned char byte) noexcept;

// The byte for a character, or nullopt when the code page has none for it.
std::optional<unsigned char> encodeChar(char16_t c) noexcept;

std::u16string decodeCodePage(std::string_view bytes);

// Decodes into out, which has room for bytes.size() units.
void decodeCodePage(std::string_view bytes, char16_t* out) noexcept;

// One byte per character; a line break of cipher/linebreak.h that has no
// byte (U+2028, U+2029, U+FDD0, U+FDD1) is written as CR LF. nullopt when
// any other character has no byte in the code page: such a text cannot be
// written without loss.
std::optional<std::string> encodeCodePage(std::u16string_view text);

} // namespace cipher
