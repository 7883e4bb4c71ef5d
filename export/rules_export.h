// A log set up with a contest's rules (QSORULES.TXT beside it) exported by
// those rules: the contest's name and the station's call from its set-up,
// the sent values the rules know, each received exchange split into the
// rules' fields, and the claimed score counted as the sponsor counts it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest/country_file.h"
#include "contest/disk.h"
#include "contest/engine.h"
#include "contest/setup_file.h"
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

// CQ's contests count the WAE entities as countries; the others DXCC's.
contest::CountryList countryListOf(const contest::Rules& rules);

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
};

}  // namespace qso
