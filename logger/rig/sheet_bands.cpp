#include "rig/sheet_bands.h"

#include <cstdio>

#include "files/file_names.h"
#include "files/qso_companion.h"

namespace qso {
namespace {

constexpr const char* kNoBand = "NONE";

// The contest the answers are of, so that another contest's file in the
// folder is never taken for this one's.
std::string contestLine(const ContestState& state) {
  char line[32];
  std::snprintf(line, sizeof line, "CONTEST %08X", static_cast<unsigned>(contestCheckOf(state)));
  return line;
}

const AmateurBand* bandOfAdif(const std::string& adif) {
  for (const AmateurBand& band : amateurBands())
    if (adif == band.adif) return &band;
  return nullptr;
}

const AmateurBand* askBand(Station& station, const std::string& sheet) {
  Screen& screen = station.screen;
  for (;;) {
    screen.line();
    screen.line("WHAT BAND IS LOG SHEET " + sheet + " ON THE RADIO");
    std::string answer = screen.ask(" (E.G. 40 OR 10GHZ; <CR> FOR NONE) ");
    if (answer.empty()) return nullptr;
    if (const AmateurBand* band = bandNamed(answer)) return band;
    screen.print("NO SUCH BAND");
    screen.bellLine();
  }
}

}  // namespace

SheetBands::SheetBands(const ContestState& state) : bands_(static_cast<std::size_t>(state.sheets()) + 1, nullptr) {
  for (int p = 1; p <= state.sheets(); ++p) bands_[p] = bandNamed(state.bandName[p]);
}

const AmateurBand* SheetBands::bandOf(int sheet) const {
  return sheet >= 1 && sheet < static_cast<int>(bands_.size()) ? bands_[sheet] : nullptr;
}

int SheetBands::sheetOf(const AmateurBand* band) const {
  if (!band) return 0;
  for (std::size_t p = 1; p < bands_.size(); ++p)
    if (bands_[p] == band) return static_cast<int>(p);
  return 0;
}

void SheetBands::settle(Station& station, Disk& disk) {
  const ContestState& s = station.state;
  *this = SheetBands(s);
  std::string text;
  DiskStatus read = disk.readFile(kRadioBandsFileName, &text);
  if (read == DiskFault::notFound) text.clear();
  else check(read);
  std::vector<SheetAnswer> known = parseSheetAnswers(s, text);
  std::vector<SheetAnswer> answers;
  bool asked = false;
  for (int p = 1; p <= s.sheets(); ++p) {
    const std::string& name = s.bandName[p];
    if (bands_[p]) continue;
    const SheetAnswer* kept = nullptr;
    for (const SheetAnswer& answer : known)
      if (answer.sheet == name) kept = &answer;
    if (kept) {
      bands_[p] = kept->band;
    } else {
      bands_[p] = askBand(station, name);
      asked = true;
    }
    answers.push_back({name, bands_[p]});
  }
  if (asked) check(disk.writeFile(kRadioBandsFileName, formatSheetAnswers(s, answers)));
}

std::string formatSheetAnswers(const ContestState& state, const std::vector<SheetAnswer>& answers) {
  std::string text = contestLine(state) + "\r\n";
  for (const SheetAnswer& answer : answers)
    text += std::string(answer.band ? answer.band->adif : kNoBand) + " " + answer.sheet + "\r\n";
  return text;
}

std::vector<SheetAnswer> parseSheetAnswers(const ContestState& state, const std::string& text) {
  std::vector<SheetAnswer> answers;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  if (lines.empty() || lines[0] != contestLine(state)) return answers;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::size_t blank = lines[i].find(' ');
    if (blank == std::string::npos) continue;
    std::string band = lines[i].substr(0, blank);
    SheetAnswer answer{lines[i].substr(blank + 1), band == kNoBand ? nullptr : bandOfAdif(band)};
    if (band != kNoBand && !answer.band) continue;  // a band this program does not know: asked again
    answers.push_back(answer);
  }
  return answers;
}

}  // namespace qso
