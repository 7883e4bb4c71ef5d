#include "rig/radio_link.h"

#include <gtest/gtest.h>

#include "rig/testing/scripted_radio.h"

namespace qso {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr RadioTiming kQuick{milliseconds(100), milliseconds(5)};
constexpr milliseconds kLong(5000);  // a bound on waits that must end far sooner

TEST(RadioLink, EachReadIsFreshAndOrdersComeFirst) {
  ScriptedRadio radio(7'025'000, "CW");
  RadioLink link(radio, kQuick);
  link.start();
  ASSERT_EQ(link.read()->frequencyHz, 7'025'000u);  // waits for the first opening
  radio.put(14'200'000, "USB");
  EXPECT_EQ(link.read()->frequencyHz, 14'200'000u);

  link.tune(21'025'000);
  link.setMode("CW");
  std::optional<RadioReading> reading = link.read();
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->frequencyHz, 21'025'000u);
  EXPECT_EQ(reading->modeName, "CW");
  EXPECT_EQ(radio.told(), (std::vector<std::string>{"TUNE 21025000", "MODE CW"}));
}

// A read that does not come back within the limit is given up on at the
// limit; the link is down until the radio answers again, and no read
// waits meanwhile.
TEST(RadioLink, ASilentRadioCostsOneLimitThenNothingUntilItIsBack) {
  ScriptedRadio radio;
  RadioLink link(radio, kQuick);
  link.start();
  ASSERT_TRUE(link.read());

  radio.holdReads(true);
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(link.read());
  EXPECT_LT(Clock::now() - start, kLong);
  EXPECT_FALSE(link.linked());
  int readsBefore = radio.reads();
  EXPECT_FALSE(link.read());  // down: not asked again
  link.tune(7'000'000);       // nor told anything
  EXPECT_EQ(radio.reads(), readsBefore);
  EXPECT_TRUE(radio.told().empty());

  radio.holdReads(false);
  ASSERT_TRUE(link.waitUntilLinked(true, kLong));
  EXPECT_TRUE(link.read());
}

TEST(RadioLink, ARadioThatCannotBeReachedIsTriedAgainInTheBackground) {
  ScriptedRadio radio;
  radio.answer(false);
  RadioLink link(radio, kQuick);
  link.start();
  EXPECT_FALSE(link.read());
  ASSERT_TRUE(link.waitUntilLinked(false, kLong));
  int opens = radio.opens();
  radio.answer(true);
  ASSERT_TRUE(link.waitUntilLinked(true, kLong));
  EXPECT_GT(radio.opens(), opens);
  EXPECT_TRUE(link.read());

  // Lost while linked: the read that finds it is the last to ask.
  radio.answer(false);
  EXPECT_FALSE(link.read());
  EXPECT_FALSE(link.linked());
}

TEST(RadioLink, EndsWhileTheRadioIsBeingTriedAgain) {
  ScriptedRadio radio;
  radio.answer(false);
  RadioLink link(radio, {milliseconds(100), milliseconds(60'000)});
  link.start();
  ASSERT_TRUE(link.waitUntilLinked(false, kLong));
  // The destructor does not wait out the minute before the next try.
}

}  // namespace
}  // namespace qso
