#include "core/entry_line.h"

#include <gtest/gtest.h>

#include "logger/testing/station_rig.h"

namespace qso {
namespace {

struct EntryLineTest : ::testing::Test, StationRig {
  std::vector<std::string> tokensOf(const std::string& line) {
    console.type(line);
    state.entryStatus = kStatusClear;
    readEntryLine(station);
    std::vector<std::string> tokens;
    for (int i = 0; i < 5; ++i) {
      tokens.push_back(state.token);
      nextToken(state);
    }
    return tokens;
  }
};

TEST_F(EntryLineTest, SplitsOnBlanksOnlyAndGivesEmptyTokensAfterTheEnd) {
  EXPECT_EQ(tokensOf("   W1AW  599    ENY  "), (std::vector<std::string>{"W1AW", "599", "ENY", "", ""}));
  EXPECT_EQ(tokensOf("A\tB,C \"D\""), (std::vector<std::string>{"A\tB,C", "\"D\"", "", "", ""}));
  EXPECT_EQ(tokensOf(""), (std::vector<std::string>{"", "", "", "", ""}));
  EXPECT_EQ(state.entryStatus, kStatusClear);
  EXPECT_EQ(console.transcript(), "   W1AW  599    ENY  \nA\tB,C \"D\"\n\n");
}

TEST_F(EntryLineTest, AMinusAnywhereAbortsTheLine) {
  console.type("W1AW 5-9");
  readEntryLine(station);
  EXPECT_EQ(state.entryStatus, kStatusStop);
  EXPECT_EQ(console.transcript(), "W1AW 5-9\nABORTED\n");
}

TEST_F(EntryLineTest, AVeryLongLineIsSplitWhole) {
  std::string call(100000, 'K');
  EXPECT_EQ(tokensOf(call + " 59")[1], "59");
}

}  // namespace
}  // namespace qso
