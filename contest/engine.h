// A contest scored by its rules as it is logged: each QSO added says
// whether it is a dupe, its points and each multiplier it brings; a QSO
// taken back or edited moves the count with it; the claimed score follows
// the rules' formula.  The exchange as typed is split into the rules'
// fields here too, since which fields a station hears depends on its side.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "contest/call_info.h"
#include "contest/rules.h"

namespace contest {

// The station's side, given at set-up: its call and the answers to the
// rules' questions (ask KEY ...), by key.
struct Station {
  std::string call;
  std::map<std::string, std::string> answers;
};

struct Qso {
  std::string call;
  std::string band;  // as the rules list it: "20", "144"
  std::string mode;  // as the rules list it: "CW", "PH"
  std::vector<std::pair<std::string, std::string>> fields;  // name, value
};

struct NewMultiplier {
  std::string name;   // "ZONE"
  std::string value;  // "5"
  std::string where;  // "20", "20 CW", "CW" or "" for once a contest
  std::string text() const;  // "ZONE 5"
};

struct Outcome {
  bool dupe = false;
  bool counts = false;  // not a dupe and valid by the rules
  int points = 0;
  std::vector<NewMultiplier> newMultipliers;
};

struct Score {
  long long points = 0;
  long long multipliers = 0;
  long long claimed = 0;
  std::vector<std::pair<std::string, long long>> byMultiplier;  // in the rules' order
};

struct ExchangeResult {
  enum class Problem { none, missing, wrongKind, extra };
  Problem problem = Problem::none;
  std::string field;  // the field missing or of the wrong kind, as named
  std::string word;   // what was typed where it went wrong
  std::vector<std::pair<std::string, std::string>> fields;
  std::string time;  // a trailing HHMM, when typed
  bool ok() const { return problem == Problem::none; }
};

// What the QSOs of one band and mode bring: those that count (the first of
// each dupe group, valid by the rules), their points, and the multipliers
// they were the first to bring, in the log's order.
struct SheetCount {
  long long qsos = 0;
  long long points = 0;
  long long multipliers = 0;
  int leastPoints = 0, mostPoints = 0;  // over the QSOs that count
};

class Engine {
 public:
  Engine(Rules rules, Station station, CallLookup lookup, PrefixOf prefixOf);

  const Rules& rules() const { return rules_; }
  const Station& station() const { return station_; }

  // The fields this station hears, in the sponsor's order.
  const std::vector<const FieldRule*>& fields() const { return fields_; }

  // WORDS (the line after the call, time included) as the rules' fields.
  // A word may hold several fields run together ("123B74").  On phone (MODE
  // PH or FM) a report left out is the default without its tone: 59.
  ExchangeResult parseExchange(std::string_view words, std::string_view mode = "") const;

  // What QSO would bring if it were logged now, without logging it (CALL?).
  Outcome preview(const Qso& qso) const;

  // Logs QSO as number ID (ids need not be dense; a QSO of a smaller id is
  // the earlier one when dupes are weighed).
  Outcome add(std::uint32_t id, const Qso& qso);
  // Takes QSO ID back; a later dupe of it then counts in its place.
  void remove(std::uint32_t id);
  // Replaces QSO ID (an edit), keeping its place in the log.
  Outcome replace(std::uint32_t id, const Qso& qso);
  // The same for EDIT, whose new multipliers are only those that no QSO
  // gave before the edit (a QSO moved keeps its own from being new again).
  Outcome edit(std::uint32_t id, const Qso& qso);

  // Whether the station's own values meet CONDITION (the set-up's asks).
  bool stationMeets(const Condition& condition) const { return holds(condition, {}, nullptr); }

  Score score() const;
  // "CLAIMED SCORE BY THE <NAME> RULES: <n> = <formula>"
  std::string claimedScoreLine() const;
  // The formula in figures alone: "8 X 3", "7 X 2 + 150".
  std::string formulaInFigures() const;
  // Whether the formula multiplies by the multipliers (Field Day's does not).
  bool scoresMultipliers() const;

  // The count by band and mode ("20", "CW"), from the QSOs logged.
  std::map<std::pair<std::string, std::string>, SheetCount> countsByBandAndMode() const;

  // The multipliers worked that count on BAND and MODE (those of the whole
  // contest too), in the rules' order, each name's values in order.
  std::vector<NewMultiplier> multipliersOn(const std::string& band, const std::string& mode) const;

  // QSO ID as logged, when it is.
  const Qso* logged(std::uint32_t id) const;

 private:
  struct Credit {
    bool valid = false;
    int points = 0;
    std::vector<std::string> multKeys;  // name \x1f where \x1f value
  };
  struct Entry {
    Qso qso;
    std::string dupeKey;
    Credit credit;
  };
  using Values = std::vector<std::pair<std::string, std::string>>;

  Values theirValues(const Qso& qso) const;
  Values classValues(const std::optional<CallInfo>& info, std::string_view call) const;
  std::string value(const Value& v, const Values& theirs, const Qso* qso) const;
  bool holds(const Condition& c, const Values& theirs, const Qso* qso) const;
  std::string dupeKey(const Qso& qso) const;
  Credit creditOf(const Qso& qso) const;
  void apply(const Credit& credit, int sign, std::vector<NewMultiplier>* news);
  static std::string where(Scope per, const Qso& qso);
  // The formula's terms with their figures, each with its word when NAMED.
  std::string formula(const Score& s, bool named) const;

  Rules rules_;
  Station station_;
  CallLookup lookup_;
  PrefixOf prefixOf_;
  Values mine_;
  std::vector<const FieldRule*> fields_;
  std::map<std::uint32_t, Entry> entries_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> groups_;  // dupe key -> ids, sorted
  std::unordered_map<std::string, int> multCounts_;
  std::map<std::string, long long> multTotals_;
  long long points_ = 0;
};

// The next question of the set-up given the answers so far (a question's
// "when" tests earlier answers and the call's own values); nothing when
// every question that applies is answered.
const Ask* nextQuestion(const Rules& rules, const Station& sofar, const CallLookup& lookup);

}  // namespace contest
