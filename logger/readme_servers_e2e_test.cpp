// The README's command lines for trying the radio and the keyer without
// either, run as the README shows them (only the port made the test's own):
// an operator who copies them gets what the README says.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/reserved_port.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::readWholeFile;

// The words of the README's command that starts with `start`, in backticks.
std::vector<std::string> readmeCommand(const std::string& start) {
  const std::string readme = readWholeFile(QSOKEEPER_README);
  const std::size_t at = readme.find("`" + start);
  if (at == std::string::npos) return {};
  std::istringstream line(readme.substr(at + 1, readme.find('`', at + 1) - at - 1));
  std::vector<std::string> words;
  for (std::string word; line >> word;) words.push_back(word);
  return words;
}

// A daemon of the test's own, killed when the guard goes (and with the test).
struct Daemon {
  pid_t pid = -1;
  Daemon(const std::string& program, const std::vector<std::string>& words) {
    pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      std::vector<char*> argv = {const_cast<char*>(program.c_str())};
      for (std::size_t i = 1; i < words.size(); ++i) argv.push_back(const_cast<char*>(words[i].c_str()));
      argv.push_back(nullptr);
      std::freopen("/dev/null", "w", stdout);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Daemon() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// What a command prints on its standard output.
std::string output(std::vector<std::string> words) {
  std::string command;
  for (const std::string& w : words) command += w + " ";
  FILE* pipe = popen((command + "2>/dev/null").c_str(), "r");
  std::string text;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  if (pipe) pclose(pipe);
  return text;
}

TEST(TheReadmesServers, TheDummyRadioStartsOn145MhzFmAndRigctlMovesIt) {
  std::vector<std::string> rigctld = readmeCommand("rigctld -m 1`");
  std::vector<std::string> move = readmeCommand("rigctl -m 2 F");
  ASSERT_EQ(rigctld, (std::vector<std::string>{"rigctld", "-m", "1"}));
  ASSERT_GE(move.size(), 3u);
  const std::string port = std::to_string(testsupport::reservedPort());
  rigctld.insert(rigctld.end(), {"-T", "127.0.0.1", "-t", port});
  Daemon radio(RIGCTLD_PATH, rigctld);
  const std::vector<std::string> read = {RIGCTL_PATH, "-m", "2", "-r", "127.0.0.1:" + port, "f", "m"};
  std::string before;
  for (int tries = 0; tries < 100 && before.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    before = output(read);
  }
  EXPECT_EQ(before.substr(0, before.find('\n')), "145000000") << before;
  EXPECT_NE(before.find("\nFM\n"), std::string::npos) << before;
  move[0] = RIGCTL_PATH;
  move.insert(move.begin() + 3, {"-r", "127.0.0.1:" + port});
  output(move);
  EXPECT_EQ(output(read).substr(0, 12), "14025000\nCW\n");
}

TEST(TheReadmesServers, TheTryOutCwdaemonAnswersOnItsPort) {
  std::vector<std::string> cwdaemon = readmeCommand("cwdaemon -n");
  ASSERT_GE(cwdaemon.size(), 3u);
  const int port = testsupport::reservedPort();
  bool portGiven = false;
  for (std::size_t i = 1; i + 1 < cwdaemon.size(); ++i)
    if (cwdaemon[i] == "-p") cwdaemon[i + 1] = std::to_string(port), portGiven = true;
  ASSERT_TRUE(portGiven);
  Daemon keyer(CWDAEMON_PATH, cwdaemon);
  // cwdaemon's reply request: Esc h, then the next message; the reply comes
  // once that message is keyed.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  timeval wait{0, 100000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  for (int tries = 0; tries < 50 && reply.empty(); ++tries) {
    for (const std::string& message : {std::string("\x1bhREADME"), std::string("E")})
      sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    char buffer[64];
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) reply.assign(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  EXPECT_EQ(reply.substr(0, 7), "hREADME") << reply;
}

}  // namespace
}  // namespace qso
