// SPDX-License-Identifier: MIT
// What it costs to bring a big text into the message form: the one-pass
// text core (cipher/messageform.h) against the passes the message area made
// before it (a pass for CR LF, one for lower case, then a copy that
// upper-cases, and a counting pass before a conversion of other breaks),
// each as a ratio to a plain copy of the same text in the same run.
//
// Texts of 16 MiB: ordinary lines (64 characters) and lines of 1 Mi
// characters, already in message form, with lower case, and with LF breaks.
// Freed memory stays with the process, so the figures are the passes' own.
//
//   bench_textform [--size 16M] [--rounds 9]
#include "cipher/linebreak.h"
#include "cipher/messageform.h"
#include "cipher/uppercase.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Text = std::u16string;

// The passes of the message area before the text core, on plain buffers.
namespace before {

bool hasOnlyCrLfBreaks(std::u16string_view in)
{
    if (in.empty())
        return true;
    const char16_t* p = in.data();
    const std::size_t n = in.size();
    unsigned bad = unsigned(p[0] == u'\n') | unsigned(p[n - 1] == u'\r');
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = p[i];
        bad |= unsigned(cipher::isLineBreak(c) & (c != u'\r') & (c != u'\n'));
    }
    for (std::size_t i = 0; i + 1 < n; ++i)
        bad |= unsigned(p[i] == u'\r') ^ unsigned(p[i + 1] == u'\n');
    return bad == 0;
}

Text upperCasedText(const Text& text)
{
    if (!cipher::hasLower(text))
        return text;
    Text out = text;
    for (char16_t& c : out)
        c = cipher::upper(c);
    return out;
}

Text toMessageForm(const Text& text)
{
    const std::u16string_view in = text;
    if (hasOnlyCrLfBreaks(in))
        return upperCasedText(text);
    const auto breaks = std::count_if(in.begin(), in.end(), cipher::isLineBreak);
    Text out(text.size() + std::size_t(breaks), u'\0');
    char16_t* o = out.data();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!cipher::isLineBreak(in[i])) {
            *o++ = cipher::upper(in[i]);
            continue;
        }
        *o++ = u'\r';
        *o++ = u'\n';
        if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n')
            ++i;
    }
    out.resize(std::size_t(o - out.data()));
    return out;
}

} // namespace before

// `size` units of lines of `lineLength` letters and spaces, each line ended
// by `lineBreak`.
Text makeText(std::size_t size, std::size_t lineLength, std::u16string_view lineBreak, bool lower)
{
    Text line;
    while (line.size() < lineLength)
        line += line.size() % 9 == 8 ? u' ' : char16_t((lower ? u'a' : u'A') + line.size() % 26);
    line += lineBreak;
    Text text;
    text.reserve(size);
    while (text.size() < size)
        text += std::u16string_view(line).substr(0, std::min(line.size(), size - text.size()));
    return text;
}

volatile std::size_t sink;

// The best of `rounds` runs, in milliseconds.
template <typename F> double best(int rounds, F&& f)
{
    double bestMs = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        sink = f();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        bestMs = std::min(bestMs, took.count());
    }
    return bestMs;
}

} // namespace

int main(int argc, char* argv[])
{
    // Freed buffers are used again rather than given back and faulted in
    // anew, so that each figure is the pass and not the kernel's pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::size_t size = 16 * 1024 * 1024;
    int rounds = 9;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0) {
            std::string s(argv[++i]);
            std::size_t factor = 1;
            if (!s.empty() && (s.back() == 'M' || s.back() == 'K')) {
                factor = s.back() == 'M' ? 1024 * 1024 : 1024;
                s.pop_back();
            }
            size = std::stoull(s) * factor;
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[++i]));
        }
    }
    struct Shape
    {
        const char* name;
        std::size_t lineLength;
        std::u16string_view lineBreak;
        bool lower;
    };
    const Shape shapes[] = {
        {"lines, message form", 64, u"\r\n", false},
        {"lines, lower case", 64, u"\r\n", true},
        {"lines, LF breaks", 64, u"\n", false},
        {"long lines, message form", 1024 * 1024 - 256, u"\r\n", false},
        {"long lines, lower case", 1024 * 1024 - 256, u"\r\n", true},
        {"long lines, LF breaks", 1024 * 1024 - 256, u"\n", false},
    };
    std::printf("%zu units, best of %d rounds; ms, and the ratio to a plain copy\n", size, rounds);
    std::printf("%-26s %8s | %-21s | %-21s | %s\n", "text", "copy", "message form before",
                "message form now", "now/before");
    bool agree = true;
    for (const Shape& shape : shapes) {
        const Text text = makeText(size, shape.lineLength, shape.lineBreak, shape.lower);
        const double copy = best(rounds, [&] { return Text(text).size(); });
        const double old = best(rounds, [&] { return before::toMessageForm(text).size(); });
        // The one pass that says whether a conversion is needed, and the
        // conversion when it is.
        const double now = best(rounds, [&] {
            const cipher::TextShape s = cipher::shapeOf(text);
            if (s.inMessageForm())
                return Text(text).size();
            Text out(s.messageLength, u'\0');
            return cipher::writeMessageForm(text, out.data());
        });
        agree = agree && before::toMessageForm(text) == cipher::toMessageForm(text);
        std::printf("%-26s %8.2f | %8.2f %10.2fx | %8.2f %10.2fx | %.2f\n", shape.name, copy, old,
                    old / copy, now, now / copy, now / old);
    }

    if (!agree)
        std::printf("\nTHE PASSES DISAGREE\n");
    return agree ? 0 : 1;
}
