#include "program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qso::testing {

std::string makeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qsokeeper-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "";
  return pattern;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& lines,
                      const std::string& environment) {
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  writeFile(folder + "/.input", input);
  std::string command = "cd '" + folder + "' && env -u QSOKEEPER_PRINTER " + environment + " '" +
                        QSOKEEPER_PATH + "' < .input > .output 2> .errors";
  int status = std::system(command.c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = readFile(folder + "/.output");
  run.errors = readFile(folder + "/.errors");
  for (const char* name : {"/.input", "/.output", "/.errors"}) std::filesystem::remove(folder + name);
  return run;
}

}  // namespace qso::testing

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace qso::testing {

LiveProgram::LiveProgram(const std::string& folder) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    unsetenv("QSOKEEPER_PRINTER");
    execl(QSOKEEPER_PATH, QSOKEEPER_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toProgram_ = in[1];
  fromProgram_ = out[0];
  signal(SIGPIPE, SIG_IGN);
}

LiveProgram::~LiveProgram() {
  if (toProgram_ >= 0) close(toProgram_);
  if (pid_ > 0) kill();
  if (fromProgram_ >= 0) close(fromProgram_);
}

void LiveProgram::send(const std::string& line) {
  std::string text = line + "\n";
  if (write(toProgram_, text.data(), text.size()) < 0) return;  // the program may be gone
}

bool LiveProgram::waitFor(const std::string& text, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    std::size_t found = output_.find(text, seen_);
    if (found != std::string::npos) {
      seen_ = found + text.size();
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fromProgram_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(fromProgram_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
  }
}

int LiveProgram::stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  while (waitFor("\x01never\x01", 10)) {
  }  // reads what the program still writes, up to its end
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void LiveProgram::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace qso::testing
