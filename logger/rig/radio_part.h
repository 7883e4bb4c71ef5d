// The radio as a part of its own, plugged in by the program's wiring: the
// link and the follower around one contest, the RIG command and the hooks
// of the prompt loop.  Without it nothing of the logger changes.
#pragma once

#include <chrono>
#include <optional>

#include "core/command_table.h"
#include "core/station.h"
#include "contest/disk.h"
#include "rig/radio_follower.h"
#include "rig/radio_link.h"
#include "rig/sheet_bands.h"

namespace qso {

class RadioPart {
 public:
  // Starts the link at once, so that the radio is reached while start-up
  // asks its questions.
  RadioPart(Station& station, Disk& disk, Radio& radio, RadioTiming timing);

  // The start-up step, before the band is asked: which band the sheets
  // not named for one are (sheet_bands.h).
  void settleSheetBands() { bands_.settle(station_, disk_); }

  // The prompt loop's hooks: a reading once a line is read, and before
  // each prompt (radio_link.h says which reading serves).
  void beforePrompt();
  void lineTaken();
  // After a typed QSY or MODE ran.
  void typedBand() { tell(follower_.typedBand()); }
  void typedMode() { tell(follower_.typedMode()); }
  // RIG.
  void showState() { follower_.showState(radio_.name(), link_.fault()); }

  RadioLink& link() { return link_; }

 private:
  void tell(const RadioOrder& order);
  void read();

  Station& station_;
  Disk& disk_;
  Radio& radio_;
  SheetBands bands_;
  RadioFollower follower_;
  RadioLink link_;
};

// Enters RIG and its help row, the hooks, and the radio's part in QSY and
// MODE (wrapped, so they must be in the table).
void addRadioCommands(CommandTable& table, RadioPart& part);

}  // namespace qso
