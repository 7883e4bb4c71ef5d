// Which amateur band each log sheet is, as far as the radio goes.  A sheet
// named plainly for a band ("20", "20M", "10GHZ") is that band; any other
// name ("40CW", "FD") only as the operator said once at start-up.  Those
// answers are kept in RIGBANDS.TXT for a resume of the same contest.
#pragma once

#include <string>
#include <vector>

#include "contest/amateur_bands.h"
#include "core/station.h"
#include "contest/disk.h"
#include "contest/radio_bands_file.h"  // the answers' file

namespace qso {

class SheetBands {
 public:
  // Every sheet by its plain name only; nothing asked.
  explicit SheetBands(const ContestState& state);

  // The band of sheet p, or nullptr when it has none.
  const AmateurBand* bandOf(int sheet) const;
  // The first sheet of `band`, or 0.
  int sheetOf(const AmateurBand* band) const;

  // The start-up question: the band of each sheet whose name is no plain
  // band, unless the file has the answer for this contest; the answers
  // are then kept in the file.  A file fault ends the run.
  void settle(Station& station, Disk& disk);

 private:
  std::vector<const AmateurBand*> bands_;  // [sheet], element 0 unused
};

}  // namespace qso
