#include "export/formats/text_cleanup.h"

#include <cctype>
#include <cstdio>

namespace qso {
namespace {

// The plain letters of U+00C0 to U+017F: the base letter of each one's
// canonical decomposition in the Unicode character database, and for the
// letters without one (Æ, Ð, Ø, Þ, ß, Đ, Ħ, Ĳ, ı, ĸ, Ŀ, Ł, ŉ, Ŋ, Œ, Ŧ, ſ)
// their usual spelling in ASCII; "" for × and ÷.
const char* const kPlainLetters[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // U+00C0
    "D", "N", "O",  "O",  "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",  // U+00D0
    "a", "a", "a",  "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // U+00E0
    "d", "n", "o",  "o",  "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // U+00F0
    "A", "a", "A",  "a",  "A", "a", "C",  "c", "C", "c", "C", "c", "C", "c", "D",  "d",   // U+0100
    "D", "d", "E",  "e",  "E", "e", "E",  "e", "E", "e", "E", "e", "G", "g", "G",  "g",   // U+0110
    "G", "g", "G",  "g",  "H", "h", "H",  "h", "I", "i", "I", "i", "I", "i", "I",  "i",   // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K",  "k", "k", "L", "l", "L", "l", "L", "l",  "L",   // U+0130
    "l", "L", "l",  "N",  "n", "N", "n",  "N", "n", "n", "N", "n", "O", "o", "O",  "o",   // U+0140
    "O", "o", "OE", "oe", "R", "r", "R",  "r", "R", "r", "S", "s", "S", "s", "S",  "s",   // U+0150
    "S", "s", "T",  "t",  "T", "t", "T",  "t", "U", "u", "U", "u", "U", "u", "U",  "u",   // U+0160
    "U", "u", "U",  "u",  "W", "w", "Y",  "y", "Y", "Z", "z", "Z", "z", "Z", "z",  "s",   // U+0170
};

// One character of `text` at `at`: its code point and its length in
// bytes; a byte that starts no UTF-8 character is one Latin-1 character.
struct Character {
  char32_t code;
  std::size_t length;
  bool utf8;
};
Character characterAt(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(at);
  if (first < 0x80) return {first, 1, true};
  std::size_t length = first >= 0xF0 && first < 0xF5 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 && first < 0xE0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {first, 1, false};
  char32_t code = first & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {first, 1, false};
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code < 0xE000))
    return {first, 1, false};
  return {code, length, true};
}

// The character's ASCII form where it has one; nothing when it has none.
bool plainForm(char32_t code, std::string& out) {
  if (code == '\t' || code == 0xA0) {
    out += ' ';
    return true;
  }
  if (code >= 0x20 && code < 0x7F) {
    out += static_cast<char>(code);
    return true;
  }
  if (code >= 0xC0 && code < 0x180 && *kPlainLetters[code - 0xC0]) {
    out += kPlainLetters[code - 0xC0];
    return true;
  }
  return false;
}

std::string folded(std::string_view text, bool keepTheRest) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    Character c = characterAt(text, at);
    if (!plainForm(c.code, out) && keepTheRest) out += text.substr(at, c.length);
    at += c.length;
  }
  return out;
}

}  // namespace

std::string plainLetters(std::string_view text) { return folded(text, true); }

std::string asciiForm(std::string_view text) { return folded(text, false); }

std::string shownAsTyped(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    Character c = characterAt(text, at);
    if (c.code == '\t') {
      shown += "<TAB>";
    } else if (c.utf8 && c.code >= 0x20 && c.code != 0x7F && (c.code < 0x80 || c.code >= 0xA0)) {
      shown += text.substr(at, c.length);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(static_cast<unsigned char>(text[at])));
      shown += hex;
    }
    at += c.length;
  }
  return shown;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string trimmed(std::string_view text) {
  constexpr std::string_view kPadding(" \t\0", 3);
  std::size_t first = text.find_first_not_of(kPadding);
  if (first == std::string_view::npos) return "";
  std::size_t last = text.find_last_not_of(kPadding);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace qso
