// The band of each log sheet and of each band text in the log, and the
// codes of each logged mode: known ones at once, the others asked once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "contest/amateur_bands.h"
#include "contest/contest_state.h"
#include "export/formats/mode_table.h"
#include "export/questions/questions.h"

namespace qso {

class BandsAndModes {
 public:
  // Every sheet's band is settled at once, so the questions come together.
  BandsAndModes(Questions& ask, const ContestState& state);
  // The same for the sheets of a team's set-up, by their whole names.
  BandsAndModes(Questions& ask, const std::vector<std::string>& sheetNames);

  // The sheet a record's band text (a sheet's name cut to 5) stands for;
  // none when no sheet has it.
  std::optional<std::string> sheetOf(const std::string& recordBand) const;
  const AmateurBand& band(const std::string& sheetName);
  const ModeCodes& mode(const std::string& logged);

 private:
  Questions& ask_;
  std::vector<std::string> sheets_;
  std::map<std::string, const AmateurBand*> bandOf_;
  std::map<std::string, ModeCodes> modeOf_;
};

}  // namespace qso
