#include "rig/radio_link.h"

#include <gtest/gtest.h>

#include "logger/rig/testing/scripted_radio.h"

namespace qso {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr RadioTiming kQuick{milliseconds(100), milliseconds(5)};
constexpr milliseconds kLong(5000);  // a bound on waits that must end far sooner

std::uint64_t frequencyOf(const RadioAnswer& answer) { return answer.reading ? answer.reading->frequencyHz : 0; }

// A move of the radio just before a read, and the orders given before it,
// are in the reading: it is begun after the read was asked.
TEST(RadioLink, EachReadIsFreshAndOrdersComeFirst) {
  ScriptedRadio radio(7'025'000, "CW");
  RadioLink link(radio, kQuick);
  link.start();
  ASSERT_EQ(frequencyOf(link.read()), 7'025'000u);  // waits for the first opening
  radio.put(14'200'000, "USB");
  RadioAnswer moved = link.read();
  EXPECT_EQ(frequencyOf(moved), 14'200'000u);
  EXPECT_EQ(moved.reading->modeName, "USB");

  link.tune(21'025'000);
  link.setMode("CW");
  RadioAnswer answer = link.read();
  ASSERT_TRUE(answer.reading);
  EXPECT_EQ(answer.reading->frequencyHz, 21'025'000u);
  EXPECT_EQ(answer.reading->modeName, "CW");
  EXPECT_EQ(radio.told(), (std::vector<std::string>{"TUNE 21025000", "MODE CW"}));
}

// A reading of two answers of 150 ms takes 300 ms, the whole answer limit:
// the thread reads ahead, so every read is served within the limit by a
// reading still fresh, and a move of the radio is followed.
TEST(RadioLink, ARadioThatAnswersSlowlyIsFollowedWithoutTheLimitBeingPassed) {
  ScriptedRadio radio(14'025'000, "CW");
  radio.answerAfter(milliseconds(300));
  RadioLink link(radio, RadioTiming{});
  link.start();
  ASSERT_TRUE(link.TEST_waitUntilLinked(true, kLong));
  radio.put(7'025'000, "CW");
  bool moved = false;
  for (int i = 0; i < 12 && !moved; ++i) {
    Clock::time_point start = Clock::now();
    RadioAnswer answer = link.read();
    EXPECT_LT(Clock::now() - start, milliseconds(300) + milliseconds(250)) << "read " << i;
    ASSERT_FALSE(answer.lost) << "read " << i;
    ASSERT_TRUE(answer.reading) << "read " << i;
    moved = answer.reading->frequencyHz == 7'025'000u;
    std::this_thread::sleep_for(milliseconds(50));  // the operator between two lines
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(link.linked());
}

// A radio held in an exchange past its own timeouts is given up on, each
// read waiting at most the limit; the link is down until the radio answers
// again, and no read waits meanwhile.
TEST(RadioLink, ASilentRadioIsGivenUpOnThenNothingWaitsUntilItIsBack) {
  ScriptedRadio radio;
  RadioLink link(radio, kQuick);
  link.start();
  ASSERT_TRUE(link.read().reading);

  radio.holdReads(true);
  Clock::time_point start = Clock::now();
  RadioAnswer answer;
  while (!answer.lost && Clock::now() - start < kLong) {
    Clock::time_point one = Clock::now();
    answer = link.read();
    EXPECT_LT(Clock::now() - one, kQuick.answerLimit + milliseconds(200));
  }
  ASSERT_TRUE(answer.lost);
  EXPECT_FALSE(link.linked());
  int readsBefore = radio.reads();
  EXPECT_TRUE(link.read().lost);  // down: not asked again
  link.tune(7'000'000);           // nor told anything
  EXPECT_EQ(radio.reads(), readsBefore);
  EXPECT_TRUE(radio.told().empty());

  radio.holdReads(false);
  ASSERT_TRUE(link.TEST_waitUntilLinked(true, kLong));
  EXPECT_TRUE(link.read().reading);
}

TEST(RadioLink, ARadioThatCannotBeReachedIsTriedAgainInTheBackground) {
  ScriptedRadio radio;
  radio.answer(false);
  RadioLink link(radio, kQuick);
  link.start();
  ASSERT_TRUE(link.TEST_waitUntilLinked(false, kLong));
  EXPECT_TRUE(link.read().lost);
  int opens = radio.opens();
  radio.answer(true);
  ASSERT_TRUE(link.TEST_waitUntilLinked(true, kLong));
  EXPECT_GT(radio.opens(), opens);
  EXPECT_TRUE(link.read().reading);

  // Lost while linked: found by the thread's next reading, no read served
  // by one from before.
  radio.answer(false);
  ASSERT_TRUE(link.TEST_waitUntilLinked(false, kLong));
  RadioAnswer answer = link.read();
  EXPECT_TRUE(answer.lost);
  EXPECT_FALSE(answer.reading);
}

TEST(RadioLink, EndsWhileTheRadioIsBeingTriedAgain) {
  ScriptedRadio radio;
  radio.answer(false);
  RadioLink link(radio, {milliseconds(100), milliseconds(60'000)});
  link.start();
  ASSERT_TRUE(link.TEST_waitUntilLinked(false, kLong));
  // The destructor does not wait out the minute before the next try.
}

}  // namespace
}  // namespace qso
