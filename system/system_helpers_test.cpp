#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "system/outside_file.h"
#include "system/signals_blocked.h"
#include "system/standard_descriptors.h"

namespace sys {
namespace {

sigset_t maskOfAThreadStartedUnder(std::initializer_list<int> own) {
  sigset_t seen;
  SignalsBlocked blocked(own);
  std::thread([&seen] { pthread_sigmask(SIG_SETMASK, nullptr, &seen); }).join();
  return seen;
}

TEST(SignalsBlocked, AThreadStartedUnderItLeavesTheProcesssSignalsButNotItsOwnFaults) {
  sigset_t seen = maskOfAThreadStartedUnder({});
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGWINCH, SIGCHLD, SIGUSR1})
    EXPECT_TRUE(sigismember(&seen, signal)) << strsignal(signal);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    EXPECT_FALSE(sigismember(&seen, fault)) << strsignal(fault);
}

TEST(SignalsBlocked, OwnSignalsStayAsTheStarterHadThemAndTheStartersMaskComesBack) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  sigset_t seen = maskOfAThreadStartedUnder({SIGPIPE, SIGXFSZ});
  EXPECT_FALSE(sigismember(&seen, SIGPIPE));
  EXPECT_FALSE(sigismember(&seen, SIGXFSZ));
  EXPECT_TRUE(sigismember(&seen, SIGINT));

  // A starter that blocks SIGPIPE itself gets no thread that takes it.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  seen = maskOfAThreadStartedUnder({SIGPIPE});
  EXPECT_TRUE(sigismember(&seen, SIGPIPE));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);

  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGWINCH})
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << strsignal(signal);
}

// In a child: closes `fd`, opens the standard descriptors, and exits with
// the access mode the descriptor got (O_RDONLY 0, O_WRONLY 1), or 9.
int accessAfterClosing(int fd, ClosedStream closed) {
  pid_t child = fork();
  if (child == 0) {
    close(fd);
    if (!openStandardDescriptors(closed)) _exit(9);
    int flags = fcntl(fd, F_GETFL);
    _exit(flags == -1 ? 9 : (flags & O_ACCMODE));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptors, AClosedStreamIsOpenedOnDevNullAsEmptyOrStillFailing) {
  struct Case {
    int fd;
    ClosedStream closed;
    int access;
  };
  const Case cases[] = {
      {STDIN_FILENO, ClosedStream::asEmpty, O_RDONLY},       {STDOUT_FILENO, ClosedStream::asEmpty, O_WRONLY},
      {STDERR_FILENO, ClosedStream::asEmpty, O_WRONLY},      {STDIN_FILENO, ClosedStream::stillFailing, O_WRONLY},
      {STDOUT_FILENO, ClosedStream::stillFailing, O_RDONLY}, {STDERR_FILENO, ClosedStream::stillFailing, O_RDONLY},
  };
  for (const Case& c : cases)
    EXPECT_EQ(accessAfterClosing(c.fd, c.closed), c.access)
        << "fd " << c.fd << (c.closed == ClosedStream::asEmpty ? " as empty" : " still failing");
}

}  // namespace
}  // namespace sys

// A file from outside is read only when it is a regular file within the
// limit; a link only where links are followed, and a FIFO never waited on.
TEST(OutsideFile, OnlyARegularFileWithinTheLimitIsRead) {
  char folderTemplate[] = "/tmp/outside-file-XXXXXX";
  ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  std::ofstream(folder + "/small") << "W1AW\n";
  std::ofstream(folder + "/large") << std::string(100, 'x');
  ASSERT_EQ(::symlink((folder + "/small").c_str(), (folder + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool followLinks;
    sys::OutsideFault fault;
    const char* text;
  } cases[] = {
      {"small", false, sys::OutsideFault::none, "W1AW\n"},
      {"link", false, sys::OutsideFault::link, ""},
      {"link", true, sys::OutsideFault::none, "W1AW\n"},
      {"fifo", false, sys::OutsideFault::notRegular, ""},
      {"missing", false, sys::OutsideFault::missing, ""},
      {"large", false, sys::OutsideFault::tooLarge, ""},
      {"", false, sys::OutsideFault::notRegular, ""},  // the folder itself
  };
  for (const Case& c : cases) {
    sys::OutsideFile file = sys::readOutsideFile(folder + "/" + c.name, 50, c.followLinks);
    EXPECT_EQ(file.fault, c.fault) << c.name;
    EXPECT_EQ(file.text, c.text) << c.name;
  }
  std::system(("rm -rf " + folder).c_str());
}
