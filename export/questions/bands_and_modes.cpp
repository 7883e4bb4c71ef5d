#include "export/questions/bands_and_modes.h"

#include "contest/qso_record.h"
#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

std::optional<std::string> bandAnswer(const std::string& text) {
  if (bandNamed(text)) return text;
  return std::nullopt;
}

std::optional<std::string> adifModeAnswer(const std::string& text) {
  if (isAdifMode(text)) return text;
  return std::nullopt;
}

std::vector<std::string> sheetNames(const ContestState& state) {
  std::vector<std::string> names;
  for (int s = 1; s <= state.sheets(); ++s) names.push_back(state.bandName[s]);
  return names;
}

}  // namespace

BandsAndModes::BandsAndModes(Questions& ask, const ContestState& state) : BandsAndModes(ask, sheetNames(state)) {}

BandsAndModes::BandsAndModes(Questions& ask, const std::vector<std::string>& sheets) : ask_(ask), sheets_(sheets) {
  for (const std::string& name : sheets_) band(name);
}

std::optional<std::string> BandsAndModes::sheetOf(const std::string& recordBand) const {
  for (const std::string& name : sheets_)
    if (trimmed(bandField(name)) == recordBand) return name;
  return std::nullopt;
}

const AmateurBand& BandsAndModes::band(const std::string& name) {
  if (const AmateurBand* known = bandOf_[name]) return *known;
  const AmateurBand* band = bandNamed(name);
  if (!band)
    band = bandNamed(ask_.answer({"BAND OF " + name, "WHICH BAND IS LOG SHEET " + name, bandAnswer,
                                  "A BAND SUCH AS 160, 30M, 2M, 222, 70CM, 1296, 10GHZ OR LIGHT."}));
  bandOf_[name] = band;
  return *band;
}

const ModeCodes& BandsAndModes::mode(const std::string& logged) {
  std::string mode = upperCase(logged);
  if (modeOf_.count(mode)) return modeOf_[mode];
  if (std::optional<ModeCodes> known = knownMode(mode)) return modeOf_[mode] = *known;
  ModeCodes codes;
  codes.cabrillo =
      ask_.answer({"CABRILLO MODE OF " + mode, "CABRILLO MODE OF LOGGED MODE \"" + mode + "\" (CW, PH, FM, RY, DG)",
                   oneOf({"CW", "PH", "FM", "RY", "DG"}), "ONE OF CW, PH, FM, RY, DG."});
  codes.adif = ask_.answer({"ADIF MODE OF " + mode, "ADIF MODE OF LOGGED MODE \"" + mode + "\" (E.G. PSK)",
                            adifModeAnswer, "A MODE OF ADIF, SUCH AS PSK, FT8, RTTY, SSB, CW, FM, AM OR OLIVIA."});
  return modeOf_[mode] = codes;
}

}  // namespace qso
