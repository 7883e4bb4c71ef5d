// The radio as the logger sees it: what it is on, and what it can be told.
// Behind this interface sit hamlib (hamlib_radio.h) and, in tests, a
// stand-in; nothing of hamlib reaches the rest of the logger.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qso {

// The kinds of mode that choose the logged mode.
enum class RadioModeKind { none, cw, phone, fm, rtty, data };

struct RadioReading {
  std::uint64_t frequencyHz = 0;  // 0: the radio answered, but gave no frequency
  RadioModeKind kind = RadioModeKind::none;
  std::string modeName;  // as the radio names it: "USB", "PKTUSB"; for RIG
};

// Every call may block for as long as the radio's own timeouts allow; only
// RadioLink calls them, on a thread of its own.
class Radio {
 public:
  virtual ~Radio() = default;
  // "127.0.0.1:4532 (HAMLIB NET RIGCTL)": what RIG names the radio by.
  virtual std::string name() const = 0;
  // False when the radio cannot be reached; may be called again after close.
  virtual bool open() = 0;
  virtual void close() = 0;
  // None when the radio gave no good answer.
  virtual std::optional<RadioReading> read() = 0;
  // Why the last open or read failed, as RIG says it ("CONNECTION
  // REFUSED", "NO SUCH DEVICE"); "" when it is not known.
  virtual std::string fault() const { return ""; }
  virtual bool tune(std::uint64_t frequencyHz) = 0;
  // `mode` as the radio names it ("USB", "CW", "PKTUSB").
  virtual bool setMode(const std::string& mode) = 0;
  // CW through the radio's own keyer (the keyer part's --keyer rig): keys
  // `text`, or stops what it keys; false when it cannot.
  virtual bool sendMorse(const std::string& text) {
    (void)text;
    return false;
  }
  virtual bool stopMorse() { return false; }
};

}  // namespace qso
