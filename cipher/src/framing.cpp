// SPDX-License-Identifier: MIT
#include "cipher/framing.h"

#include <algorithm>

namespace cipher {
namespace {

// The steps of the frame, for text and for the bytes of a file alike: the
// spaces, "{" and "}" are the same units in both.
template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text) noexcept
{
    const auto first = text.find_first_not_of(Char(' '));
    if (first == std::basic_string_view<Char>::npos)
        return {};
    const auto last = text.find_last_not_of(Char(' '));
    return text.substr(first, last - first + 1);
}

template <typename Char> bool lacksOpen(std::basic_string_view<Char> text) noexcept
{
    return text.empty() || text.front() != Char(openBrace);
}

template <typename Char> bool lacksClose(std::basic_string_view<Char> text) noexcept
{
    return text.empty() || text.back() != Char(closeBrace);
}

template <typename Char> Frame frameIn(std::basic_string_view<Char> text) noexcept
{
    const std::basic_string_view<Char> kept = trimmed(text);
    const std::size_t from = kept.empty() ? 0 : std::size_t(kept.data() - text.data());
    return {from, from + kept.size(), lacksOpen(kept), lacksClose(kept)};
}

} // namespace

std::u16string_view trimSpaces(std::u16string_view text) noexcept { return trimmed(text); }

bool lacksOpenBrace(std::u16string_view text) noexcept { return lacksOpen(text); }

bool lacksCloseBrace(std::u16string_view text) noexcept { return lacksClose(text); }

Frame frameOf(std::u16string_view text) noexcept { return frameIn(text); }

Frame frameOf(std::string_view bytes) noexcept { return frameIn(bytes); }

std::size_t writeWithOpenBrace(std::u16string_view text, char16_t* out) noexcept
{
    const bool adds = lacksOpenBrace(text);
    if (adds)
        *out = openBrace;
    std::copy(text.begin(), text.end(), out + (adds ? 1 : 0));
    return text.size() + (adds ? 1 : 0);
}

std::u16string withOpenBrace(std::u16string_view text)
{
    std::u16string out(text.size() + 1, u'\0');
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
    return text.empty() ? text : text.substr(1);
}

std::u16string_view withoutLast(std::u16string_view text) noexcept
{
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::u16string addsides(std::u16string_view text)
{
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
