// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cipher {

// The letter pass alone: every capital A-Z of the text moves forward (or
// back) by the digit of the key at its position; every character, letter or
// not, uses up one key position, a surrogate pair counting as one character.
// A key character that is not "0"-"9" is a shift of 0.
std::u16string shiftLetters(std::u16string_view text, std::u16string_view key, bool forward);
// The same, written into `out` (out.size() == text.size()), for a caller
// holding its own kind of string; `out` may be the text itself.
void shiftLettersInto(std::u16string_view text, std::span<char16_t> out, std::u16string_view key,
                      bool forward);

// Trim, upper-case, frame, unframe, shift, frame again.
std::u16string scramble(std::u16string_view message, std::u16string_view key);
std::u16string unscramble(std::u16string_view message, std::u16string_view key);

} // namespace cipher
