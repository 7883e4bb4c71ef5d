// The keyer behind the keyer part: something that keys the radio with the
// text it is given (a cwdaemon, the radio itself).  Every call returns at
// once; the keying happens on the keyer's own thread.
#pragma once

#include <string>

namespace qso::keyer {

enum class KeyerHealth {
  unknown,       // nothing heard yet
  answering,     // it answered lately
  notAnswering,  // a message's end or a probe went unanswered
};

class Keyer {
 public:
  virtual ~Keyer() = default;
  // Queues `text` (upper case, '+' and '-' change the speed by 2 WPM on the
  // way) to be keyed at `wpm`.
  virtual void send(const std::string& text, int wpm) = 0;
  // The speed from now on, also of what is being sent.
  virtual void setSpeed(int wpm) = 0;
  // Stops what is being sent and drops what waits.
  virtual void stop() = 0;
  virtual KeyerHealth health() = 0;
  // For KEYER: "CWDAEMON 127.0.0.1:6789".
  virtual std::string name() const = 0;
};

}  // namespace qso::keyer

namespace qso::keyer {

// What plays a phone message's sound file; like the keyer it never waits.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void play(const std::string& file) = 0;
  virtual void stop() = 0;
};

}  // namespace qso::keyer
