#include "testsupport/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

void changeEnvironment(const std::vector<std::string>& environment) {
  for (const std::string& change : environment) {
    std::size_t equals = change.find('=');
    if (equals == std::string::npos) unsetenv(change.c_str());
    else setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
  }
}

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::string& folder,
                           const std::vector<std::string>& environment, bool errorsApart,
                           const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int in[2], out[2], err[2] = {-1, -1};
  // Close-on-exec, so that no other program a test starts holds these
  // pipes open (a child that never sees the end of its input).
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || (errorsApart && pipe2(err, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe failed");
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(errorsApart ? err[1] : out[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    if (chdir(folder.c_str()) != 0) _exit(127);
    changeEnvironment(environment);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (errorsApart) close(err[1]);
  toProgram_ = in[1];
  fromProgram_ = out[0];
  errorsFromProgram_ = err[0];
}

ChildProgram::~ChildProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    reap();
  }
  for (int fd : {toProgram_, fromProgram_, errorsFromProgram_})
    if (fd >= 0) close(fd);
}

ProgramRun ChildProgram::run(const std::string& program, const std::string& folder,
                             const std::vector<std::string>& lines, const std::vector<std::string>& environment,
                             const std::vector<std::string>& arguments) {
  ChildProgram child(program, folder, environment, true, arguments);
  for (const std::string& line : lines) child.send(line);
  child.finish();
  return {child.output_, child.errors_, child.exitStatus_};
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

bool ChildProgram::readSome(int milliseconds) {
  pollfd ready[2];
  nfds_t count = 0;
  for (int fd : {fromProgram_, errorsFromProgram_})
    if (fd >= 0) ready[count++] = {fd, POLLIN, 0};
  if (count == 0) return false;
  if (poll(ready, count, milliseconds) <= 0) return true;
  char buffer[65536];
  for (nfds_t i = 0; i < count; ++i) {
    if (ready[i].revents == 0) continue;
    bool isOutput = ready[i].fd == fromProgram_;
    ssize_t got = read(ready[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      (isOutput ? output_ : errors_).append(buffer, static_cast<std::size_t>(got));
    } else {
      close(ready[i].fd);
      (isOutput ? fromProgram_ : errorsFromProgram_) = -1;
    }
  }
  return fromProgram_ >= 0;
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
    if (!readSome(static_cast<int>(left.count()))) return false;
  }
}

void ChildProgram::finish() {
  if (toProgram_ >= 0) close(toProgram_);
  toProgram_ = -1;
  // Drain the output so the program never blocks on a full pipe.
  while (readSome(-1) || errorsFromProgram_ >= 0) {
  }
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

}  // namespace testsupport
