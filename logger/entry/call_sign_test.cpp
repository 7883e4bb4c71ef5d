#include "entry/call_sign.h"

#include <gtest/gtest.h>

#include "core/entry_line.h"

namespace qso {
namespace {

// Two empty sheets, as a new contest has them.
ContestState twoSheets() {
  ContestState s;
  createNewContest(s, 2, 6.0 * 100 + 2000 + 1600);
  return s;
}

struct Packing {
  const char* call;
  int16 word1, word2;
  int headOnSheet1;
};

TEST(CheckCallTest, PacksTheCountedPartOfTheCall) {
  const Packing cases[] = {
      {"W1AB", -31121, -30557, 1},                                 // one-letter prefix: a blank goes in front
      {"WA2XYZ", -447, 1807, 24},  {"W1AB/4", -31121, -30557, 1},  // what follows "/" does not count
      {"4X4AB", 11358, -30557, 1}, {"K1ABC", -31565, -30554, 1},  {"999Z", 18652, 3594, 26},  // the highest first word
  };
  for (const Packing& c : cases) {
    ContestState s = twoSheets();
    s.checkedCall = s.callToLog = c.call;
    checkCall(s);
    EXPECT_EQ(s.entryStatus, kStatusNewHead) << c.call;
    EXPECT_EQ(s.packedCall.word1, c.word1) << c.call;
    EXPECT_EQ(s.packedCall.word2, c.word2) << c.call;
    EXPECT_EQ(s.currentSlot, c.headOnSheet1) << c.call;

    s.currentSheet = 2;
    s.checkedCall = c.call;
    checkCall(s);
    EXPECT_EQ(s.currentSlot, c.headOnSheet1 + 26) << c.call;
  }
}

TEST(CheckCallTest, W1abNormalisesToSixPositions) {
  ContestState s = twoSheets();
  s.checkedCall = s.callToLog = "W1AB";
  checkCall(s);
  EXPECT_EQ(s.charCode, (std::array<int, 7>{0, 0, 23, 28, 1, 2, 0}));
  EXPECT_EQ(s.checkedCall, " W1AB");
  EXPECT_EQ(s.callToLog, "W1AB");
}

TEST(CheckCallTest, AQueryDropsTheMarkAndLooksNothingUp) {
  ContestState s = twoSheets();
  s.currentSlot = 999;
  s.checkedCall = s.callToLog = "W1AB?";
  checkCall(s);
  EXPECT_EQ(s.entryStatus, kStatusQuery);
  EXPECT_EQ(s.callToLog, "W1AB");
  EXPECT_EQ(s.packedCall.word1, -31121);
  EXPECT_EQ(s.packedCall.word2, -30557);
  EXPECT_EQ(s.currentSlot, 999);
}

TEST(CheckCallTest, RefusesWhatIsNoCallSign) {
  const std::string invalid[] = {
      "",
      "?",
      "K1A",
      "K1A?",      // too short once the "?" is gone
      "w1ab",      // lower case
      "WAB1",      // second and third characters both letters
      "VE3/W1AB",  // three characters before the "/"
      "W1/AB",
      "WA2WXYZ",  // a four-letter suffix is a seventh position
      "W1A1",     // digit in the suffix
      "1234",
      "W1AB12345?",  // eleven characters, the "?" counted
      "W1ABCDEFGHIJ",
      "W1:B",
      "W1@B",
      "W1[B",
      "W1 AB",
      "W1\tAB",
      "W1A?B",
      "W1A\xE9",
      std::string(100000, 'K'),
  };
  for (const std::string& call : invalid) {
    ContestState s = twoSheets();
    s.currentSlot = 7;
    s.checkedCall = s.callToLog = call;
    checkCall(s);
    EXPECT_EQ(s.entryStatus, kStatusInvalid) << '"' << call << '"';
    EXPECT_EQ(s.currentSlot, 7) << call;
  }
}

TEST(CheckCallTest, AnyByteAnywhereGetsAnAnswerAndOnlyLettersAndDigitsCount) {
  const std::string base = "WA2XYZ/P";
  for (std::size_t position = 0; position < base.size(); ++position) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string call = base;
      call[position] = static_cast<char>(byte);
      ContestState s = twoSheets();
      s.currentSheet = 2;
      s.checkedCall = s.callToLog = call;
      checkCall(s);
      // Another position's call packs as the call check packs it, or not at
      // all; a "?" behind the "/" is no query to it, only a part that does not count.
      std::optional<PackedCall> packed = packCall(call);
      EXPECT_EQ(packed.has_value(), s.entryStatus == kStatusNewHead || s.entryStatus == kStatusQuery)
          << position << " " << byte;
      if (packed) {
        EXPECT_EQ(packed->word1, s.packedCall.word1) << position << " " << byte;
        EXPECT_EQ(packed->word2, s.packedCall.word2) << position << " " << byte;
      }
      bool counted = position < 6;
      bool letterOrDigit = (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
      if (counted && !letterOrDigit && !(position > 2 && byte == '/')) {
        EXPECT_EQ(s.entryStatus, kStatusInvalid) << position << " " << byte;
      }
      if (s.entryStatus == kStatusNewHead) {
        EXPECT_GE(s.currentSlot, 27) << position << " " << byte;
        EXPECT_LE(s.currentSlot, 52) << position << " " << byte;
      } else if (byte == '?' && position == base.size() - 1) {
        EXPECT_EQ(s.entryStatus, kStatusQuery);
      } else {
        EXPECT_EQ(s.entryStatus, kStatusInvalid) << position << " " << byte;
      }
    }
  }
}

}  // namespace
}  // namespace qso
