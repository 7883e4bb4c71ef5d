// The questions of the Cabrillo header: who sent the log and what the
// entry is, each tag with the values the sponsors allow.
#pragma once

#include <optional>
#include <string>

#include "contest/contest_state.h"
#include "export/formats/export_qso.h"
#include "export/questions/questions.h"

namespace qso {

// What the header takes from the log rather than from the operator.
struct HeaderFacts {
  std::optional<long long> claimedScore;  // none: CLAIMED-SCORE left out
  // The calls OPERATORS offers, taken by an empty answer; none offered
  // when empty.
  std::string operators{};
};

// Every tag of the header, in file order; optional tags left out when
// their answer is empty.
ExportStation askHeader(Questions& ask, const HeaderFacts& facts);
// CLAIMED-SCORE from the logger's score.
ExportStation askHeader(Questions& ask, const ContestState& state);

// The CATEGORY-BAND value an answer stands for: one of the category's
// values, or a band as a sheet is named ("20", "70CM"); a band the
// category has no value of its own for (60, 30, 17, 12 m, ...) is ALL.
std::optional<std::string> categoryBand(const std::string& answer);

}  // namespace qso
