#include "scp/master_file.h"

#include <cctype>

namespace qso::scp {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "VER" and the release date: the file's version line, no call.
bool isVersionLine(std::string_view call) {
  if (call.size() != 11 || call.substr(0, 3) != "VER") return false;
  for (char c : call.substr(3))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string normalCall(std::string_view text) {
  text = trimmed(text);
  std::string call;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // U+00D8 and U+00F8 in UTF-8: the zero written with a stroke.
    if (c == 0xC3 && i + 1 < text.size() && (text[i + 1] == '\x98' || text[i + 1] == '\xB8')) {
      call += '0';
      ++i;
    } else if (std::isalnum(c) || c == '/') {
      call += static_cast<char>(std::toupper(c));
    } else {
      return "";
    }
  }
  if (call.size() > kLongestCall || call.find_first_not_of('/') == std::string::npos) return "";
  return call;
}

MasterList parseMasterList(std::string_view text) {
  MasterList list;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    std::string call = normalCall(line);
    if (call.empty()) {
      list.calls.clear();
      list.error = "line " + std::to_string(lineNumber) + ": " +
                   (line.size() > kLongestCall ? "too long for a call" : "not a call (letters, digits and / only)");
      return list;
    }
    if (isVersionLine(call)) list.version = call;
    else list.calls.push_back(std::move(call));
  }
  return list;
}

}  // namespace qso::scp
