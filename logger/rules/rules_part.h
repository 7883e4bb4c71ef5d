// The contest's rules in the logger (--contest NAME): what the rules decide
// is not asked at set-up, what they need of the station is asked once and
// kept with the contest (QSORULES.TXT), the exchange is taken as heard and
// checked field by field, and dupes, multipliers and the claimed score
// follow the sponsor's count.  Without rules this part is not made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest/country_file.h"
#include "contest/engine.h"
#include "contest/rules.h"
#include "core/station.h"
#include "files/contest_log.h"
#include "files/score_table.h"
#include "contest/disk.h"

namespace qso::rules {

// A QSO of the team's log, as the wiring hands it over: who logged it and
// its number there, in the team's order of logging.
struct TeamQso {
  std::string position;
  int qso = 0;
  std::string call, sheet, report, multiplier;
};

class RulesPart {
 public:
  // CHOSEN: the rules --contest named, or none (a resume finds its own).
  RulesPart(Station& station, Disk& disk, ContestLog& log, std::optional<contest::Rules> chosen);

  // Whether this contest has rules: chosen, or kept with a resumed one.
  bool active() const { return engine_ != nullptr; }
  const contest::Engine* engine() const { return engine_.get(); }

  // The set-up of a new contest by the rules; false when none were chosen.
  bool setUp(double freeBytes);
  // After a resume: the rules kept with the contest, checked against the
  // ones chosen.  Ends the run when they differ or do not read.
  void resumed();
  // Once the log is open: a resumed contest's QSOs are counted again.
  void logOpened();

  // The call entry by the rules.
  void logQso();
  // After X took QSO NUMBER back.
  void tookBack(int number) { engine_->remove(static_cast<std::uint32_t>(number)); }
  // EDIT by the rules: the record's items, then the exchange's fields by
  // name; the dupe table, the sheet's count and the rules' count carried
  // as the entry line would.
  void edit();
  // TEAM: the team's claimed score by the same rules, over every
  // position's QSOs in the team's order (a dupe between positions counts once).
  std::string teamScoreLine(const std::vector<TeamQso>& qsos) const;
  void showTeamScore(const std::vector<TeamQso>& qsos) { station_.screen.line(teamScoreLine(qsos)); }
  // The claimed-score line (SCORE, the final report, TEAM).
  void showClaimedScore();
  // The score table's figures by the rules, sheet by sheet.
  RulesScore rulesScore() const;
  // SCORE by the rules: their table and score, then the claimed line.
  void showScore();
  // STAT by the rules: the sheet's QSOs that count and the multipliers
  // worked that count on it, listed when LISTED (QSY shows the count alone).
  void showStatus(bool listed);

 private:
  void loadCountryFile();
  void makeEngine(contest::Rules rules, contest::Station station);
  contest::CallLookup lookup(contest::CountryList list) const;
  std::string ruleMode(int sheet) const;
  std::string ruleBand(int sheet) const;
  std::string ruleMode(const std::string& sheetName) const;
  std::string ruleBand(const std::string& sheetName) const;
  bool takeExchange(const std::string& typed, const std::string& mode, contest::ExchangeResult* result);
  void showPreview();

  Station& station_;
  Disk& disk_;
  ContestLog& log_;
  std::optional<contest::Rules> chosen_;
  std::shared_ptr<const contest::CountryFile> countryFile_;
  contest::CountryList countryList_ = contest::CountryList::dxcc;
  std::unique_ptr<contest::Engine> engine_;
};

}  // namespace qso::rules
