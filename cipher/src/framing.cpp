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

std::u16string addsides(std::u16string_view text)
{
    const std::u16string_view trimmed = trimSpaces(text);
    std::u16string out;
    out.reserve(trimmed.size() + 2);
    if (trimmed.empty() || trimmed.front() != openBrace)
        out.push_back(openBrace);
    out.append(trimmed);
    if (out.back() != closeBrace)
        out.push_back(closeBrace);
    return out;
}

std::u16string cutsides(std::u16string_view framed)
{
    // Both braces are single UTF-16 units, so dropping one unit per end is
    // dropping one character per end.
    if (framed.size() < 2)
        return {};
    return std::u16string(framed.substr(1, framed.size() - 2));
}

} // namespace cipher
