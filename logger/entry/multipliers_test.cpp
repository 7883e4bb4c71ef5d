#include "entry/multipliers.h"

#include <gtest/gtest.h>

#include "logger/entry/testing/entry_test_fixture.h"

namespace qso {
namespace {

struct MultipliersTest : EntryFixture {
  std::vector<std::string> group(int g) const {
    std::vector<std::string> names;
    for (int j = 1; j <= state.multiplierCount[g]; ++j)
      names.push_back(state.multiplierName[g][j] + "=" + std::to_string(state.multiplierQsos[g][j]));
    return names;
  }
};

TEST_F(MultipliersTest, ANewNameIsAnnouncedAndMarkedAndAKnownOneIsCounted) {
  EXPECT_TRUE(recordMultiplier(station, 1, "CT"));
  EXPECT_EQ(console.takeTranscript(), " * NEW MULTIPLIER *\n");
  EXPECT_EQ(state.newMultiplierMark, "*     ");

  state.newMultiplierMark = "-";
  EXPECT_TRUE(recordMultiplier(station, 1, "CT"));
  EXPECT_EQ(console.takeTranscript(), "");
  EXPECT_EQ(state.newMultiplierMark, "-");

  recordMultiplier(station, 1, "ct");  // names are compared exactly
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=2", "ct=1"}));
  EXPECT_TRUE(printer.lines.empty());
}

TEST_F(MultipliersTest, GroupsArePerSheetOnlyWithSeparateMultipliers) {
  setUp({.bands = {"40", "20"}});
  recordMultiplier(station, 1, "CT");
  console.takeTranscript();
  recordMultiplier(station, 2, "CT");
  EXPECT_EQ(console.takeTranscript(), "");
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=2"}));
  EXPECT_EQ(state.multiplierCount[2], 0);

  setUp({.bands = {"40", "20"}, .separateMultipliers = true});
  recordMultiplier(station, 1, "CT");
  console.takeTranscript();
  recordMultiplier(station, 2, "CT");
  EXPECT_EQ(console.takeTranscript(), " * NEW MULTIPLIER *\n");
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=1"}));
  EXPECT_EQ(group(2), (std::vector<std::string>{"CT=1"}));
}

TEST_F(MultipliersTest, DroppingTheLastQsoMovesTheLastEntryIntoItsPlace) {
  for (const char* name : {"CT", "NH", "NH", "ME", "VT"}) recordMultiplier(station, 1, name);
  dropMultiplier(state, 1, "NH");
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=1", "NH=1", "ME=1", "VT=1"}));
  dropMultiplier(state, 1, "NH");
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=1", "VT=1", "ME=1"}));
  dropMultiplier(state, 1, "ME");  // the last entry itself
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=1", "VT=1"}));
  dropMultiplier(state, 1, "MA");  // not held
  EXPECT_EQ(group(1), (std::vector<std::string>{"CT=1", "VT=1"}));
}

TEST_F(MultipliersTest, AFullGroupRefusesANewNameButCountsAKnownOne) {
  for (int j = 1; j <= kMaxMultipliers; ++j) recordMultiplier(station, 1, "M" + std::to_string(j));
  console.takeTranscript();
  state.newMultiplierMark = "-";

  EXPECT_FALSE(multiplierHasRoom(state, 1, "NEW"));
  EXPECT_FALSE(recordMultiplier(station, 1, "NEW"));
  EXPECT_EQ(state.multiplierCount[1], kMaxMultipliers);
  EXPECT_EQ(console.takeTranscript(), "");
  EXPECT_EQ(state.newMultiplierMark, "-");

  EXPECT_TRUE(multiplierHasRoom(state, 1, "M150"));
  EXPECT_TRUE(recordMultiplier(station, 1, "M150"));
  EXPECT_EQ(state.multiplierQsos[1][150], 2);
}

}  // namespace
}  // namespace qso
