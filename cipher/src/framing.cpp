// SPDX-License-Identifier: MIT
#include "cipher/framing.h"

namespace cipher {

std::u16string_view trimSpaces(std::u16string_view text) noexcept
{
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    const auto last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

bool lacksOpenBrace(std::u16string_view text) noexcept
{
    return text.empty() || text.front() != openBrace;
}

std::u16string withOpenBrace(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 1);
    if (lacksOpenBrace(text))
        out.push_back(openBrace);
    out.append(text);
    return out;
}

bool lacksCloseBrace(std::u16string_view text) noexcept
{
    return text.empty() || text.back() != closeBrace;
}

std::u16string withCloseBrace(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size() + 1);
    out.append(text);
    if (lacksCloseBrace(text))
        out.push_back(closeBrace);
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
    return withCloseBrace(withOpenBrace(trimSpaces(text)));
}

std::u16string cutsides(std::u16string_view framed)
{
    return std::u16string(withoutLast(withoutFirst(framed)));
}

} // namespace cipher
