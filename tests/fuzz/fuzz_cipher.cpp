// SPDX-License-Identifier: MIT
// Fuzz target for the cipher: arbitrary message and key texts. Checks the
// results against a deliberately plain second implementation written step by
// step from the algorithm, and the properties the window relies on.
#include "PlainRules.h"
#include "cipher/framing.h"
#include "cipher/keytext.h"
#include "cipher/shift.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Text = std::u16string;

[[noreturn]] void fail() { std::abort(); }
// Ends the process on a broken property. libFuzzer takes the abort as a crash and keeps the input
// that led to it.
void check(bool ok)
{
    if (!ok)
        fail();
}

// Strips U+0020 only, so tabs and line breaks at the ends stay. A text of nothing but spaces
// leaves b equal to e and gives an empty text.
Text plainTrim(const Text& t)
{
    std::size_t b = 0, e = t.size();
    while (b < e && t[b] == u' ')
        ++b;
    while (e > b && t[e - 1] == u' ')
        --e;
    return t.substr(b, e - b);
}

// Adds only the brace that is missing, so the result has at least two units: an empty text, "{"
// and "}" each become "{}".
Text plainAddsides(const Text& t)
{
    Text r = plainTrim(t);
    if (r.empty() || r[0] != u'{')
        r = u"{" + r;
    if (r[r.size() - 1] != u'}')
        r = r + u"}";
    return r;
}

// Characters as code points: a valid surrogate pair is one character.
std::vector<Text> characters(const Text& t)
{
    std::vector<Text> out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The bound on i + 1 comes before the read behind it; a high surrogate at the very end is
        // a character of its own.
        if (t[i] >= 0xD800 && t[i] <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00
            && t[i + 1] <= 0xDFFF) {
            out.push_back(t.substr(i, 2));
            ++i;
        } else {
            out.push_back(t.substr(i, 1));
        }
    }
    return out;
}

// Shifts each capital by the key digit at its place: "AB" with key "12" gives "{BD}" forward, and
// "BD" gives "{AB}" backward.
Text plainCipher(const Text& message, const Text& key, bool forward)
{
    Text t = plainTrim(message);
    for (auto& c : t)
        c = plainUpper(c);
    t = plainAddsides(t);
    // The framed text has at least two units, so both cuts are in range. Braces the message
    // brought along count as the frame and go too.
    t = t.substr(1);
    t = t.substr(0, t.size() - 1);
    const std::vector<Text> inner = characters(t);
    const std::vector<Text> keyChars = characters(key);
    Text out;
    std::size_t position = 1;
    for (const Text& ch : inner) {
        if (ch.size() == 1 && ch[0] > 64 && ch[0] < 91) {
            int d = 0;
            if (!keyChars.empty()) {
                const Text& k = keyChars[position - 1];
                if (k.size() == 1 && k[0] >= u'0' && k[0] <= u'9')
                    d = k[0] - u'0';
            }
            int code = ch[0];
            // One step at a time, so that the wrap shows: Z (90) with digit 3 goes to 65, 66, 67,
            // which is C.
            for (int step = 0; step < d; ++step) {
                code += forward ? 1 : -1;
                if (forward && code > 90)
                    code = 65;
                if (!forward && code < 65)
                    code = 90;
            }
            out += char16_t(code);
        } else {
            out += ch;
        }
        // Characters that are not capitals use up a key place as well: "A B" with key "12" gives
        // "{B C}", the space taking the 2. With an empty key the position returns to 1 each time.
        ++position;
        if (position > keyChars.size())
            position = 1;
    }
    return plainAddsides(out);
}

bool framed(const Text& t) { return t.size() >= 2 && t.front() == u'{' && t.back() == u'}'; }

bool noLowerAscii(const Text& t)
{
    for (char16_t c : t)
        if (c >= u'a' && c <= u'z')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // First byte: key length in UTF-16 units; the rest: key then message.
    std::vector<char16_t> units;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    const std::size_t keyLength = std::min<std::size_t>(data[0] % 32, units.size());
    const Text key(units.begin(), units.begin() + std::ptrdiff_t(keyLength));
    const Text message(units.begin() + std::ptrdiff_t(keyLength), units.end());

    const Text scrambled = cipher::scramble(message, key);
    const Text unscrambled = cipher::unscramble(message, key);
    check(framed(scrambled) && framed(unscrambled));
    check(noLowerAscii(scrambled) && noLowerAscii(unscrambled));
    check(scrambled == plainCipher(message, key, true));
    check(unscrambled == plainCipher(message, key, false));

    Text upper = plainTrim(message);
    for (auto& c : upper)
        c = plainUpper(c);
    const Text firstFrame = plainAddsides(upper);
    const Text inner = firstFrame.substr(1, firstFrame.size() - 2);
    // Framing the result a second time trims spaces and takes an outer brace for the frame, so
    // such texts cannot come back whole: "{{A}" with key "1" scrambles to "{B}", which unscrambles
    // to "{A}".
    const bool keeps = inner.empty()
                       || (inner.front() != u' ' && inner.back() != u' ' && inner.front() != u'{'
                           && inner.back() != u'}');
    if (keeps)
        check(cipher::unscramble(scrambled, key) == firstFrame);

    const Text fixed = cipher::fixkey(key);
    check(cipher::fixkey(fixed) == fixed);
    check(cipher::addsides(cipher::addsides(message)) == cipher::addsides(message));
    return 0;
}
