// hamlib itself: against hamlib's rigctld with its dummy radio, its dummy
// radio opened directly, and a rigctld of our own for what goes wrong.
#include "rig/hamlib_radio.h"

#include <hamlib/rig.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "logger/rig/testing/fake_kenwood.h"
#include "logger/rig/testing/fake_rigctld.h"
#include "logger/rig/testing/rigctld_process.h"

namespace qso {
namespace {

using std::chrono::milliseconds;

std::unique_ptr<HamlibRadio> radioAt(const std::string& address, milliseconds limit = milliseconds(300)) {
  std::string error;
  std::optional<RadioAddress> at = rigctldAddress(address, &error);
  EXPECT_TRUE(at) << error;
  std::unique_ptr<HamlibRadio> radio = HamlibRadio::create(*at, limit, &error);
  EXPECT_TRUE(radio) << error;
  return radio;
}

TEST(RigctldAddress, HostAndPortOrTheUsualPort) {
  struct {
    const char* given;
    const char* pathname;  // "" when refused
  } cases[] = {
      {"localhost", "localhost:4532"},
      {"shack.local:4533", "shack.local:4533"},
      {"[::1]", "[::1]:4532"},
      {"[::1]:4600", "[::1]:4600"},
      {"", ""},
      {":4532", ""},
      {"host:", ""},
      {"host:0", ""},
      {"host:65536", ""},
      {"host:45x", ""},
      {"::1", ""},
      {"[::1", ""},
      {"[::1]4532", ""},
  };
  for (const auto& c : cases) {
    std::string error;
    std::optional<RadioAddress> address = rigctldAddress(c.given, &error);
    EXPECT_EQ(address ? address->pathname : "", c.pathname) << c.given;
    if (address) EXPECT_EQ(address->model, kNetRigctlModel);
    else EXPECT_NE(error.find(c.given), std::string::npos) << error;
  }
}

// What hamlib hands over is held to a frequency the bands can have.
TEST(RadioReadings, OnlyAWholeFiniteFrequencyIsAReading) {
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -14e6, -0.5, 1e17})
    EXPECT_FALSE(readingOf(bad, RIG_MODE_CW)) << bad;
  // A radio that says 0 Hz answered: its mode, and no frequency.
  for (double none : {0.0, 0.4}) {
    std::optional<RadioReading> reading = readingOf(none, RIG_MODE_USB);
    ASSERT_TRUE(reading) << none;
    EXPECT_EQ(reading->frequencyHz, 0u);
    EXPECT_EQ(reading->kind, RadioModeKind::phone);
  }
  std::optional<RadioReading> reading = readingOf(14'025'000.4, RIG_MODE_CWR);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->frequencyHz, 14'025'000u);
  EXPECT_EQ(reading->kind, RadioModeKind::cw);
  EXPECT_EQ(reading->modeName, "CWR");
  EXPECT_EQ(readingOf(14e6, RIG_MODE_PKTUSB)->kind, RadioModeKind::data);
  // Two modes at once, or none: no kind, no name.
  EXPECT_EQ(readingOf(14e6, RIG_MODE_USB | RIG_MODE_CW)->kind, RadioModeKind::none);
  EXPECT_EQ(readingOf(14e6, RIG_MODE_USB | RIG_MODE_CW)->modeName, "");
  EXPECT_EQ(readingOf(14e6, RIG_MODE_NONE)->kind, RadioModeKind::none);
}

TEST(HamlibRadio, ReadsAndSetsTheDummyRadioThroughRigctld) {
  Rigctld rigctld;
  rigctld.tune(7'025'000);
  rigctld.setMode("CW");
  std::unique_ptr<HamlibRadio> radio = radioAt(rigctld.address());
  EXPECT_EQ(radio->name(), rigctld.address() + " (HAMLIB NET RIGCTL)");
  ASSERT_TRUE(radio->open());
  std::optional<RadioReading> reading = radio->read();
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->frequencyHz, 7'025'000u);
  EXPECT_EQ(reading->modeName, "CW");

  // Another program on the same rigctld moves the radio: the next read has it.
  rigctld.tune(14'200'000);
  rigctld.setMode("USB");
  reading = radio->read();
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->frequencyHz, 14'200'000u);
  EXPECT_EQ(reading->kind, RadioModeKind::phone);
  // Moved to 0 Hz: no frequency, not the one hamlib had last.
  rigctld.tune(0);
  reading = radio->read();
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->frequencyHz, 0u);

  EXPECT_TRUE(radio->tune(21'025'000));
  EXPECT_TRUE(radio->setMode("CW"));
  EXPECT_EQ(rigctld.frequency(), 21'025'000u);
  EXPECT_EQ(rigctld.mode(), "CW");

  // Gone and back: the same radio opens again.
  rigctld.kill();
  EXPECT_FALSE(radio->read());
  radio->close();
  EXPECT_FALSE(radio->open());
  rigctld.restart();
  ASSERT_TRUE(radio->open());
  EXPECT_TRUE(radio->read());
}

