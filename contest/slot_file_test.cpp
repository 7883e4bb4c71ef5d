#include "contest/slot_file.h"

#include <gtest/gtest.h>

#include "contest/testing/sample_contest.h"

namespace qso {
namespace {

TEST(SlotFile, RecordsAreLittleEndianTwosComplementWords) {
  struct Case {
    DupeSlotRecord record;
    std::string bytes;
  };
  const Case cases[] = {
      {{kEmptyHead, 0, 0}, std::string("\x00\x83\x00\x00\x00\x00", 6)},  // the empty head slot
      {{kRemovedCall, kEmptyHead, 53}, std::string("\xFF\x82\x00\x83\x35\x00", 6)},
      {{1234, -1, 32767}, std::string("\xD2\x04\xFF\xFF\xFF\x7F", 6)},
      {{-32768, 256, 1}, std::string("\x00\x80\x00\x01\x01\x00", 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatDupeSlotRecord(c.record), c.bytes);
    DupeSlotRecord back = parseDupeSlotRecord(c.bytes);
    EXPECT_EQ(back.slotWord1, c.record.slotWord1);
    EXPECT_EQ(back.slotWord2, c.record.slotWord2);
    EXPECT_EQ(back.slotLink, c.record.slotLink);
  }
}

TEST(SlotFile, RecordKIsSlotKUpToTheLastSlotUsed) {
  ContestState s = sampleContest();
  s.slotWord1[60] = 999;  // beyond the slots in use: not written
  std::string file = composeSlotFile(s);
  ASSERT_EQ(file.size(), 54u * 6);
  EXPECT_EQ(file.substr(0, 6), std::string("\xD2\x04\xFB\xFF\x35\x00", 6));
  EXPECT_EQ(file.substr(1 * 6, 6), std::string("\x00\x83\x00\x00\x00\x00", 6));
  EXPECT_EQ(file.substr(52 * 6, 6), std::string("\xFF\x82\x00\x83\x36\x00", 6));
  EXPECT_EQ(file.substr(53 * 6, 6), std::string("\x2C\x01\x07\x00\x00\x00", 6));
}

}  // namespace
}  // namespace qso
