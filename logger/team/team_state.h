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

// Shared between the prompt's side and the link's threads: every member
// is private, and each method takes `mutex_` itself, so no caller can
// touch the state without it (the compiler checks the class's own code).
class TeamState {
 public:
  // Set once, before the link starts; read without the lock after.
  void begin(std::string name, TeamNames teamNames, TeamSetup setup, std::uint64_t runNonce) EXCLUDES(mutex_);
  // The moment a beat is heard, in the contest clock's steady time (which
  // the team's screen judges it by); set before the link starts.
  void setSteadyClock(std::function<std::chrono::steady_clock::time_point()> now) { steadyNow_ = std::move(now); }
  std::chrono::steady_clock::time_point steadyNow() const { return steadyNow_(); }
  const std::string& position() const { return position_; }
  const TeamNames& names() const { return names_; }
  const TeamSetup& ownSetup() const { return ownSetup_; }
  std::uint64_t nonce() const { return nonce_; }

  // The prompt's side.
  // One line of the file of received QSOs, as the position starts; then
  // its own events of the outbox, in the order made.
  void loadReceived(const ReceivedLine& line) EXCLUDES(mutex_);
  void loadOutbox(const std::vector<TeamEvent>& events) EXCLUDES(mutex_);
  // This position's event, just put in the outbox file.
  void madeNow(const TeamEvent& event) EXCLUDES(mutex_);
  // The event that tells the team QSO n as the own log has it now (`own`:
  // none when not live, `deleted` when deleted); none when the team was
  // told that already.
  std::optional<TeamEvent> changeOf(int n, const std::optional<QsoFields>& own, bool deleted) EXCLUDES(mutex_);
  // Every QSO of the team, copied, in the order the team logged them.
  std::vector<TeamQso> liveQsosInOrder() const EXCLUDES(mutex_);
  int liveCount() const EXCLUDES(mutex_);
  int highestOwnQso() const EXCLUDES(mutex_);
  int highestQsoOf(const std::string& who) const EXCLUDES(mutex_);
  int eventsWaiting() const EXCLUDES(mutex_);
  std::string linkedServer() const EXCLUDES(mutex_);
  // The first QSO of another position on `sheet` whose call packs to `call`.
  std::optional<TeamQso> workedByOther(const std::string& sheet, PackedCall call) const EXCLUDES(mutex_);
  std::vector<std::string> othersCalls() const EXCLUDES(mutex_);
  // What the next prompt tells, taken: the lines for the file of received
  // QSOs, the notes (with own QSO numbers to reconcile and messages
  // skipped), and the team's set-up once it became known.
  std::vector<std::string> takeToRecord() EXCLUDES(mutex_);
  struct ToTell {
    std::vector<std::string> notes;
    std::set<int> toReconcile;
    int skipped = 0;
  };
  ToTell takeToTell() EXCLUDES(mutex_);
  struct SetupSeen {
    TeamSetup setup;
    std::string position;  // that gave it
  };
  std::optional<SetupSeen> takeSetup() EXCLUDES(mutex_);
  // What the TEAM screen shows, taken at once.
  struct View {
    struct Row {
      int qsos = 0;
      std::string last;
      bool linked = false;
      int waiting = -1;  // not known
    };
    std::map<std::string, Row> rows;  // every position, this one's too
    bool linked = false;
    int waiting = 0;
    TeamScore score;
    bool setupKnown = false;  // the team's, else scored by this position's own
    std::string linkedTo;
    std::string whyNot;  // not linked: why, if known
  };
  View view(std::chrono::steady_clock::time_point now) const EXCLUDES(mutex_);

  // The link's side: what it learned, and what it is to do next.
  // Wakes the link's thread and whoever waits for the state.
  void wake() EXCLUDES(mutex_);
  struct Look {
    bool stopping = false;
    bool connected = false;
    bool lostSinceSeen = false;  // taken: the link was lost since the last look
    std::uint64_t wakeups = 0;
  };
  Look look() EXCLUDES(mutex_);
  bool stopping() const EXCLUDES(mutex_);
  // Waits until woken after the look that saw `seen`, or until the time
  // `until` gives from whether connected and how many events wait.
  void waitForWake(std::uint64_t seen,
                   const std::function<std::chrono::steady_clock::time_point(bool connected, int waiting)>& until)
      EXCLUDES(mutex_);
  // Waits up to `replay` for the stream read to its end or a fault of the
  // stream's; that fault, or empty (and the link counts as up once).
  std::string waitForStream(std::chrono::milliseconds replay) EXCLUDES(mutex_);
  // Waits up to `drain` for the outbox sent (or the link gone, or
  // `givenUp`), then stops the link.
  void stopAfter(std::chrono::milliseconds drain, const std::function<bool()>& givenUp) EXCLUDES(mutex_);

