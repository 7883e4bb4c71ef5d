#include "scp/call_index.h"

#include <gtest/gtest.h>

namespace qso::scp {
namespace {

using Views = std::vector<std::string_view>;

TEST(CallIndex, FindsEveryCallHoldingThePartOnceAndSorted) {
  CallIndex index({"W1AB", "K1ABC", "W1AB", "DL/W1AB/P", "AB1X", "N2XYZ", "W1A", "BC"});
  EXPECT_EQ(index.size(), 7u);  // the double kept once
  EXPECT_EQ(index.containing("1AB", 100), (Views{"DL/W1AB/P", "K1ABC", "W1AB"}));
  // At the start and the end of a call; "ABAB" style parts found once.
  EXPECT_EQ(index.containing("AB", 100), (Views{"AB1X", "DL/W1AB/P", "K1ABC", "W1AB"}));
  EXPECT_EQ(index.containing("XYZ", 100), (Views{"N2XYZ"}));
  // Never across two neighbouring calls ("W1A" then "BC").
  EXPECT_EQ(index.containing("W1ABC", 100), Views{});
  EXPECT_EQ(index.containing("AB", 2), (Views{"AB1X", "DL/W1AB/P"}));
  EXPECT_EQ(index.containing("", 100), Views{});
  EXPECT_TRUE(index.has("DL/W1AB/P"));
  EXPECT_FALSE(index.has("W1"));
  EXPECT_EQ(CallIndex().containing("AB", 10), Views{});
}

// A short list fits inside the buffer's own object; an index moved from
// one (as the part takes its list at load) must not look back into it.
TEST(CallIndex, AMovedIndexOfAShortListStillHoldsItsCalls) {
  CallIndex index;
  {
    CallIndex small({"AB1X"});
    index = std::move(small);
  }
  CallIndex other({"ZZ9Z"});
  EXPECT_TRUE(index.has("AB1X"));
  EXPECT_EQ(index.containing("B1", 10), (Views{"AB1X"}));
  EXPECT_EQ(index.oneAway("AB1", 10), (Views{"AB1X"}));
  EXPECT_TRUE(other.has("ZZ9Z"));
}

TEST(CallIndex, OneCharacterApart) {
  struct Case {
    const char *a, *b;
    bool apart;
  } cases[] = {
      {"W1AB", "W1AC", true},  {"W1AB", "W1ABC", true}, {"W1AB", "W1B", true},   {"W1AB", "XW1AB", true},
      {"W1AB", "W1AB", false}, {"W1AB", "W2AC", false}, {"W1AB", "1WAB", false}, {"W1AB", "W1ABCD", false},
      {"", "A", true},         {"W1AB", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oneCharacterApart(c.a, c.b), c.apart) << c.a << " " << c.b;
    EXPECT_EQ(oneCharacterApart(c.b, c.a), c.apart) << c.b << " " << c.a;
  }
  CallIndex index({"W1AB", "W1AC", "W1ABC", "W1B", "W2AC", "W1AB/P", "K1AB"});
  EXPECT_EQ(index.oneAway("W1AB", 10), (Views{"K1AB", "W1ABC", "W1AC", "W1B"}));
  EXPECT_EQ(index.oneAway("W1AB", 2), (Views{"K1AB", "W1ABC"}));
}

TEST(CallIndex, HoldsAListOverFiftyThousandCalls) {
  std::vector<std::string> calls;
  for (int i = 0; i < 60000; ++i) calls.push_back("K" + std::to_string(i) + "Q");
  CallIndex index(calls);
  EXPECT_EQ(index.size(), 60000u);
  EXPECT_TRUE(index.has("K0Q"));
  EXPECT_TRUE(index.has("K59999Q"));
  EXPECT_EQ(index.containing("59999", 10), (Views{"K59999Q"}));
  EXPECT_EQ(index.oneAway("K59999QX", 10), (Views{"K59999Q"}));
}

}  // namespace
}  // namespace qso::scp
