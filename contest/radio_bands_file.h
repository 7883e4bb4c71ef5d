// RIGBANDS.TXT: the band the operator gave each log sheet whose name is
// no band, kept by the logger with a radio (rig/sheet_bands.h) and read by
// the export, which then need not ask it again.
//
// A first line "CONTEST " and the contest's check in 8 hex digits, then a
// line a sheet: its ADIF band (or NONE), a blank, the sheet's name; lines
// end in CR LF.
#pragma once

#include <string>
#include <vector>

#include "contest/amateur_bands.h"
#include "contest/contest_state.h"

namespace qso {

// The file's text for the answers of `state`'s sheets, and back: the
// answer of each sheet the text names for this contest, by its name; a
// sheet it does not name is left out.
struct SheetAnswer {
  std::string sheet;
  const AmateurBand* band;  // nullptr: the sheet is no band
};
std::string formatSheetAnswers(const ContestState& state, const std::vector<SheetAnswer>& answers);
std::vector<SheetAnswer> parseSheetAnswers(const ContestState& state, const std::string& text);

}  // namespace qso