  void notLinked(const std::string& why) EXCLUDES(mutex_);
  void everLinkedIf(bool linked) EXCLUDES(mutex_);  // linked and the stream takes events
  void connectedTo(const std::string& url) EXCLUDES(mutex_);
  void reconnectedTo(const std::string& url) EXCLUDES(mutex_);
  // The client lost the connection; `refused`: it was given up on.
  void disconnected(bool refused) EXCLUDES(mutex_);
  void closed() EXCLUDES(mutex_);
  // Another linked position holds this one's name.
  void nameInUse() EXCLUDES(mutex_);
  void note(std::string line) EXCLUDES(mutex_);
  // What the server's stream can do now (`noJetStream`: it has none);
  // true when a fault was mended.
  bool streamFaultIs(const std::string& why, bool noJetStream) EXCLUDES(mutex_);
  // A fault goes once the stream answers: the fault `lasting` (no
  // JetStream), or any with no event waiting (none refused since).
  bool faultGoesWithAnswer(std::string_view lasting) const EXCLUDES(mutex_);
  // This position's beat.
  TeamEvent beat(bool linked) const EXCLUDES(mutex_);
  // A beat heard from another position; true when it is newly linked.
  bool heardBeat(const TeamEvent& beat, std::chrono::steady_clock::time_point now) EXCLUDES(mutex_);

  // A message of the stream, in the stream's order (`last`: none pending
  // after it), taken only while `current` says its subscription is.
  void fromStream(std::uint64_t sequence, std::string_view subject, std::string_view data, bool last,
                  const std::function<bool()>& current) EXCLUDES(mutex_);
  std::uint64_t lastRead() const EXCLUDES(mutex_);
  // The stream as the server has it, beside what was read of it: `other`
  // when it is another stream, `shorter` when it holds fewer than
  // `readBefore`; `reached` (caught up now) when it holds no more.
  struct StreamSeen {
    bool other = false;
    bool shorter = false;
    bool reached = false;
    std::uint64_t lastSequence = 0;  // read
  };
  StreamSeen streamSeen(std::int64_t created, std::uint64_t lastSeq, std::uint64_t readBefore) EXCLUDES(mutex_);
  // Followed anew: from its start when it is another stream or `anew`
  // (true then in `fresh`); the sequence to read from.
  std::uint64_t followFrom(std::int64_t created, std::uint64_t lastSeq, bool anew, bool* fresh) EXCLUDES(mutex_);
  // Caught up, and the stream holds no set-up.
  bool setupWanted() const EXCLUDES(mutex_);
  // The outbox's next event to send, linked and caught up; then it is on the stream.
  std::optional<TeamEvent> nextToSend() const EXCLUDES(mutex_);
  void sentOne(const TeamEvent& event) EXCLUDES(mutex_);
  std::optional<TeamEvent> nextToResend() const EXCLUDES(mutex_);
  void resentOne(const TeamEvent& event) EXCLUDES(mutex_);
  // The positions whose digests this one's view did not meet, taken; one
  // put back for later.
  std::set<std::string> takeToReread() EXCLUDES(mutex_);
  void rereadLater(const std::string& who) EXCLUDES(mutex_);
  // Every message of `who`'s subject, read anew from the stream: another
  // position's QSOs become what they say; of this position's own, what
  // the stream lacks or holds in an older revision is to be sent again.
  // Began before the messages are read, so that what the stream gives
  // meanwhile is not lost; false when nothing is to be read now (this
  // position's own, with events waiting).  Not all read: `rereadFailed`.
  bool beginReread(const std::string& who) EXCLUDES(mutex_);
  void reread(const std::string& who, const std::vector<std::string>& messages) EXCLUDES(mutex_);
  void rereadFailed() EXCLUDES(mutex_);
  // The count of own messages read from the stream, when caught up with none waiting.
  std::optional<std::uint64_t> ownMessagesRead() const EXCLUDES(mutex_);
  // This position's digest for the stream, when caught up with none
  // waiting; `resent` since the last one put there.
  struct DigestDue {
    LogDigest digest;
    std::int64_t stream = 0;
    bool resent = false;
  };
  std::optional<DigestDue> digestDue() const EXCLUDES(mutex_);
  void digestPut() EXCLUDES(mutex_);
  // Linked, caught up, none waiting: the note that the link is up, with
  // `sentSince` events sent; false when not yet.
  bool announceLink(int sentSince) EXCLUDES(mutex_);

  // For tests only.
  void TEST_withLog(const std::function<void(TeamLog&)>& use) EXCLUDES(mutex_);
  void TEST_setCaughtUp(bool caughtUp) EXCLUDES(mutex_);
  void TEST_toRecord(std::string line) EXCLUDES(mutex_);
  std::vector<TeamEvent> TEST_toResend() const EXCLUDES(mutex_);
  std::pair<std::size_t, std::size_t> TEST_sentOfOutbox() const EXCLUDES(mutex_);

