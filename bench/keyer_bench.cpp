// What the keyer adds between a key and the air: the built qsokeeper on a
// pseudo-terminal with a keyer on a loopback cwdaemon (a UDP listener that
// stamps each datagram's arrival), F1 pressed again and again; the time
// from the key's bytes written to the terminal to the message's datagram
// received, beside a plain send of the same datagram from this process.
//   keyer_bench [--presses N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"
#include "keyer/testing/fake_cwdaemon.h"
#include "line_editor/testing/pty_program.h"
#include "testsupport/program_environment.h"
#include "testsupport/temp_folder.h"

namespace {

using qso::bench::Clock;

constexpr const char* kMessage = "CQ TEST W1AW W1AW TEST";

// The time from `start` to the arrival of the first datagram `text` after `seen`.
double millisToArrival(qso::keyer::FakeCwdaemon& daemon, std::size_t seen, Clock::time_point start,
                       const std::string& text) {
  for (int tries = 0; tries < 2000; ++tries) {
    std::vector<std::string> datagrams = daemon.datagrams();
    std::vector<Clock::time_point> arrivals = daemon.arrivals();
    for (std::size_t i = seen; i < datagrams.size(); ++i)
      if (datagrams[i] == text) return std::chrono::duration<double, std::milli>(arrivals[i] - start).count();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  int presses = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--presses") == 0) presses = std::atoi(argv[i + 1]);

  qso::keyer::FakeCwdaemon daemon;
  testsupport::TempFolder temp("keyer-bench");
  qso::editor::PtyProgram keeper(
      QSOKEEPER_PATH, temp.path(),
      qso::programEnvironment({"QSOKEEPER_KEYER=cwdaemon:127.0.0.1:" + std::to_string(daemon.port()),
                               "QSOKEEPER_CALL=W1AW"}));
  for (const char* line : {"N", "N", "N", "KEYER BENCH", "1", "20", "1", "N", "06/25/26", "CW", "", "1800"}) {
    keeper.send(std::string(line) + "\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!keeper.waitForText("COMMAND OR CALL:")) {
    std::fprintf(stderr, "keyer_bench: qsokeeper did not reach its prompt\n%s", keeper.screen().c_str());
    return 1;
  }

  std::vector<double> keyed, plain;
  int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(daemon.port()));
  ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  for (int i = 0; i < presses + 10; ++i) {
    std::size_t seen = daemon.datagrams().size();
    Clock::time_point start = Clock::now();
    keeper.send("\x1bOP");  // F1
    double key = millisToArrival(daemon, seen, start, kMessage);
    keeper.waitUntil([] { return false; }, std::chrono::milliseconds(1));  // the screen's output read

    seen = daemon.datagrams().size();
    start = Clock::now();
    ::send(sock, kMessage, std::strlen(kMessage), 0);
    double send = millisToArrival(daemon, seen, start, kMessage);
    if (i >= 10) {  // the first are the warm-up
      keyed.push_back(key);
      plain.push_back(send);
    }
  }
  ::close(sock);
  keeper.send("QRT\r");
  keeper.waitForText("UTC?");
  keeper.send("1900\r");
  keeper.waitExit();

  double median = qso::bench::percentile(keyed, 0.5);
  double baseline = qso::bench::percentile(plain, 0.5);
  std::printf("%-44s %9s %9s\n", "figure (milliseconds)", "median", "p99");
  std::printf("%-44s %9.3f %9.3f\n", "F1 to its datagram, through qsokeeper", median, qso::bench::percentile(keyed, 0.99));
  std::printf("%-44s %9.3f %9.3f\n", "a plain send of the same datagram", baseline,
              qso::bench::percentile(plain, 0.99));
  bool ok = median <= 2.0;
  std::printf("TARGET key press to datagram sent: %.3f ms (%.1fx of %.3f ms plain send, goal <= 2 ms) %s\n", median,
              baseline > 0 ? median / baseline : 0.0, baseline, ok ? "ok" : "SHORT");
  return ok ? 0 : 1;
}
