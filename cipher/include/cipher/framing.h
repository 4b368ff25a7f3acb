// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cipher {

inline constexpr char16_t openBrace = u'{';
inline constexpr char16_t closeBrace = u'}';

// The steps that addsides and cutsides are made of. The main window applies
// the same steps to its message area one write at a time.

// Removes the spaces (U+0020 only) at both ends; tabs and line breaks stay.
std::u16string_view trimSpaces(std::u16string_view text) noexcept;

// Whether the text is empty or does not begin with "{".
bool lacksOpenBrace(std::u16string_view text) noexcept;
// "{" in front of the text unless it begins with one.
std::u16string withOpenBrace(std::u16string_view text);

// Whether the text is empty or does not end with "}".
bool lacksCloseBrace(std::u16string_view text) noexcept;
// "}" behind the text unless it ends with one.
std::u16string withCloseBrace(std::u16string_view text);

// The same two written straight into `out`, which has room for one unit
// more than the text, so that a caller holding its own kind of string makes
// the framed text in one copy. Both return the length written.
std::size_t writeWithOpenBrace(std::u16string_view text, char16_t* out) noexcept;
std::size_t writeWithCloseBrace(std::u16string_view text, char16_t* out) noexcept;

// The text without its first unit, and without its last; the empty text
// stays empty. Both braces are single units, so on a framed message these
// drop one character per end.
std::u16string_view withoutFirst(std::u16string_view text) noexcept;
std::u16string_view withoutLast(std::u16string_view text) noexcept;

// Where addsides puts the frame on a text: it keeps the units [keptFrom,
// keptTo), the text without the spaces at its ends (trimSpaces), and puts "{"
// before them when they lack one (lacksOpenBrace) and "}" after them when they
// lack one (lacksCloseBrace). A text of spaces alone keeps nothing and becomes
// "{}".
struct Frame
{
    std::size_t keptFrom = 0;
    std::size_t keptTo = 0;
    bool addsOpen = true;
    bool addsClose = true;
};
Frame frameOf(std::u16string_view text) noexcept;
Frame frameOf(std::string_view bytes) noexcept; // one byte per character, as in a file

// The same for a text of `size` units read one at a time, `unitAt(i)`, so
// that a text of several pieces is framed without being made.
template <typename UnitAt> Frame frameOf(std::size_t size, UnitAt&& unitAt) noexcept
{
    std::size_t from = 0;
    while (from < size && unitAt(from) == u' ')
        ++from;
    if (from == size)
        return {};
    std::size_t to = size;
    while (unitAt(to - 1) == u' ')
        --to;
    const char16_t first = unitAt(from);
    const char16_t last = unitAt(to - 1);
    return {from, to, lacksOpenBrace({&first, 1}), lacksCloseBrace({&last, 1})};
}

// Trims, then puts "{" in front unless the text begins with one and "}"
// behind unless it ends with one. The result is at least two characters.
std::u16string addsides(std::u16string_view text);

// The inner text of a framed message: drops the first unit, then the last.
// Only defined on results of addsides (two characters or more).
std::u16string cutsides(std::u16string_view framed);

} // namespace cipher
