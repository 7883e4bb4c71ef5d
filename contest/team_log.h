// The team's log as its events tell it: for every position and QSO number
// the latest revision, a QSO or none; the team's set-up; and what the
// dupe check and the team's score ask of them.
//
// Events of one QSO number apply in revision order whatever order they
// come in: an event older than the one held changes nothing, so the same
// event read twice (from the outbox and the stream, or twice from the
// stream) is harmless.  Only an event from the stream may replace one of
// the same revision: the stream is what every position reads.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "contest/contest_state.h"
#include "contest/team_event.h"

namespace qso::team {

// One QSO number of one position, as its latest event leaves it.
struct TeamQso {
  std::string position;
  int qso = 0;
  int revision = 0;
  EventKind kind = EventKind::qso;  // of the latest event
  QsoFields fields;                 // when live
  std::uint64_t order = 0;          // when it last became a QSO: the team's order of logging
  bool live() const { return makesLive(kind); }
};

struct PositionCount {
  std::string position;
  int qsos = 0;
  std::string lastTime;  // of its highest-numbered QSO
};

struct TeamScore {
  int qsos = 0;          // every position's QSOs
  int dupes = 0;         // of them, calls another QSO already has on that sheet
  int outsideSetup = 0;  // on sheets the set-up does not have: no points
  long points = 0;
  int multipliers = 0;
  double score = 0;
};

class TeamLog {
 public:
  // Applies a QSO event (QSO, EDIT, DELETE, X) or a set-up; true when it
  // changed the log.  `fromStream` lets it replace an event of the same
  // revision.  The first set-up stays the team's.
  bool apply(const TeamEvent& event, bool fromStream);

  const TeamQso* find(const std::string& position, int qso) const;
  // The first QSO, of a position other than `except`, on a sheet named
  // `sheet` whose call packs to `call`.
  const TeamQso* workedOn(const std::string& sheet, PackedCall call, const std::string& except) const;
  // The highest QSO number `position` has any event for, 0 when none.
  int highestQso(const std::string& position) const;
  // What the log holds of `position`, in brief: its QSO numbers and their
  // revisions.
  LogDigest digestOf(const std::string& position) const;
  // `position`'s QSO numbers as `events` alone tell them (as read anew
  // from the stream): whatever else was held of it goes.
  void replacePosition(const std::string& position, const std::vector<TeamEvent>& events);
  // Every QSO number of `position`, as its latest event leaves it.
  std::vector<const TeamQso*> qsosOf(const std::string& position) const;

  // Every position with a QSO number, by name.
  std::vector<PositionCount> positions() const;
  // Every QSO, in the order the team logged them.
  std::vector<const TeamQso*> liveQsos() const;
  int liveCount() const { return live_; }

  const std::optional<TeamSetup>& setup() const { return setup_; }
  const std::string& setupPosition() const { return setupPosition_; }
  // The team's score under `setup`'s sheets and multiplier rules.
  TeamScore score(const TeamSetup& setup) const;

 private:
  using Key = std::pair<std::string, int>;
  using CallKey = std::tuple<std::string, int16, int16>;  // sheet, packed call
  void index(const TeamQso& qso);
  void unindex(const TeamQso& qso);

  std::map<Key, TeamQso> qsos_;
  std::map<std::string, LogDigest> digests_;  // of each position's QSO numbers, kept as they change
  std::map<CallKey, std::vector<Key>> calls_;  // each in the order the QSOs were indexed
  std::optional<TeamSetup> setup_;
  std::string setupPosition_;
  std::uint64_t nextOrder_ = 1;
  int live_ = 0;
};

}  // namespace qso::team
