#include "keyer/cwdaemon_keyer.h"

#include <gtest/gtest.h>

#include <thread>

#include "keyer/testing/cwdaemon_process.h"
#include "keyer/testing/fake_cwdaemon.h"

namespace qso::keyer {
namespace {

using std::chrono::milliseconds;

std::unique_ptr<CwdaemonKeyer> keyerOn(int port, CwdaemonTiming timing = {}) {
  std::string error;
  auto keyer = CwdaemonKeyer::create({"127.0.0.1", port}, &error, timing);
  EXPECT_TRUE(keyer) << error;
  return keyer;
}

// The health the keyer reaches within `limit`, or the last one seen.
KeyerHealth healthWithin(Keyer& keyer, KeyerHealth wanted, milliseconds limit = milliseconds(5000)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (keyer.health() != wanted && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(milliseconds(5));
  return keyer.health();
}

TEST(CwdaemonAddress, TakesHostAndPortOrSaysWhatIsWrong) {
  struct Case {
    const char* text;
    const char* host;  // null: refused
    int port;
  };
  const Case cases[] = {
      {"cwdaemon", "127.0.0.1", 6789},
      {"cwdaemon:shack", "shack", 6789},
      {"cwdaemon:10.0.0.5:7000", "10.0.0.5", 7000},
      {"cwdaemon:[::1]:7000", "::1", 7000},
      {"cwdaemon:[::1]", "::1", 6789},
      {"cwdaemon:shack:0", nullptr, 0},
      {"cwdaemon:shack:70000", nullptr, 0},
      {"cwdaemon:shack:port", nullptr, 0},
      {"cwdaemon:", nullptr, 0},
      {"winkey", nullptr, 0},
  };
  for (const Case& c : cases) {
    CwdaemonAddress address;
    std::string error;
    bool ok = parseCwdaemonAddress(c.text, &address, &error);
    EXPECT_EQ(ok, c.host != nullptr) << c.text;
    if (ok) {
      EXPECT_EQ(address.host, c.host) << c.text;
      EXPECT_EQ(address.port, c.port) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

// The exact datagrams: a probe at the start, then for each message its
// speed, its reply tag and its text; a speed change and Esc's abort go
// out alone, at once.
TEST(CwdaemonKeyer, SendsTheProtocolsExactDatagrams) {
  FakeCwdaemon daemon;
  auto keyer = keyerOn(daemon.port());
  ASSERT_EQ(healthWithin(*keyer, KeyerHealth::answering), KeyerHealth::answering);
  keyer->send("CQ TEST W1AW+", 28);
  keyer->setSpeed(30);
  keyer->stop();
  ASSERT_TRUE(daemon.waitFor(7));
  EXPECT_EQ(daemon.datagrams(), (std::vector<std::string>{"\x1bh1", " ", "\x1b" "228", "\x1bh2", "CQ TEST W1AW+",
                                                          "\x1b" "230", "\x1b" "4"}));
}

// A daemon that hears but never answers (no refusal comes back) is not
// answering once the probe's reply is overdue.
TEST(CwdaemonKeyer, ADaemonThatNeverRepliesIsNotAnswering) {
  FakeCwdaemon daemon(false);
  auto keyer = keyerOn(daemon.port(), {milliseconds(200), milliseconds(100'000)});
  ASSERT_EQ(healthWithin(*keyer, KeyerHealth::notAnswering), KeyerHealth::notAnswering) << "the first probe";
}

TEST(CwdaemonKeyer, TheLongestKeyingBoundsEveryCharacter) {
  // "0" is the longest character: 5 dashes (15 dots), 4 gaps and 3 after it = 22 dots of 1200/wpm ms.
  EXPECT_EQ(CwdaemonKeyer::longestKeying("0", 20), milliseconds(22 * 60));
  EXPECT_EQ(CwdaemonKeyer::longestKeying("00000", 40), milliseconds(5 * 22 * 30));
}

// The real daemon: its replies keep the keyer answering; killed, the next
// message is refused and the keyer is not answering; started again on the
// same port, the probes find it back.
TEST(CwdaemonKeyer, FollowsTheRealDaemonGoingAndComingBack) {
  auto daemon = std::make_unique<CwdaemonProcess>();
  int port = daemon->port();
  auto keyer = keyerOn(port, {milliseconds(1500), milliseconds(200)});
  ASSERT_EQ(healthWithin(*keyer, KeyerHealth::answering), KeyerHealth::answering);
  keyer->send("E", 60);
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(keyer->health(), KeyerHealth::answering);

  daemon->kill();
  keyer->send("TEST", 60);
  ASSERT_EQ(healthWithin(*keyer, KeyerHealth::notAnswering), KeyerHealth::notAnswering);

  daemon = std::make_unique<CwdaemonProcess>(port);
  EXPECT_EQ(healthWithin(*keyer, KeyerHealth::answering), KeyerHealth::answering);
}

// Esc during a message: cwdaemon stops and says "break" instead of the
// message's reply, which must not count as a keyer gone silent once the
// message would have ended.
TEST(CwdaemonKeyer, AnAbortedMessageIsNotAwaited) {
  CwdaemonProcess daemon;
  auto keyer = keyerOn(daemon.port(), {milliseconds(300), milliseconds(100'000)});
  ASSERT_EQ(healthWithin(*keyer, KeyerHealth::answering), KeyerHealth::answering);
  keyer->send("0000", 60);  // 1.76 s, as long as its bound
  std::this_thread::sleep_for(milliseconds(300));
  keyer->stop();
  std::this_thread::sleep_for(milliseconds(2500));
  EXPECT_EQ(keyer->health(), KeyerHealth::answering);
}

}  // namespace
}  // namespace qso::keyer
