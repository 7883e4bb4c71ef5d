/*
 * Runs a table of kind, word and kept form through asKind, then checks the built-in lists by size
 * and a list supplied by the caller. The table passes an empty ListKinds, so each of its rows is
 * decided by the built-in forms and lists alone. The last test passes a list of its own, which
 * asKind looks up before any built-in kind.
 */
#include "contest/field_kind.h"

#include <gtest/gtest.h>

namespace contest {
namespace {

struct Case {
  const char* kind;
  // In capitals, since asKind doesn't fold case: "fn31" would fail the grid's A-R range.
  const char* word;
  const char* kept;  // nullptr: not of the kind
};

// Each kind at its edges: what it takes, in what form it keeps it, and
// the nearest word it must refuse.
const Case kCases[] = {
    {"serial", "123", "123"},     {"serial", "007", "7"},       {"serial", "1TT", "100"},
    {"serial", "123456", nullptr}, {"serial", "B", nullptr},     {"serial", "A1", nullptr},
    {"rst", "599", "599"},        {"rst", "5NN", "599"},        {"rst", "59", "59"},
    {"rst", "609", nullptr},      {"rst", "590", nullptr},      {"rst", "5", nullptr},
    {"cq-zone", "05", "5"},       {"cq-zone", "40", "40"},      {"cq-zone", "41", nullptr},
    {"cq-zone", "0", nullptr},    {"cq-zone", "T5", "5"},       {"itu-zone", "90", "90"},
    {"itu-zone", "91", nullptr},  {"grid", "FN31", "FN31"},     {"grid", "FN31PR", "FN31pr"},
    {"grid", "SN31", nullptr},    {"grid", "FN3", nullptr},     {"grid", "FN31PZ", nullptr},
    {"fd-class", "3A", "3A"},     {"fd-class", "12F", "12F"},   {"fd-class", "0A", nullptr},
    {"fd-class", "3H", nullptr},  {"wfd-class", "2O", "2O"},    {"wfd-class", "1M", "1M"},
    {"wfd-class", "1A", nullptr}, {"precedence", "B", "B"},     {"precedence", "U", "U"},
    {"precedence", "C", nullptr}, {"check", "74", "74"},        {"check", "7", nullptr},
    {"check", "1974", nullptr},   {"section", "CT", "CT"},      {"section", "ONS", "ONS"},
    {"section", "GH", "GH"},      {"section", "CA", nullptr},   {"section", "XX", nullptr},
    {"state", "CA", "CA"},        {"state", "DC", "DC"},        {"state", "ON", nullptr},
    {"province", "ON", "ON"},     {"province", "NU", "NU"},     {"province", "PQ", nullptr},
    {"name", "BOB", "BOB"},       {"name", "B0B", nullptr},     {"society", "DARC", "DARC"},
    {"society", "R1", "R1"},      {"society", "R4", nullptr},   {"society", "28", nullptr},
    {"dx", "DX", "DX"},           {"dx", "DL", nullptr},        {"yes-no", "YES", "Y"},
    {"yes-no", "MAYBE", nullptr},
};

TEST(FieldKind, TakesItsOwnWordsInTheirKeptFormAndRefusesTheRest) {
  ListKinds none;
  for (const Case& c : kCases) {
    auto got = asKind(c.kind, c.word, none);
    if (c.kept) {
      // Stops the whole test at the first word wrongly refused, because the next line dereferences
      // the result.
      ASSERT_TRUE(got.has_value()) << c.kind << " " << c.word;
      EXPECT_EQ(*got, c.kept) << c.kind << " " << c.word;
    } else {
      // The message is built only on failure, when got holds a value, so *got is never read empty.
      EXPECT_FALSE(got.has_value()) << c.kind << " " << c.word << " taken as " << *got;
    }
  }
}

// A set drops duplicates, so a code entered twice shows up as a short count; a wrong code in place
// of a right one would not.
TEST(FieldKind, TheListsHoldTheirWholeCount) {
  // 71 ARRL sections and 14 of RAC; 50 states and DC; 13 provinces and
  // territories.
  EXPECT_EQ(builtInList("section").size(), 85u);
  EXPECT_EQ(builtInList("state").size(), 51u);
  EXPECT_EQ(builtInList("province").size(), 13u);
}

TEST(FieldKind, AListOfTheRulesIsAKindOfItsOwn) {
  ListKinds lists{{"county", {"ADAM", "VANW"}}};
  EXPECT_TRUE(isKnownKind("county", lists));
  EXPECT_FALSE(isKnownKind("county", {}));
  EXPECT_EQ(asKind("county", "VANW", lists), "VANW");
  // CT is a section, but a kind found in the lists is answered from its own list with no
  // fall-through to the built-in ones.
  EXPECT_FALSE(asKind("county", "CT", lists));
}

}  // namespace
}  // namespace contest