 private:
  void nudge() REQUIRES(mutex_) {
    ++wakeups_;
    changed_.notifyAll();
  }
  void receive(std::uint64_t sequence, std::string_view subject, std::string_view data) REQUIRES(mutex_);
  // A stream other than the one read so far: read it from its start and
  // send it everything.
  void newStream(std::int64_t created) REQUIRES(mutex_);
  // Moves `sent_` past the events the stream holds.
  void passSent() REQUIRES(mutex_);
  void made(const TeamEvent& event) REQUIRES(mutex_);
  // A beat heard from another position: when two beats in a row give the
  // same digest with nothing waiting, and this position's view of it, read
  // to the stream's end, is otherwise, its subject is to be read again.
  void heard(const TeamEvent& beat, std::chrono::steady_clock::time_point now) REQUIRES(mutex_);
  bool beginRereadHeld(const std::string& who) REQUIRES(mutex_);
  void rereadHeld(const std::string& who, const std::vector<std::string>& messages) REQUIRES(mutex_);
  // Whether another position counts as linked: its last beat is recent.
  bool peerLinked(const std::string& name, std::chrono::steady_clock::time_point now) const REQUIRES(mutex_);
  // Linked: the team's events go and come.
  bool linked() const REQUIRES(mutex_) { return connected_ && streamFault_.empty(); }
  int waiting() const REQUIRES(mutex_) { return static_cast<int>(outbox_.size() - sent_ + toResend_.size()); }

  mutable sys::Mutex mutex_;
  sys::CondVar changed_;  // the link's thread waits on it

  // Set before the link starts.
  std::string position_;
  TeamNames names_;
  TeamSetup ownSetup_;
  std::uint64_t nonce_ = 0;  // this run's, to settle two starts under one name
  std::function<std::chrono::steady_clock::time_point()> steadyNow_ = [] { return std::chrono::steady_clock::now(); };

  TeamLog log_ GUARDED_BY(mutex_);                    // every position's QSOs, this one's too
  std::vector<TeamEvent> outbox_ GUARDED_BY(mutex_);  // this position's events, in the order made
  std::size_t sent_ GUARDED_BY(mutex_) = 0;           // outbox_[0, sent_) are on the stream
  std::set<std::pair<int, int>> onStream_
      GUARDED_BY(mutex_);                                 // (qso, revision) of this position's events the stream holds
  std::int64_t streamCreated_ GUARDED_BY(mutex_) = 0;     // of the stream `lastSequence_` counts in
  std::uint64_t lastSequence_ GUARDED_BY(mutex_) = 0;     // of the last message read from it
  std::vector<std::string> toRecord_ GUARDED_BY(mutex_);  // lines for the file of received QSOs
  std::set<int> toReconcile_ GUARDED_BY(mutex_);          // own QSO numbers the stream holds otherwise
  // The stream is not trusted to be whole (a copy of it in a cluster may
  // lose messages, or hold others at the same sequences):
  std::uint64_t ownMessages_ GUARDED_BY(mutex_) = 0;  // read on this position's subject from the stream in use
  std::set<std::string> toReread_
      GUARDED_BY(mutex_);  // positions whose subject is read again: a digest of theirs unmet
  std::vector<TeamEvent> toResend_ GUARDED_BY(mutex_);         // own events the stream lacks: sent again under new ids
  bool resent_ GUARDED_BY(mutex_) = false;                     // since the last digest put on the stream
  std::string rereading_ GUARDED_BY(mutex_);                   // whose subject is being read again now
  std::vector<TeamEvent> rereadMeanwhile_ GUARDED_BY(mutex_);  // its events the stream gave meanwhile
  std::size_t rereadOutbox_ GUARDED_BY(mutex_) = 0;            // the outbox's size when it began

  // The link.
  bool connected_ GUARDED_BY(mutex_) = false;   // to a server
  bool caughtUp_ GUARDED_BY(mutex_) = false;    // with the stream as it was when read from last
  bool everLinked_ GUARDED_BY(mutex_) = false;  // this run
  bool stopping_ GUARDED_BY(mutex_) = false;
  // Lost since the link's thread last looked: a short outage may pass
  // while the thread waits on the server, and must still be "back".
  bool lostSinceSeen_ GUARDED_BY(mutex_) = false;
  std::uint64_t wakeups_ GUARDED_BY(mutex_) = 0;
  std::string linkedTo_ GUARDED_BY(mutex_);  // the server, without credentials
  // Why the link is not up, in the screen's words (never a secret): the
  // last reason a connection failed for.
  std::string notLinkedWhy_ GUARDED_BY(mutex_);
  // Connected, but the server's stream cannot take events now: why.
  std::string streamFault_ GUARDED_BY(mutex_);
  struct Peer {
    std::chrono::steady_clock::time_point heard;
    int waiting = 0;
    bool linked = false;
    std::optional<LogDigest> digest;  // of its last beat
  };
  std::map<std::string, Peer> peers_ GUARDED_BY(mutex_);  // the other positions' last beats

  // What the next prompt tells.
  std::vector<std::string> notes_ GUARDED_BY(mutex_);
  int skipped_ GUARDED_BY(mutex_) = 0;             // messages that were no events
  bool setupToTell_ GUARDED_BY(mutex_) = false;    // the team's set-up became known
  bool setupOnStream_ GUARDED_BY(mutex_) = false;  // the stream in use holds one
};

// A beat goes every second; one older than this is a position gone.
inline constexpr std::chrono::milliseconds kBeatEvery{1000};
inline constexpr std::chrono::milliseconds kBeatLost{3500};

}  // namespace qso::team
