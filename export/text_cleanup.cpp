#include "text_cleanup.h"

#include <cctype>

namespace qso {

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
