// The system's player for a phone message's sound file: alsa-utils' aplay
// on the device named by --keyer-audio (its own default when none), one
// file at a time; a new message or Esc ends the one playing.
#pragma once

#include <string>

#include "keyer/keyer.h"

namespace qso::keyer {

class AplayPlayer : public SoundPlayer {
 public:
  explicit AplayPlayer(std::string device, std::string program = "aplay")
      : device_(std::move(device)), program_(std::move(program)) {}
  ~AplayPlayer() override { stop(); }
  AplayPlayer(const AplayPlayer&) = delete;
  AplayPlayer& operator=(const AplayPlayer&) = delete;

  void play(const std::string& file) override;
  void stop() override;

 private:
  std::string device_;
  std::string program_;
  int pid_ = -1;
};

}  // namespace qso::keyer
