// SPDX-License-Identifier: MIT
#include "cipher/keytext.h"

#include <charconv>
#include <limits>
#include <string>

namespace cipher {
namespace {

// CR is not among the blanks, so it ends the number where LF is passed over.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A cursor over the text. Call take() only after peek() has returned a character: peek() moves
// past the blanks first, and take() steps over exactly one unit. Blanks inside a number vanish
// this way, so "1 2" reads as 12.
class Reader
{
public:
    explicit Reader(std::u16string_view text) : m_text(text) {}

    // The next character that is not skipped, without taking it; 0 at the end.
    char16_t peek()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos] : char16_t(0);
    }
    void take() { ++m_pos; }

private:
    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

double textvalue(std::u16string_view text)
{
    Reader in(text);
    std::string number;
    bool negative = false;
    // The sign is kept out of the collected digits, so the range handling below deals with
    // magnitudes only.
    if (const char16_t c = in.peek(); c == u'-' || c == u'+') {
        negative = (c == u'-');
        in.take();
    }

    bool sawPoint = false;
    long long intDigits = 0;    // significant digits before the point
    long long leadingZeros = 0; // zeros after the point before the first significant digit
    bool sawDigit = false;
    bool sawSignificant = false;
    for (char16_t c = in.peek();; c = in.peek()) {
        if (isDigit(c)) {
            sawDigit = true;
            if (c != u'0')
                sawSignificant = true;
            // These counts matter only when the conversion goes out of range: "0012.5" gives
            // intDigits 2, "0.005" gives leadingZeros 2.
            if (!sawPoint && sawSignificant)
                ++intDigits;
            else if (sawPoint && !sawSignificant)
                ++leadingZeros;
            number.push_back(static_cast<char>(c));
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
            number.push_back('.');
        } else {
            break;
        }
        in.take();
    }
    if (!sawDigit)
        return 0.0;

    long long exponent = 0;
    if (const char16_t c = in.peek(); c == u'e' || c == u'E') {
        in.take();
        bool expNegative = false;
        if (const char16_t s = in.peek(); s == u'-' || s == u'+') {
            expNegative = (s == u'-');
            in.take();
        }
        // The exponent is appended only once a digit is seen, so the collected string never ends
        // in a bare "e".
        if (isDigit(in.peek())) {
            for (char16_t d = in.peek(); isDigit(d); d = in.peek()) {
                // Saturate: anything this large is out of range anyway.
                if (exponent < 1'000'000)
                    exponent = exponent * 10 + (d - u'0');
                in.take();
            }
            if (expNegative)
                exponent = -exponent;
            number += 'e';
            number += std::to_string(exponent);
        }
        // else "1E" is the number 1 followed by text that ends the reading
    }

    double value = 0.0;
    const std::errc error = std::from_chars(number.data(), number.data() + number.size(), value).ec;
    // The error code is the same for too large and too small, and value is left unset, so the
    // decimal position of the first significant digit decides. "1e400" gives 1 + 400 = 401 and
    // becomes the largest double; "0.001e-400" gives -400 - 2 = -402 and becomes 0.
    if (error == std::errc::result_out_of_range) {
        const long long magnitude =
            sawSignificant && intDigits > 0 ? intDigits + exponent : exponent - leadingZeros;
        value = (sawSignificant && magnitude > 0) ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

std::u16string fixkey(std::u16string_view key)
{
    // Every decimal number of up to 15 significant digits comes back from a
    // double unchanged: the text shows no digit that the number does not keep.
    constexpr int significantDigits = 15;
    const double value = textvalue(key);
    if (value == 0.0)
        return u"0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, significantDigits);
    std::u16string text(buffer, result.ptr);
    for (char16_t& c : text)
        if (c == u'e')
            c = u'E';
    return text;
}

} // namespace cipher
