#include "contest/number_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace qso {

std::string formatNumber(long value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string formatReal(float value) {
  if (value == 0.0f) return " 0 ";
  // Beyond the reals: the nearest real that can be printed and read back.
  if (std::isnan(value)) return " 0 ";
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  // A whole value of at most seven digits prints as its digits: the rule
  // below gives the same, at many times the cost (a save prints hundreds).
  if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
    long whole = static_cast<long>(value);
    return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole) + " ";
  }
  // "%.6e" gives the 7 significant digits and the scientific exponent.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
  std::string text = buffer;
  bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  std::size_t ePos = text.find('e');
  int sciExponent = std::atoi(text.c_str() + ePos + 1);
  std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int k = static_cast<int>(digits.size());
  int e = sciExponent - (k - 1);  // value = digits x 10^e

  std::string body;
  if (e >= -7 && e <= 7 && e + k <= 7) {
    if (e >= 0) {
      body = digits + std::string(e, '0');
    } else if (-e >= k) {
      body = "." + std::string(-e - k, '0') + digits;
    } else {
      body = digits.substr(0, k + e) + "." + digits.substr(k + e);
    }
  } else {
    body = digits.substr(0, 1);
    if (k > 1) body += "." + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", sciExponent < 0 ? '-' : '+',
                  sciExponent < 0 ? -sciExponent : sciExponent);
    body += exponent;
  }
  return (negative ? "-" : " ") + body + " ";
}

bool parseNumber(std::string_view text, double* value) {
  std::string number(text);
  for (char c : number)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'))
      return false;
  char* end = nullptr;
  double parsed = std::strtod(number.c_str(), &end);
  if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  bool hasDigits = false;
  for (std::size_t j = mantissa; j < i; ++j) hasDigits |= std::isdigit(static_cast<unsigned char>(text[j])) != 0;
  if (!hasDigits) return 0.0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      end = j;
    }
  }
  std::string number(text.substr(start, end - start));
  for (char& c : number)
    if (c == 'D' || c == 'd') c = 'E';
  return std::strtod(number.c_str(), nullptr);
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace qso
