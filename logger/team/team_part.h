// A position of a team: the part the wiring plugs in with --team.  It
// turns every change to this position's log into an event in a durable
// outbox (durable with the change's own save), answers the call entry's question
// about the other positions' logs, shows TEAM and what the link has to
// say at the next prompt, and keeps the team's QSOs as last seen in a file
// of its own.  The link's threads do all the waiting for the network.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/other_logs.h"
#include "core/station.h"
#include "files/contest_log.h"
#include "contest/disk.h"
#include "contest/team_files.h"
#include "team/team_link.h"
#include "contest/team_options.h"
#include "team/team_state.h"

namespace qso::team {

using LinkMaker = std::function<std::unique_ptr<TeamLink>(TeamState&, const TeamOptions&)>;

class TeamPart : public OtherLogs {
 public:
  TeamPart(Station& station, Disk& disk, ContestLog& log, TeamOptions options, LinkMaker makeLink = natsTeamLink);
  ~TeamPart() override;
  TeamPart(const TeamPart&) = delete;
  TeamPart& operator=(const TeamPart&) = delete;

  // Once the contest exists: the team's files read, the link started and
  // the name claimed; a line says how it stands.  A name in use by a
  // linked position ends the run.
  void join();
  // Once the log is open: the outbox made to hold this position's log as
  // it is (after a kill or a power cut, what was not yet in it).
  void logOpened();
  // After each row that may change the log, before its change is saved:
  // `qsoBefore` is nextQsoNumber before the row ran.  The change's events
  // go where carryIn() says, for the save's journal entry to carry.
  void qsoEntered(real qsoBefore);
  void tookBack(real qsoBefore);
  void edited();
  // The change is saved: by the journal's entry (which carried its events)
  // or by a save of the pair.  Its events go to the outbox and may be sent.
  void saved(bool journalled);
  // A save of the pair is about to empty the journal: what it carried of
  // the outbox reaches the outbox's own file first.
  void beforeCheckpoint();
  // Where the next journal entry takes the outbox lines it carries.
  void carryIn(std::string* journalOutbox) { carrier_ = journalOutbox; }
  // Right before each prompt: what was received goes to its file; what
  // the link has to say, to the screen.
  void beforePrompt();
  // TEAM.
  void showTeam();
  // The team's live QSOs as this position knows them, in the team's order
  // (copies, taken under the state's lock): what a score over the team counts.
  std::vector<TeamQso> liveQsos();
  // QRT: the outbox gets a moment to go; what stays is said.
  void closing();

  std::optional<OtherQso> workedOn(const std::string& sheetName, PackedCall call) override;
  std::vector<std::string> workedCalls() override;

 private:
  void load();
  void reconcile(int n, bool staged = false);
  void reconcileUpTo(int highest, bool staged = false);
  void record(bool flushNow);
  void tellSetup();
  void endLink(std::chrono::milliseconds drain);

  Station& station_;
  Disk& disk_;
  ContestLog& log_;
  TeamOptions options_;
  LinkMaker makeLink_;
  TeamState st_;
  LineFile outboxFile_;
  LineFile receivedFile_;
  std::unique_ptr<TeamLink> link_;
  std::string* carrier_ = nullptr;
  std::vector<TeamEvent> staged_;  // of the change being saved
  bool outboxUnflushed_ = false;   // lines the journal carries
  bool setupTold_ = false;
  int unflushed_ = 0;
  std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace qso::team
