// What a team's position keeps in memory, shared under one lock between
// the prompt's side (logging, the dupe check, TEAM) and the link's
// threads (sending the outbox, reading the stream).  Nothing here waits
// for the network: the link's threads do that without the lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contest/team_event.h"
#include "contest/team_files.h"
#include "system/mutex.h"
#include "system/thread_annotations.h"
#include "contest/team_log.h"
#include "contest/team_names.h"

namespace qso::team {

// The members below `nonce` are the link's and the prompt's both: read
// and changed only with `mutex` held, which the compiler checks.
struct TeamState {
  mutable sys::Mutex mutex;
  sys::CondVar changed;  // the link's thread waits on it

  // Set before the link starts.
  std::string position;
  TeamNames names;
  TeamSetup ownSetup;
  std::uint64_t nonce = 0;  // this run's, to settle two starts under one name

  TeamLog log GUARDED_BY(mutex);                    // every position's QSOs, this one's too
  std::vector<TeamEvent> outbox GUARDED_BY(mutex);  // this position's events, in the order made
  std::size_t sent GUARDED_BY(mutex) = 0;           // outbox[0, sent) are on the stream
  std::set<std::pair<int, int>> onStream
      GUARDED_BY(mutex);                                // (qso, revision) of this position's events the stream holds
  std::int64_t streamCreated GUARDED_BY(mutex) = 0;     // of the stream `lastSequence` counts in
  std::uint64_t lastSequence GUARDED_BY(mutex) = 0;     // of the last message read from it
  std::vector<std::string> toRecord GUARDED_BY(mutex);  // lines for the file of received QSOs
  std::set<int> toReconcile GUARDED_BY(mutex);          // own QSO numbers the stream holds otherwise
  // The stream is not trusted to be whole (a copy of it in a cluster may
  // lose messages, or hold others at the same sequences):
  std::uint64_t ownMessages GUARDED_BY(mutex) = 0;    // read on this position's subject from the stream in use
  std::set<std::string> toReread GUARDED_BY(mutex);   // positions whose subject is read again: a digest of theirs unmet
  std::vector<TeamEvent> toResend GUARDED_BY(mutex);  // own events the stream lacks: sent again under new ids
  bool resent GUARDED_BY(mutex) = false;              // since the last digest put on the stream
  std::string rereading GUARDED_BY(mutex);            // whose subject is being read again now
  std::vector<TeamEvent> rereadMeanwhile GUARDED_BY(mutex);  // its events the stream gave meanwhile
  std::size_t rereadOutbox GUARDED_BY(mutex) = 0;            // the outbox's size when it began

  // The link.
  bool connected GUARDED_BY(mutex) = false;   // to a server
  bool caughtUp GUARDED_BY(mutex) = false;    // with the stream as it was when read from last
  bool everLinked GUARDED_BY(mutex) = false;  // this run
  bool stopping GUARDED_BY(mutex) = false;
  std::string linkedTo GUARDED_BY(mutex);  // the server, without credentials
  // Why the link is not up, in the screen's words (never a secret): the
  // last reason a connection failed for.
  std::string notLinkedWhy GUARDED_BY(mutex);
  // Connected, but the server's stream cannot take events now: why.
  std::string streamFault GUARDED_BY(mutex);
  // Linked: the team's events go and come.
  bool linked() const REQUIRES(mutex) { return connected && streamFault.empty(); }
  struct Peer {
    std::chrono::steady_clock::time_point heard;
    int waiting = 0;
    bool linked = false;
    std::optional<LogDigest> digest;  // of its last beat
  };
  std::map<std::string, Peer> peers GUARDED_BY(mutex);  // the other positions' last beats

  // What the next prompt tells.
  std::vector<std::string> notes GUARDED_BY(mutex);
  int skipped GUARDED_BY(mutex) = 0;             // messages that were no events
  bool setupToTell GUARDED_BY(mutex) = false;    // the team's set-up became known
  bool setupOnStream GUARDED_BY(mutex) = false;  // the stream in use holds one
  // The moment a beat is heard, in the contest clock's steady time (which
  // the team's screen judges it by); set before the link starts.
  std::function<std::chrono::steady_clock::time_point()> steadyNow = [] { return std::chrono::steady_clock::now(); };

