// The one number form of screen, printer and files: a sign position
// (blank or "-"), the digits, and one trailing blank.
#pragma once

#include <string>
#include <string_view>

namespace qso {

// A 16-bit or other whole counter: all its digits.
std::string formatNumber(long value);

// A single-precision real: 7 significant digits, trailing zeros dropped,
// fixed form when it fits (".5", "40000"), else exponent form ("1.25E+07").
std::string formatReal(float value);

// Reads `text` as a number and nothing else: digits, signs, a point and an
// exponent, all of it taken by the number, finite.  The callers trim it.
bool parseNumber(std::string_view text, double* value);

// Reads the number at the start of `text` the way the operator means it:
// leading blanks skipped, the number ends at the first character that
// cannot continue it; no number at all gives 0.
double leadingNumber(std::string_view text);

// "1 EVENT", "3 EVENTS": a count with its noun.
std::string plural(int n, const char* one, const char* many);

}  // namespace qso
