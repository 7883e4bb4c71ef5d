#include "rig/radio_follower.h"

#include "core/command_table.h"
#include "entry/band_mode_date.h"
#include "entry/status_display.h"
#include "rig/radio_modes.h"

namespace qso {

void RadioFollower::take(const std::optional<RadioReading>& reading) {
  ContestState& s = station_.state;
  if (!reading) {
    s.radioFrequencyHz = 0;
    if (answering_ != false) lines_.push_back("RADIO NOT ANSWERING - BAND AND MODE AS TYPED");
    answering_ = false;
    hasFrequency_ = true;  // none when it is back is said again
    band_.reset();
    kind_.reset();
    return;
  }
  if (answering_ == false) lines_.push_back("RADIO BACK - BAND AND MODE FROM THE RADIO");
  answering_ = true;
  last_ = reading;
  if (!modesNoted_) noteTypedMode();  // the mode typed at start-up
  modesNoted_ = true;
  // The mode first, so that a sheet's status lines show it.
  followMode(*reading);
  // No frequency: none goes with the QSO, and the sheet stays as it is.
  bool hadFrequency = hasFrequency_;
  hasFrequency_ = reading->frequencyHz != 0;
  if (!hasFrequency_) {
    s.radioFrequencyHz = 0;
    if (hadFrequency) lines_.push_back("RADIO GIVES NO FREQUENCY - LOG SHEET AS TYPED");
    return;
  }
  followBand(*reading);
  const AmateurBand* band = bandOfFrequency(reading->frequencyHz);
  s.radioFrequencyHz = band && band == bands_.bandOf(s.sheet()) ? reading->frequencyHz : 0;
}

void RadioFollower::takeAtLine(const std::optional<RadioReading>& reading, TypedLine line) {
  atLine_ = line;
  take(reading);
  atLine_.reset();
}

void RadioFollower::followMode(const RadioReading& reading) {
  if (reading.kind == RadioModeKind::none || kind_ == reading.kind) return;
  kind_ = reading.kind;
  if (atLine_ && atLine_->setsMode) return;
  if (typedKind() == reading.kind) return;  // the operator's mode of that kind stays
  ContestState& s = station_.state;
  std::string& mode = modeOf(reading.kind);
  if (mode.empty()) mode = defaultLoggedMode(reading.kind);
  s.currentMode = mode;
  lines_.push_back("RADIO IN " + (reading.modeName.empty() ? std::string("?") : reading.modeName) + ": MODE " + mode);
}

void RadioFollower::followBand(const RadioReading& reading) {
  const AmateurBand* band = bandOfFrequency(reading.frequencyHz);
  if (band_ == band) return;
  band_ = band;
  if (atLine_ && atLine_->setsBand) return;
  ContestState& s = station_.state;
  if (!band) {
    lines_.push_back("RADIO ON " + spokenFrequency(reading.frequencyHz) + ": NO LOG SHEET FOR THAT FREQUENCY");
    return;
  }
  if (bands_.bandOf(s.sheet()) == band) return;
  int sheet = bands_.sheetOf(band);
  if (sheet == 0) {
    lines_.push_back("RADIO ON " + spokenBand(*band) + ": NO LOG SHEET FOR THAT BAND");
    return;
  }
  // As QSY does it: the sheet, the hard copy's line, the status lines.
  s.currentSheet = static_cast<real>(sheet);
  if (s.hardCopy()) printQsyLine(station_);
  showStatus(station_);
  // The screen was cleared under the line just typed: it is shown again,
  // at the prompt of the sheet it now goes on.
  if (atLine_) {
    showPrompt(station_);
    station_.screen.line(s.entryLine);
  }
}

void RadioFollower::showLines() {
  for (const std::string& line : lines_) station_.screen.line(line);
  lines_.clear();
}

RadioModeKind RadioFollower::typedKind() const { return kindOfTypedMode(station_.state.currentMode); }

// The operator's mode becomes the logged mode of its kind; one of no known
// kind stands for the kind the radio is in.
void RadioFollower::noteTypedMode() {
  const std::string& mode = station_.state.currentMode;
  if (mode.empty()) return;
  RadioModeKind kind = typedKind();
  if (kind == RadioModeKind::none && kind_) kind = *kind_;
  if (kind != RadioModeKind::none) modeOf(kind) = mode;
}

RadioOrder RadioFollower::typedBand() {
  noteTypedMode();
  RadioOrder order;
  if (answering_ != true) return order;  // as typed
  const ContestState& s = station_.state;
  const AmateurBand* band = bands_.bandOf(s.sheet());
  if (!band) {
    lines_.push_back("RADIO NOT SET: LOG SHEET " + s.bandName[s.sheet()] + " HAS NO BAND");
    return order;
  }
  if (band_ == band) return typedMode();
  RadioModeKind kind = typedKind();
  if (kind == RadioModeKind::none) kind = kind_.value_or(RadioModeKind::none);
  order.tuneHz = tuningFor(*band, kind);
  band_ = band;
  // The sideband may change with the band.
  order.mode = radioModeFor(s.currentMode, *order.tuneHz);
  if (!order.mode.empty()) kind_ = typedKind();
  return order;
}

RadioOrder RadioFollower::typedMode() {
  noteTypedMode();
  RadioOrder order;
  if (answering_ != true) return order;
  const std::string& mode = station_.state.currentMode;
  RadioModeKind kind = typedKind();
  if (kind == RadioModeKind::none) {
    if (!mode.empty()) lines_.push_back("RADIO NOT SET: NO RADIO MODE FOR " + mode);
    return order;
  }
  std::uint64_t at = last_ ? last_->frequencyHz : 0;
  // A radio without a frequency takes the sideband of the sheet's band.
  if (at == 0)
    if (const AmateurBand* band = bands_.bandOf(station_.state.sheet())) at = tuningFor(*band, kind);
  std::string wanted = radioModeFor(mode, at);
  // A sideband typed by name is set even within its kind.
  bool named = mode == "USB" || mode == "LSB" || mode == "AM";
  if (kind_ == kind && !(named && last_ && last_->modeName != wanted)) return order;
  kind_ = kind;
  order.mode = wanted;
  return order;
}

void RadioFollower::showState(const std::string& radioName, const std::string& fault) {
  Screen& screen = station_.screen;
  const ContestState& s = station_.state;
  screen.line();
  screen.line("RADIO " + radioName);
  if (answering_ != true || !last_) {
    screen.line("NOT LINKED" + (fault.empty() ? std::string() : " (" + fault + ")") + " - BAND AND MODE AS TYPED");
    return;
  }
  std::string modeName = last_->modeName.empty() ? std::string("?") : last_->modeName;
  if (last_->frequencyHz == 0) {
    screen.line("LINKED: NO FREQUENCY FROM THE RADIO, " + modeName + ", LOG SHEET " + s.bandName[s.sheet()] +
                " AS TYPED");
    return;
  }
  std::string where;
  const AmateurBand* band = bandOfFrequency(last_->frequencyHz);
  if (!band) where = "NO AMATEUR BAND";
  else if (bands_.bandOf(s.sheet()) == band) where = "LOG SHEET " + s.bandName[s.sheet()];
  else where = "NO LOG SHEET FOR " + spokenBand(*band);
  screen.line("LINKED: " + spokenFrequency(last_->frequencyHz) + " " + modeName + ", " + where);
}

}  // namespace qso
