// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace cipher {

// The number a text begins with, 0 when it begins with none. Spaces, tabs and
// line feeds are skipped wherever they stand; then an optional sign, decimal
// digits with at most one ".", and an optional exponent ("E" or "e", optional
// sign, digits). Reading stops at the first character that cannot continue
// the number. A value beyond the range of a double reads as the largest
// double of that sign; one too small to hold reads as 0.
double textvalue(std::u16string_view text);

// The text form of textvalue(key): a whole number below 10^15 in plain
// decimal ("0" for zero of either sign), anything else as the shortest text
// that reads back to the same double ("." and "E+"/"E-"). Reading the result
// again gives the same number, so fixkey(fixkey(k)) == fixkey(k).
std::u16string fixkey(std::u16string_view key);

} // namespace cipher
