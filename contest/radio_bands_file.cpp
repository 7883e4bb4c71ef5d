#include "contest/radio_bands_file.h"

#include <cstdio>

#include "contest/qso_companion.h"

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

}  // namespace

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
