#include "keyer/sound_player.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace qso::keyer {

void AplayPlayer::play(const std::string& file) {
  stop();
  std::vector<std::string> words = {program_, "-q"};
  if (!device_.empty()) words.insert(words.end(), {"-D", device_});
  words.push_back("--");
  words.push_back(file);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Its output would break into the screen: the player keeps quiet (-q),
  // and a fault of its own shows only as a message not heard.
  if (posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ) == 0) pid_ = pid;
}

void AplayPlayer::stop() {
  if (pid_ < 0) return;
  if (waitpid(pid_, nullptr, WNOHANG) == 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

}  // namespace qso::keyer
