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

// The text form of textvalue(key), rounded to 15 significant digits: a whole
// number of up to 15 digits in plain decimal ("0" for zero of either sign),
// a fraction with "." and no trailing zeros, and a number of more than 15
// digits before the point, or one below 0.0001, as digits with "." and an
// exponent ("1.23456789012346E+15", "1E-05"). fixkey(fixkey(k)) == fixkey(k).
std::u16string fixkey(std::u16string_view key);

} // namespace cipher
