#include "child_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace qso {

ChildProgram::ChildProgram(const std::string& program, const std::string& folder) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    unsetenv("QSOKEEPER_PRINTER");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toProgram_ = in[1];
  fromProgram_ = out[0];
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    reap();
  }
  if (toProgram_ >= 0) close(toProgram_);
  if (fromProgram_ >= 0) close(fromProgram_);
}

void ChildProgram::send(const std::string& line) {
  std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(toProgram_, text.data() + done, text.size() - done);
    if (n <= 0) return;  // the program is gone; the next wait says so
    done += static_cast<std::size_t>(n);
  }
}

bool ChildProgram::waitFor(const std::string& text, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Only the tail can complete a match begun before the last read.
  std::size_t from = seen_;
  for (;;) {
    std::size_t found = output_.find(text, from);
    if (found != std::string::npos) {
      seen_ = found + text.size();
      // Drop what lies behind, or a long contest makes every find slower.
      if (seen_ > (1 << 20)) {
        output_.erase(0, seen_ - 400);
        seen_ = 400;
      }
      return true;
    }
    from = output_.size() > text.size() ? output_.size() - text.size() : 0;
    if (from < seen_) from = seen_;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fromProgram_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[65536];
    ssize_t got = read(fromProgram_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(got));
  }
}

void ChildProgram::finish() {
  if (toProgram_ >= 0) close(toProgram_);
  toProgram_ = -1;
  // Drain the output so the program never blocks on a full pipe.
  char buffer[65536];
  for (ssize_t got; (got = read(fromProgram_, buffer, sizeof buffer)) > 0;)
    output_.append(buffer, static_cast<std::size_t>(got));
  reap();
}

void ChildProgram::stop(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  finish();
}

void ChildProgram::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  reap();
}

void ChildProgram::reap() {
  if (pid_ <= 0) return;
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0) {
  }
  pid_ = -1;
  maxRssKiB_ = usage.ru_maxrss;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qso
