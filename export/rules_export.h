// A log set up with a contest's rules (QSORULES.TXT beside it) exported by
// those rules: the contest's name and the station's call from its set-up,
// the sent values the rules know, each received exchange split into the
// rules' fields, and the claimed score counted as the sponsor counts it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest/country_file.h"
#include "contest/disk.h"
#include "contest/engine.h"
#include "console/screen.h"
#include "contest/setup_file.h"
#include "export/questions/export_answers.h"
#include "export/formats/contest_template.h"
#include "export/formats/export_qso.h"
#include "export/formats/logged_qso.h"

namespace qso {

// The set-up the folder keeps, none when the log has no rules, or why it
// cannot be read ("QSORULES.TXT:4: ...").
struct RulesOfLog {
  std::optional<contest::ContestSetup> setup;
  std::string fault;
};
RulesOfLog readRulesOfLog(Disk& disk);

// Whether the rules name a call's country, continent or zones, and so
// cannot be counted without the country file.
bool rulesNeedCountries(const contest::Rules& rules);

// The list the rules say they count ("countries cq" or "countries dxcc").
using contest::countryListOf;

// The band of each log sheet the rules name by band and mode ("20CW" is
// 20 m), by its question's key ("BAND OF 20CW"): the rules know it, so it
// is not asked.
std::map<std::string, std::string> sheetBandAnswers(const contest::Rules& rules, const std::vector<std::string>& sheets);

class RulesExport {
 public:
  RulesExport(contest::ContestSetup setup, contest::CallLookup lookup);

  const contest::ContestSetup& setup() const { return setup_; }

  // The sent values the rules already know, by the template's label: the
  // station's own zone, its county.
  std::map<std::string, std::string> knownSent(const ContestTemplate& layout) const;

  // Lays the exchange of `l` as the rules read it onto the template's
  // received fields of `q`; one the rules cannot read keeps the layout of
  // a log without rules, with a warning naming the field.  The QSO is
  // then scored.
  void takeQso(const LoggedQso& l, const ContestTemplate& layout, ExportQso& q, std::vector<ExportWarning>& warnings);

  long long claimed() const { return engine_.score().claimed; }
  std::string claimedScoreLine() const { return engine_.claimedScoreLine(); }

 private:
  contest::ContestSetup setup_;
  contest::CallLookup lookup_;
  contest::Engine engine_;
  std::uint32_t taken_ = 0;
};

// The rules of a log made ready to export by, into RULES: the country
// file they need read (and said, with a version other than the logger's);
// or why not, and the export ends then, before any question.  SOURCE
// names where the rules are kept ("QSORULES.TXT").  Made in place: the
// engine's fields point into its rules.
std::string loadRulesExport(Screen& screen, contest::ContestSetup setup, const std::string& source,
                            std::optional<RulesExport>& rules);

// What the rules know is not asked: the station's call, the contest, the
// sent values they give, the band of each sheet; answers kept from an
// earlier export give way to them.
void giveRulesAnswers(ExportAnswers& answers, const RulesExport& rules, const std::vector<std::string>& sheets);

}  // namespace qso
