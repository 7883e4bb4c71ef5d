#include "contest/team_log.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "contest/call_packing.h"

namespace qso::team {

bool TeamLog::apply(const TeamEvent& event, bool fromStream) {
  if (event.kind == EventKind::setup) {
    if (setup_) return false;
    setup_ = event.setup;
    setupPosition_ = event.position;
    return true;
  }
  if (!isQsoEvent(event.kind)) return false;
  Key key{event.position, event.qso};
  auto found = qsos_.find(key);
  if (found != qsos_.end()) {
    TeamQso& held = found->second;
    if (event.revision < held.revision) return false;
    if (event.revision == held.revision &&
        (!fromStream || (held.kind == event.kind && (!held.live() || held.fields == event.fields))))
      return false;
  }
  std::optional<int> replaced;  // the revision
  if (found != qsos_.end()) replaced = found->second.revision;
  TeamQso next;
  next.position = event.position;
  next.qso = event.qso;
  next.revision = event.revision;
  next.kind = event.kind;
  if (next.live()) next.fields = event.fields;
  if (found != qsos_.end()) {
    TeamQso& held = found->second;
    if (held.live()) {
      unindex(held);
      --live_;
    }
    next.order = held.live() && next.live() ? held.order : 0;
    held = next;
  } else {
    found = qsos_.emplace(key, next).first;
  }
  LogDigest& digest = digests_[event.position];
  if (replaced) takeFromDigest(digest, event.qso, *replaced);
  addToDigest(digest, event.qso, event.revision);
  TeamQso& now = found->second;
  if (now.live()) {
    if (now.order == 0) now.order = nextOrder_++;
    index(now);
    ++live_;
  }
  return true;
}

void TeamLog::index(const TeamQso& qso) {
  std::optional<PackedCall> packed = packCall(qso.fields.call);
  if (!packed) return;
  calls_[{qso.fields.sheet, packed->word1, packed->word2}].push_back({qso.position, qso.qso});
}

void TeamLog::unindex(const TeamQso& qso) {
  std::optional<PackedCall> packed = packCall(qso.fields.call);
  if (!packed) return;
  auto found = calls_.find({qso.fields.sheet, packed->word1, packed->word2});
  if (found == calls_.end()) return;
  std::vector<Key>& keys = found->second;
  keys.erase(std::remove(keys.begin(), keys.end(), Key{qso.position, qso.qso}), keys.end());
  if (keys.empty()) calls_.erase(found);
}

const TeamQso* TeamLog::find(const std::string& position, int qso) const {
  auto found = qsos_.find({position, qso});
  return found == qsos_.end() ? nullptr : &found->second;
}

const TeamQso* TeamLog::workedOn(const std::string& sheet, PackedCall call, const std::string& except) const {
  auto found = calls_.find({sheet, call.word1, call.word2});
  if (found == calls_.end()) return nullptr;
  for (const Key& key : found->second)
    if (key.first != except) return &qsos_.at(key);
  return nullptr;
}

int TeamLog::highestQso(const std::string& position) const {
  auto after = qsos_.upper_bound({position, std::numeric_limits<int>::max()});  // past every key of `position`
  if (after == qsos_.begin()) return 0;
  --after;
  return after->first.first == position ? after->first.second : 0;
}

std::vector<const TeamQso*> TeamLog::qsosOf(const std::string& position) const {
  std::vector<const TeamQso*> qsos;
  for (auto at = qsos_.lower_bound({position, 0}); at != qsos_.end() && at->first.first == position; ++at)
    qsos.push_back(&at->second);
  return qsos;
}

LogDigest TeamLog::digestOf(const std::string& position) const {
  auto found = digests_.find(position);
  return found == digests_.end() ? LogDigest{} : found->second;
}

void TeamLog::replacePosition(const std::string& position, const std::vector<TeamEvent>& events) {
  for (auto at = qsos_.lower_bound({position, 0}); at != qsos_.end() && at->first.first == position;) {
    if (at->second.live()) {
      unindex(at->second);
      --live_;
    }
    at = qsos_.erase(at);
  }
  digests_.erase(position);
  for (const TeamEvent& event : events)
    if (event.position == position) apply(event, true);
}

std::vector<PositionCount> TeamLog::positions() const {
  std::vector<PositionCount> counts;
  for (const auto& [key, qso] : qsos_) {
    if (counts.empty() || counts.back().position != key.first) counts.push_back({key.first, 0, ""});
    if (!qso.live()) continue;
    counts.back().qsos += 1;
    counts.back().lastTime = qso.fields.time;  // the keys run up by QSO number
  }
  return counts;
}

std::vector<const TeamQso*> TeamLog::liveQsos() const {
  std::vector<const TeamQso*> live;
  live.reserve(static_cast<std::size_t>(live_));
  for (const auto& [key, qso] : qsos_)
    if (qso.live()) live.push_back(&qso);
  std::sort(live.begin(), live.end(), [](const TeamQso* a, const TeamQso* b) { return a->order < b->order; });
  return live;
}

TeamScore TeamLog::score(const TeamSetup& setup) const {
  TeamScore score;
  std::map<std::string, int> points;
  for (const TeamSetup::Sheet& sheet : setup.sheets) points.emplace(sheet.name, sheet.points);
  std::set<std::tuple<std::string, int16, int16>> worked;
  std::set<std::string> calls;                                // of calls that pack to nothing: by their text
  std::set<std::pair<std::string, std::string>> multipliers;  // group, name
  for (const TeamQso* qso : liveQsos()) {
    score.qsos += 1;
    auto sheet = points.find(qso->fields.sheet);
    if (sheet == points.end()) {
      score.outsideSetup += 1;
      continue;
    }
    std::optional<PackedCall> packed = packCall(qso->fields.call);
    bool first = packed ? worked.insert({qso->fields.sheet, packed->word1, packed->word2}).second
                        : calls.insert(qso->fields.sheet + "\n" + qso->fields.call).second;
    if (!first) {
      score.dupes += 1;
      continue;
    }
    score.points += sheet->second;
    multipliers.insert({setup.separateMultipliers ? qso->fields.sheet : std::string(), qso->fields.multiplier});
  }
  score.multipliers = static_cast<int>(multipliers.size());
  score.score = static_cast<double>(score.points) * score.multipliers;
  return score;
}

}  // namespace qso::team