  // A message of the stream, in the stream's order.
  void receive(std::uint64_t sequence, std::string_view subject, std::string_view data) REQUIRES(mutex);
  // A stream other than the one read so far: read it from its start and
  // send it everything.
  void newStream(std::int64_t created) REQUIRES(mutex);
  // Moves `sent` past the events the stream holds.
  void passSent() REQUIRES(mutex);
  // This position's event, just put in the outbox file.
  void made(const TeamEvent& event) REQUIRES(mutex);
  // A beat heard from another position: when two beats in a row give the
  // same digest with nothing waiting, and this position's view of it, read
  // to the stream's end, is otherwise, its subject is to be read again.
  void heard(const TeamEvent& beat, std::chrono::steady_clock::time_point now) REQUIRES(mutex);
  // Every message of `who`'s subject, read anew from the stream: another
  // position's QSOs become what they say; of this position's own, what
  // the stream lacks or holds in an older revision is to be sent again.
  // Began before the messages are read, so that what the stream gives
  // meanwhile is not lost; false when nothing is to be read now (this
  // position's own, with events waiting).
  bool beginReread(const std::string& who) REQUIRES(mutex);
  void reread(const std::string& who, const std::vector<std::string>& messages) REQUIRES(mutex);

  int waiting() const REQUIRES(mutex) { return static_cast<int>(outbox.size() - sent + toResend.size()); }

  // The prompt's side: each takes the lock itself.
  void begin(std::string name, TeamNames teamNames, TeamSetup setup, std::uint64_t runNonce) EXCLUDES(mutex);
  // One line of the file of received QSOs, as the position starts; then
  // its own events of the outbox, in the order made.
  void loadReceived(const ReceivedLine& line) EXCLUDES(mutex);
  void loadOutbox(const std::vector<TeamEvent>& events) EXCLUDES(mutex);
  // This position's event, just put in the outbox file.
  void madeNow(const TeamEvent& event) EXCLUDES(mutex);
  // The event that tells the team QSO n as the own log has it now (`own`:
  // none when not live, `deleted` when deleted); none when the team was
  // told that already.
  std::optional<TeamEvent> changeOf(int n, const std::optional<QsoFields>& own, bool deleted) EXCLUDES(mutex);
  // Every QSO of the team, copied, in the order the team logged them.
  std::vector<TeamQso> liveQsosInOrder() const EXCLUDES(mutex);
  int liveCount() const EXCLUDES(mutex);
  int highestOwnQso() const EXCLUDES(mutex);
  int eventsWaiting() const EXCLUDES(mutex);
  std::string linkedServer() const EXCLUDES(mutex);
  // The first QSO of another position on `sheet` whose call packs to `call`.
  std::optional<TeamQso> workedByOther(const std::string& sheet, PackedCall call) const EXCLUDES(mutex);
  std::vector<std::string> othersCalls() const EXCLUDES(mutex);
  // What the next prompt tells, taken: the lines for the file of received
  // QSOs, the notes (with own QSO numbers to reconcile and messages
  // skipped), and the team's set-up once it became known.
  std::vector<std::string> takeToRecord() EXCLUDES(mutex);
  struct ToTell {
    std::vector<std::string> notes;
    std::set<int> toReconcile;
    int skipped = 0;
  };
  ToTell takeToTell() EXCLUDES(mutex);
  struct SetupSeen {
    TeamSetup setup;
    std::string position;  // that gave it
  };
  std::optional<SetupSeen> takeSetup() EXCLUDES(mutex);
  // Whether another position counts as linked: its last beat is recent.
  bool peerLinked(const std::string& name, std::chrono::steady_clock::time_point now) const REQUIRES(mutex);
};

// A beat goes every second; one older than this is a position gone.
inline constexpr std::chrono::milliseconds kBeatEvery{1000};
inline constexpr std::chrono::milliseconds kBeatLost{3500};

}  // namespace qso::team
