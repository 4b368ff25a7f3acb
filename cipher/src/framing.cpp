// SPDX-License-Identifier: MIT
#include "cipher/framing.h"

#include <algorithm>

namespace cipher {

// Finds where the brace frame goes on a text and builds the framed or unframed text from that.
// Both frameOf overloads pass a reader of single units to the header's template, and trimSpaces
// and addsides cut the text by the Frame it returns. The functions that return a view point into
// the caller's text, which must outlive the result.
std::u16string_view trimSpaces(std::u16string_view text) noexcept
{
    const Frame frame = frameOf(text);
    return text.substr(frame.keptFrom, frame.keptTo - frame.keptFrom);
}

bool lacksOpenBrace(std::u16string_view text) noexcept
{
    return text.empty() || text.front() != openBrace;
}

bool lacksCloseBrace(std::u16string_view text) noexcept
{
    return text.empty() || text.back() != closeBrace;
}

Frame frameOf(std::u16string_view text) noexcept
{
    return frameOf(text.size(), [text](std::size_t i) { return text[i]; });
}

// The spaces, "{" and "}" of a file are the bytes of the same values.
Frame frameOf(std::string_view bytes) noexcept
{
    return frameOf(bytes.size(), [bytes](std::size_t i) {
        // Where char is signed, a direct cast would turn byte 0xE9 into 0xFFE9 instead of 0x00E9.
        return char16_t(static_cast<unsigned char>(bytes[i]));
    });
}

std::size_t writeWithOpenBrace(std::u16string_view text, char16_t* out) noexcept
{
    const bool adds = lacksOpenBrace(text);
    if (adds)
        *out = openBrace;
    // The brace is already written here, so out must not overlap the text.
    std::copy(text.begin(), text.end(), out + (adds ? 1 : 0));
    return text.size() + (adds ? 1 : 0);
}

std::u16string withOpenBrace(std::u16string_view text)
{
    std::u16string out(text.size() + 1, u'\0');
    // Drops the spare unit when no brace was added: "{A" gets three units and keeps two.
    out.resize(writeWithOpenBrace(text, out.data()));
    return out;
}

std::size_t writeWithCloseBrace(std::u16string_view text, char16_t* out) noexcept
{
    std::copy(text.begin(), text.end(), out);
    if (!lacksCloseBrace(text))
        return text.size();
    out[text.size()] = closeBrace;
    return text.size() + 1;
}

std::u16string withCloseBrace(std::u16string_view text)
{
    std::u16string out(text.size() + 1, u'\0');
    out.resize(writeWithCloseBrace(text, out.data()));
    return out;
}

std::u16string_view withoutFirst(std::u16string_view text) noexcept
{
    // substr(1) throws on an empty view, which would end the program in a noexcept function.
    return text.empty() ? text : text.substr(1);
}

std::u16string_view withoutLast(std::u16string_view text) noexcept
{
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::u16string addsides(std::u16string_view text)
{
    // " A} " gives keptFrom 1, keptTo 3 and only addsOpen, hence "{A}".
    const Frame frame = frameOf(text);
    std::u16string out;
    out.reserve(frame.keptTo - frame.keptFrom + 2);
    if (frame.addsOpen)
        out += openBrace;
    out += text.substr(frame.keptFrom, frame.keptTo - frame.keptFrom);
    if (frame.addsClose)
        out += closeBrace;
    return out;
}

std::u16string cutsides(std::u16string_view framed)
{
    return std::u16string(withoutLast(withoutFirst(framed)));
}

} // namespace cipher
