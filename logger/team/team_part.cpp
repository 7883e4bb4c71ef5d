#include "team/team_part.h"

#include <algorithm>
#include <random>
#include <set>

#include "contest/number_format.h"
#include "contest/program_end.h"
#include "contest/qso_companion.h"
#include "contest/file_names.h"
#include "team/own_log.h"
#include "team/team_screen.h"

namespace qso::team {

namespace {

// At start, linked: the stream read to its end before the first prompt,
// unless it takes longer than this; the rest follows.
constexpr std::chrono::milliseconds kReplayWait{3000};
// At QRT: the outbox's moment to go.
constexpr std::chrono::milliseconds kDrainWait{3000};
constexpr std::chrono::milliseconds kEndWait{1000};
// The file of received QSOs reaches the disk this often; a power cut
// before costs only reading the stream from an earlier point.
constexpr std::chrono::seconds kFlushEvery{2};
constexpr int kFlushLines = 256;

}  // namespace

TeamPart::TeamPart(Station& station, Disk& disk, ContestLog& log, TeamOptions options, LinkMaker makeLink)
    : station_(station),
      disk_(disk),
      log_(log),
      options_(std::move(options)),
      makeLink_(std::move(makeLink)),
      outboxFile_(disk, kTeamOutboxFileName, kNewTeamOutboxFileName),
      receivedFile_(disk, kTeamReceivedFileName, kNewTeamReceivedFileName),
      lastFlush_(station.clock.steadyNow()) {
  st_.setSteadyClock([&clock = station.clock] { return clock.steadyNow(); });
}

// The run ends without QRT (end of input, a fault): what is linked gets a
// short moment to go.  Nothing more is written to the disk: after a fault
// the disk may be the fault, and the file of received QSOs is only what
// the stream gives again.
TeamPart::~TeamPart() {
  station_.otherLogs = nullptr;
  endLink(kEndWait);
}

std::vector<TeamQso> TeamPart::liveQsos() { return st_.liveQsosInOrder(); }

void TeamPart::endLink(std::chrono::milliseconds drain) {
  if (link_) link_->stop(drain);
}

// The team's QSOs as last seen, and this position's own events.
void TeamPart::load() {
  // With the events a cut left in the journal alone, put back before any is sent.
  std::vector<TeamEvent> outbox = readOutboxWithJournal(outboxFile_, disk_, contestCheckOf(station_.state));
  // Taken line by line, so a long contest's file is never held whole.
  eachReceived(receivedFile_, [this](ReceivedLine&& line) { st_.loadReceived(line); });
  st_.loadOutbox(outbox);
}

void TeamPart::join() {
  ContestState& s = station_.state;
  st_.begin(options_.position, teamNamesFor(s.contestName), setupOf(s),
            (static_cast<std::uint64_t>(std::random_device()()) << 32) | std::random_device()());
  load();
  link_ = makeLink_(st_, options_);
  TeamLink::Started started = link_->start(kReplayWait);
  Screen& screen = station_.screen;
  if (started.outcome == TeamLink::Outcome::nameInUse)
    fault("POSITION " + options_.position + " IS IN USE BY A LINKED POSITION OF THIS TEAM. START AGAIN WITH " +
          "ANOTHER --position NAME.");
  station_.otherLogs = this;
  int teamQsos = st_.liveCount();
  std::string linkedTo = st_.linkedServer();
  screen.line();
  if (started.outcome == TeamLink::Outcome::linked) {
    screen.line("TEAM: POSITION " + options_.position + ", LINKED TO " + linkedTo + ". THE TEAM HAS " +
                plural(teamQsos, "QSO", "QSOS") + ".");
  } else {
    screen.line("TEAM: POSITION " + options_.position + " STARTS OFFLINE: " + started.why + " (" +
                shownUrl(options_.url) + ").");
    screen.line("TEAM: ITS QSOS ARE KEPT AND SENT ONCE IT IS LINKED. THE TEAM'S QSOS AS LAST SEEN: " +
                std::to_string(teamQsos) + ".");
  }
  tellSetup();
}

void TeamPart::logOpened() {
  reconcileUpTo(st_.highestOwnQso());
  if (link_) link_->wake();
}

void TeamPart::reconcileUpTo(int highest, bool staged) {
  ContestState& s = station_.state;
  int last = std::max(highest, static_cast<int>(s.nextQsoNumber) - 1);
  for (int n = 1; n <= last; ++n) reconcile(n, staged);
}

// QSO n as the own log has it, against what the team was last told of
// it: when they differ, one more event, on the disk before it may go.
// `staged`, of a change about to be saved: the save's journal entry
// carries it, and it goes once the save is done (saved()).
void TeamPart::reconcile(int n, bool staged) {
  OwnQso own = ownQsoOf(log_, station_.state, n);
  std::optional<TeamEvent> change =
      st_.changeOf(n, own.is == OwnQso::Is::live ? std::optional(own.fields) : std::nullopt,
                   own.is == OwnQso::Is::deleted);
  if (!change) return;
  const TeamEvent& event = *change;
  if (staged && carrier_) {
    carrier_->append(encodeEvent(event) + "\n");
    staged_.push_back(event);
    return;
  }
  outboxFile_.append(encodeEvent(event) + "\n");
  outboxFile_.flush();
  outboxUnflushed_ = false;
  st_.madeNow(event);
  if (link_) link_->wake();
}

void TeamPart::qsoEntered(real qsoBefore) {
  if (station_.state.nextQsoNumber > qsoBefore) reconcile(static_cast<int>(station_.state.nextQsoNumber) - 1, true);
}

void TeamPart::tookBack(real qsoBefore) {
  if (station_.state.nextQsoNumber < qsoBefore) reconcile(static_cast<int>(station_.state.nextQsoNumber), true);
}

void TeamPart::edited() { reconcileUpTo(0, true); }

void TeamPart::saved(bool journalled) {
  if (carrier_) carrier_->clear();  // no entry after this one carries them
  if (staged_.empty()) return;
  std::string lines;
  for (const TeamEvent& event : staged_) lines += encodeEvent(event) + "\n";
  outboxFile_.append(lines);
  // A save of the pair carried none: the outbox's own flush, as at any save.
  if (journalled) outboxUnflushed_ = true;
  else outboxFile_.flush();
  for (const TeamEvent& event : staged_) st_.madeNow(event);
  staged_.clear();
  if (link_) link_->wake();
}

void TeamPart::beforeCheckpoint() {
  if (!outboxUnflushed_) return;
  outboxFile_.flush();
  outboxUnflushed_ = false;
}

void TeamPart::record(bool flushNow) {
  std::vector<std::string> lines = st_.takeToRecord();
  if (!receivedFile_.isOpen()) return;
  if (!lines.empty()) {
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\n");
    receivedFile_.append(text);
    unflushed_ += static_cast<int>(lines.size());
  }
  SteadyMoment now = station_.clock.steadyNow();
  if (unflushed_ > 0 && (flushNow || unflushed_ >= kFlushLines || now - lastFlush_ >= kFlushEvery)) {
    receivedFile_.flush();
    unflushed_ = 0;
    lastFlush_ = now;
  }
}

void TeamPart::tellSetup() {
  std::optional<TeamState::SetupSeen> seen = st_.takeSetup();
  if (setupTold_ || !seen) return;
  setupTold_ = true;
  for (const std::string& line : setupDifferences(seen->setup, seen->position, st_.ownSetup()))
    station_.screen.line(line);
}

void TeamPart::beforePrompt() {
  record(false);
  TeamState::ToTell told = st_.takeToTell();
  for (int n : told.toReconcile) reconcile(n);
  Screen& screen = station_.screen;
  for (const std::string& note : told.notes) screen.line(note);
  if (told.skipped > 0)
    screen.line("TEAM: " + plural(told.skipped, "MESSAGE", "MESSAGES") +
                " ON THE TEAM'S STREAM SKIPPED: NOT AN EVENT OF THIS VERSION.");
  tellSetup();
}

void TeamPart::showTeam() {
  for (const std::string& line : teamLines(st_, shownUrl(options_.url), station_.clock.steadyNow()))
    station_.screen.line(line);
}

void TeamPart::closing() {
  endLink(kDrainWait);
  record(true);
  int waiting = st_.eventsWaiting();
  if (waiting > 0)
    station_.screen.line("TEAM: " + plural(waiting, "EVENT", "EVENTS") +
                         " NOT SENT YET: THEY GO WHEN THIS POSITION STARTS AGAIN.");
}

std::optional<OtherQso> TeamPart::workedOn(const std::string& sheetName, PackedCall call) {
  std::optional<TeamQso> qso = st_.workedByOther(sheetName, call);
  if (!qso) return std::nullopt;
  return OtherQso{qso->position, qso->qso, qso->fields.time};
}

std::vector<std::string> TeamPart::workedCalls() {
  return st_.othersCalls();
}

}  // namespace qso::team