TEST(HamlibRadio, OpensARadioByItsModelNumber) {
  std::string error;
  std::unique_ptr<HamlibRadio> dummy = HamlibRadio::create({1, "", 0}, milliseconds(300), &error);
  ASSERT_TRUE(dummy) << error;
  EXPECT_EQ(dummy->name(), "MODEL 1 (HAMLIB DUMMY)");
  ASSERT_TRUE(dummy->open());
  ASSERT_TRUE(dummy->tune(3'525'000));
  EXPECT_EQ(dummy->read()->frequencyHz, 3'525'000u);

  EXPECT_FALSE(HamlibRadio::create({999999, "", 0}, milliseconds(300), &error));
  EXPECT_EQ(error, "hamlib has no radio model 999999 (rigctl -l lists them)");
  EXPECT_FALSE(HamlibRadio::create({1, "", 9600}, milliseconds(300), &error));
  EXPECT_EQ(error, "radio model 1 is no serial radio: it takes no speed");
  // A serial model names its port and speed.
  std::unique_ptr<HamlibRadio> serial = HamlibRadio::create({1035, "/dev/ttyUSB7", 38400}, milliseconds(300), &error);
  ASSERT_TRUE(serial) << error;
  EXPECT_EQ(serial->name().rfind("MODEL 1035 (", 0), 0u);
  EXPECT_NE(serial->name().find(") ON /dev/ttyUSB7 AT 38400 BAUD"), std::string::npos) << serial->name();
}

// Nonsense, a late answer or a hang-up: no reading, and never a wrong one.
TEST(HamlibRadio, AnswersThatAreNoReadingGiveNone) {
  FakeRigctld fake;
  std::unique_ptr<HamlibRadio> radio = radioAt(fake.address(), milliseconds(100));
  ASSERT_TRUE(radio->open());
  ASSERT_EQ(radio->read()->frequencyHz, 14'025'000u);

  fake.answerReads(FakeRigctld::Reads::nonsense);
  fake.setNonsense({"nan\n", "CW\n2400\n", "-7025000\n", "CW\n2400\n", "1e400\n", "CW\n2400\n", "RPRT -1\n",
                    "\xff\xfe\n", "14025000 MHz trailing\n", "\n"});
  for (int i = 0; i < 6; ++i) {
    std::optional<RadioReading> reading = radio->read();
    EXPECT_TRUE(!reading || reading->frequencyHz == 14'025'000u) << "read " << i << " gave " << reading->frequencyHz;
  }

  fake.answerReads(FakeRigctld::Reads::late, milliseconds(5000));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(radio->read());
  // hamlib's own timeout ends the exchange, long before the answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2000));
  radio->close();

  fake.answerReads(FakeRigctld::Reads::asTheDummy);
  ASSERT_TRUE(radio->open());
  fake.answerReads(FakeRigctld::Reads::hangUp);
  EXPECT_FALSE(radio->read());
}

// A serial TS-2000 that says 0 Hz gives no frequency, not the one hamlib
// had last; its frequency back is read again.
TEST(HamlibRadio, ASerialRadioAt0HzGivesNoFrequency) {
  FakeKenwood kenwood;
  std::string error;
  std::unique_ptr<HamlibRadio> radio = HamlibRadio::create({2014, kenwood.device(), 9600}, milliseconds(300), &error);
  ASSERT_TRUE(radio) << error;
  ASSERT_TRUE(radio->open()) << radio->fault();
  std::optional<RadioReading> reading = radio->read();
  ASSERT_TRUE(reading) << radio->fault();
  EXPECT_EQ(reading->frequencyHz, 14'025'000u);
  EXPECT_EQ(reading->modeName, "CW");
  kenwood.tune(0);
  reading = radio->read();
  ASSERT_TRUE(reading) << radio->fault();
  EXPECT_EQ(reading->frequencyHz, 0u);
  kenwood.tune(7'025'000);
  EXPECT_EQ(radio->read()->frequencyHz, 7'025'000u);
}

// A radio that cannot be opened says why, in the system's or hamlib's words.
TEST(HamlibRadio, SaysWhyItCannotBeOpened) {
  std::string nowhere = FakeRigctld().address();  // nothing listens once it is gone
  struct {
    RadioAddress address;
    const char* fault;
  } cases[] = {
      {{kNetRigctlModel, nowhere, 0}, "CONNECTION REFUSED"},
      {{kNetRigctlModel, "no-such-host.invalid:4532", 0}, "HOST UNKNOWN"},
      {{2014, "/dev/no-such-tty9", 0}, "NO SUCH DEVICE"},  // a serial radio whose cable is gone
      {{2014, "/tmp", 0}, "IS A DIRECTORY"},
  };
  for (const auto& c : cases) {
    std::string error;
    std::unique_ptr<HamlibRadio> radio = HamlibRadio::create(c.address, milliseconds(100), &error);
    ASSERT_TRUE(radio) << error;
    EXPECT_FALSE(radio->open()) << c.address.pathname;
    EXPECT_EQ(radio->fault(), c.fault) << c.address.pathname;
  }
  FakeRigctld fake;
  std::unique_ptr<HamlibRadio> radio = radioAt(fake.address(), milliseconds(100));
  ASSERT_TRUE(radio->open());
  fake.answerReads(FakeRigctld::Reads::late, milliseconds(5000));
  EXPECT_FALSE(radio->read());
  EXPECT_EQ(radio->fault(), "NO ANSWER");
}

// A connection reset as it is taken is tried again at once; two in a row
// are a radio that does not answer.
TEST(HamlibRadio, OpensThroughAConnectionResetAtOnce) {
  FakeRigctld fake;
  std::unique_ptr<HamlibRadio> radio = radioAt(fake.address(), milliseconds(100));
  fake.resetNextClients(1);
  ASSERT_TRUE(radio->open());
  EXPECT_EQ(radio->read()->frequencyHz, 14'025'000u);
  radio->close();
  fake.resetNextClients(2);
  EXPECT_FALSE(radio->open());
  EXPECT_TRUE(radio->open());
}

}  // namespace
}  // namespace qso
