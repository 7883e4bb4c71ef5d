#include "keyer/sound_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "testsupport/temp_folder.h"

namespace qso::keyer {
namespace {

// A stand-in for aplay: a script that writes its arguments down, then
// plays for a long while, as a long message does.
std::string fakePlayer(const std::string& folder) {
  std::string path = folder + "/aplay";
  std::string played = folder + "/played";
  std::ofstream(path) << "#!/bin/sh\n"
                      << "trap 'kill $!; echo ended >> " << played << "; exit 0' TERM\n"
                      << "echo \"$@\" >> " << played << "\nsleep 30 &\nwait $!\n";
  chmod(path.c_str(), 0755);
  return path;
}

std::string waitForFile(const std::string& path, std::size_t lines) {
  for (int i = 0; i < 500; ++i) {
    std::string text = testsupport::readWholeFile(path);
    std::size_t count = 0;
    for (char c : text) count += c == '\n';
    if (count >= lines) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return testsupport::readWholeFile(path);
}

// The device and the file as aplay takes them (a file named like an
// option stays a file); a new message or Esc ends the one playing, at once.
TEST(AplayPlayer, PlaysOnTheDeviceAndStopsAtOnce) {
  testsupport::TempFolder temp("sound-player");
  AplayPlayer player("hw:1", fakePlayer(temp.path()));
  std::string played = temp.path() + "/played";
  player.play("cq.wav");
  waitForFile(played, 1);
  player.play("-x.wav");
  waitForFile(played, 3);
  auto before = std::chrono::steady_clock::now();
  player.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "not waited out";
  EXPECT_EQ(waitForFile(played, 4), "-q -D hw:1 -- cq.wav\nended\n-q -D hw:1 -- -x.wav\nended\n");
}

}  // namespace
}  // namespace qso::keyer
