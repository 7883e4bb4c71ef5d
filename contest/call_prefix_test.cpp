#include "contest/call_prefix.h"

#include <gtest/gtest.h>

namespace contest {
namespace {

// The sponsor's own examples first, then the portable forms around them.
TEST(WpxPrefix, CountsAsTheRulesExamples) {
  struct Case {
    const char* call;
    const char* prefix;
  } cases[] = {
      // clang-format off
      // The first part of the call, letters and numerals.
      {"N8BJQ", "N8"}, {"W8AA", "W8"}, {"WD8ABC", "WD8"}, {"HG1A", "HG1"}, {"HG19XX", "HG19"},
      {"KC2ABC", "KC2"}, {"OE2XYZ", "OE2"}, {"OE25A", "OE25"}, {"LY1000A", "LY1000"},
      {"9A1A", "9A1"}, {"2E0ABC", "2E0"}, {"3DA0XX", "3DA0"}, {"n8bjq", "N8"},
      // A portable designator is the prefix, on either side of the call.
      {"N8BJQ/KH9", "KH9"}, {"N8BJQ/NH9", "NH9"}, {"KH6XXX/W8", "W8"}, {"KH6XXX/AD8", "AD8"},
      {"KH6/W1ABC", "KH6"}, {"VP2V/W1ABC", "VP2"}, {"W1AB/VP2V", "VP2"},
      // No digit: a zero after the first two letters.
      {"PA/N8BJQ", "PA0"}, {"N8BJQ/PA", "PA0"}, {"F/OE1ABC", "F0"}, {"XEFTJW", "XE0"},
      {"4X/W1ABC", "4X0"}, {"W1ABC/5B", "5B0"}, {"4X4ABC", "4X4"},
      // A call-area digit takes the place of the call's own.
      {"K1TEO/8", "K8"}, {"HG19XX/5", "HG5"}, {"XEFTJW/3", "XE3"}, {"W1ABC/4/P", "W4"},
      // What counts as no prefix leaves the call's own.
      {"W1ABC/MM", "W1"}, {"W1ABC/AM", "W1"}, {"W1ABC/M", "W1"}, {"W1ABC/P", "W1"}, {"W1ABC/A", "W1"},
      {"W1ABC/E", "W1"}, {"W1ABC/J", "W1"}, {"W1ABC/QRP", "W1"}, {"W1ABC/AG", "W1"}, {"KH6/W1ABC/P", "KH6"},
      // Not calls.
      {"", ""}, {"/W1ABC", ""}, {"W1ABC/", ""}, {"W1//ABC", ""}, {"W1 ABC", ""}, {"1234", ""}, {"W1-AB", ""},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(wpxPrefix(c.call), c.prefix) << c.call;
}

}  // namespace
}  // namespace contest
