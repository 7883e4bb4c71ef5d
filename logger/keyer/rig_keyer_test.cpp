#include "keyer/rig_keyer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "rig/hamlib_radio.h"
#include "logger/rig/testing/rigctld_process.h"

namespace qso::keyer {
namespace {

using std::chrono::milliseconds;

TEST(MorsePieces, CutBetweenWordsToWhatTheRadioTakes) {
  struct Case {
    const char* text;
    std::size_t most;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"CQ TEST W1AW", 24, {"CQ TEST W1AW"}},
      {"CQ CQ TEST W1AW W1AW TEST", 12, {"CQ CQ TEST", "W1AW W1AW", "TEST"}},
      {"ABCDEFGHIJ K", 4, {"ABCD", "EFGH", "IJ K"}},  // a word longer than a piece is cut
      {"++K1ABC-- 5NN", 24, {"K1ABC 5NN"}},           // cwdaemon's speed marks mean nothing to a radio
      {"  ", 24, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(morsePieces(c.text, c.most), c.pieces) << c.text;
}

// A radio that keys slowly: what it was given, in order.
struct SlowKeyingRadio : Radio {
  std::string name() const override { return "SLOW"; }
  bool open() override { return true; }
  void close() override {}
  std::optional<RadioReading> read() override { return RadioReading{14'025'000, RadioModeKind::cw, "CW"}; }
  bool tune(std::uint64_t) override { return true; }
  bool setMode(const std::string&) override { return true; }
  bool sendMorse(const std::string& text) override {
    std::this_thread::sleep_for(milliseconds(50));
    std::lock_guard<std::mutex> lock(mutex);
    keyed.push_back(text);
    return true;
  }
  bool stopMorse() override {
    std::lock_guard<std::mutex> lock(mutex);
    keyed.push_back("STOP");
    return true;
  }
  std::vector<std::string> seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return keyed;
  }
  std::mutex mutex;
  std::vector<std::string> keyed;
};

// Pieces go to the radio in order, never from the caller's thread; Esc
// goes before what still waits, which is dropped.
TEST(RigKeyer, KeysInPiecesAndStopsBeforeWhatWaits) {
  SlowKeyingRadio radio;
  RadioLink link(radio, {});
  link.start();
  ASSERT_TRUE(link.TEST_waitUntilLinked(true, milliseconds(2000)));
  RigKeyer keyer(link, radio.name(), 10);
  auto before = std::chrono::steady_clock::now();
  keyer.send("CQ CQ TEST W1AW W1AW TEST K", 28);
  EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(40)) << "the caller never waits for the radio";
  std::this_thread::sleep_for(milliseconds(20));
  keyer.stop();
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(radio.seen(), (std::vector<std::string>{"CQ CQ TEST", "STOP"}));
  EXPECT_EQ(keyer.health(), KeyerHealth::answering);
  EXPECT_EQ(keyer.name(), "RADIO SLOW");
}

// hamlib's send_morse reaches the radio through rigctld.  (Its
// stop_morse through rigctld answers an error in hamlib 4.5.)
TEST(RigKeyer, HamlibKeysThroughRigctld) {
  Rigctld rigctld;
  std::string error;
  auto radio = HamlibRadio::create(*rigctldAddress(rigctld.address(), &error), milliseconds(1000), &error);
  ASSERT_TRUE(radio) << error;
  ASSERT_TRUE(radio->open());
  EXPECT_TRUE(radio->sendMorse("CQ TEST"));
  radio->close();
}

}  // namespace
}  // namespace qso::keyer
