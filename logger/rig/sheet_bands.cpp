#include "rig/sheet_bands.h"

#include "contest/file_names.h"

namespace qso {
namespace {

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

}  // namespace qso
