// The keyer's messages file, a file of the folder anyone may have written:
// every line either parses or is named by its number, and every message
// taken expands without an error into plain text for the keyer (no macro
// left, no line end, no escape that cwdaemon would take as a request).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "keyer/keyer_messages.h"

using namespace qso::keyer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  ParsedMessages parsed = parseKeyerMessages(text);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  for (const std::string& problem : parsed.problems) {
    if (problem.rfind("LINE ", 0) != 0 || std::strtoul(problem.c_str() + 5, nullptr, 10) > lines) {
      std::fprintf(stderr, "a problem not named by its line: %s\n", problem.c_str());
      std::abort();
    }
  }
  MacroValues values{"W1AW", "K1ABC", 1234, "CW"};
  for (const auto* set : {&parsed.messages.run, &parsed.messages.searchAndPounce}) {
    for (const auto& [key, message] : *set) {
      ExpandedMessage out = expandMessage(message, parsed.messages, values);
      bool plain = out.text.find_first_of("{}\n\r\x1b") == std::string::npos;
      if (!out.error.empty() || !plain) {
        std::fprintf(stderr, "%s: a message taken does not expand to plain text: %s\n", key.c_str(), out.error.c_str());
        std::abort();
      }
    }
  }
  return 0;
}
