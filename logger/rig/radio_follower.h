// What the radio's state does to the contest: its band picks the log
// sheet as QSY would, its kind of mode sets the mode as MODE would, and
// the frequency goes with the QSO being typed.  A typed QSY or MODE tells
// the radio in turn.  Plain logic on readings: the link (radio_link.h)
// brings them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/station.h"
#include "rig/radio.h"
#include "rig/sheet_bands.h"

namespace qso {

// What the radio is to be told after a typed QSY or MODE.
struct RadioOrder {
  std::optional<std::uint64_t> tuneHz;
  std::string mode;  // as the radio names it; "" to leave it
};

// What the line just typed sets itself (QSY, MODE): what the radio's
// reading at that line would change of it is only noted, so that the
// typed value wins without a line or a hard-copy QSY of the radio's.
struct TypedLine {
  bool setsBand = false;
  bool setsMode = false;
};

class RadioFollower {
 public:
  RadioFollower(Station& station, const SheetBands& bands) : station_(station), bands_(bands) {}

  // A fresh reading, or none when the radio did not answer.  A change of
  // the radio's band or kind of mode since the last reading is followed;
  // after a reading that failed, the radio's state wins again.
  void take(const std::optional<RadioReading>& reading);
  // The reading taken as a line is read: as take(), but what `line` sets
  // is only noted, and a band followed shows the line again after its
  // status lines, which clear the screen.
  void takeAtLine(const std::optional<RadioReading>& reading, TypedLine line);
  // The radio's lines gathered since the last prompt, before this one.
  void showLines();

  // After a typed QSY or MODE (and QSY's mode): what the radio is set to.
  RadioOrder typedBand();
  RadioOrder typedMode();

  // RIG: the radio's name, its state, the sheet it is on; why it is not
  // linked, when that is known.
  void showState(const std::string& radioName, const std::string& fault = "");

 private:
  void followMode(const RadioReading& reading);
  void followBand(const RadioReading& reading);
  void noteTypedMode();
  RadioModeKind typedKind() const;
  std::string& modeOf(RadioModeKind kind) { return modeOfKind_[static_cast<int>(kind)]; }

  Station& station_;
  const SheetBands& bands_;
  std::optional<TypedLine> atLine_;  // while a line's reading is taken
  std::optional<bool> answering_;  // none before the first read
  std::optional<RadioReading> last_;
  bool hasFrequency_ = true;  // the last reading gave one
  // The band and kind last seen on the radio, or told it; unset, they are
  // taken from the next reading whatever they are.
  std::optional<const AmateurBand*> band_;
  std::optional<RadioModeKind> kind_;
  bool modesNoted_ = false;
  // The logged mode for each kind: the operator's last of that kind, else
  // the usual one.
  std::array<std::string, 6> modeOfKind_{};
  std::vector<std::string> lines_;
};

}  // namespace qso
