// What a team's position keeps in memory, shared under one lock between
// the prompt's side (logging, the dupe check, TEAM) and the link's
// threads (sending the outbox, reading the stream).  Nothing here waits
// for the network: the link's threads do that without the lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contest/team_event.h"
#include "team/team_log.h"
#include "team/team_names.h"

namespace qso::team {

struct TeamState {
  std::mutex mutex;
  std::condition_variable changed;  // the link's thread waits on it

  // Set before the link starts.
  std::string position;
  TeamNames names;
  TeamSetup ownSetup;
  std::uint64_t nonce = 0;  // this run's, to settle two starts under one name

  TeamLog log;                             // every position's QSOs, this one's too
  std::vector<TeamEvent> outbox;           // this position's events, in the order made
  std::size_t sent = 0;                    // outbox[0, sent) are on the stream
  std::set<std::pair<int, int>> onStream;  // (qso, revision) of this position's events the stream holds
  std::int64_t streamCreated = 0;          // of the stream `lastSequence` counts in
  std::uint64_t lastSequence = 0;          // of the last message read from it
  std::vector<std::string> toRecord;       // lines for the file of received QSOs
  std::set<int> toReconcile;               // own QSO numbers the stream holds otherwise
  // The stream is not trusted to be whole (a copy of it in a cluster may
  // lose messages, or hold others at the same sequences):
  std::uint64_t ownMessages = 0;      // read on this position's subject from the stream in use
  std::set<std::string> toReread;     // positions whose subject is read again: a digest of theirs unmet
  std::vector<TeamEvent> toResend;    // own events the stream lacks: sent again under new ids
  bool resent = false;                // since the last digest put on the stream
  std::string rereading;              // whose subject is being read again now
  std::vector<TeamEvent> rereadMeanwhile;  // its events the stream gave meanwhile
  std::size_t rereadOutbox = 0;            // the outbox's size when it began

  // The link.
  bool connected = false;   // to a server
  bool caughtUp = false;    // with the stream as it was when read from last
  bool everLinked = false;  // this run
  bool stopping = false;
  std::string linkedTo;  // the server, without credentials
  // Why the link is not up, in the screen's words (never a secret): the
  // last reason a connection failed for.
  std::string notLinkedWhy;
  // Connected, but the server's stream cannot take events now: why.
  std::string streamFault;
  // Linked: the team's events go and come.
  bool linked() const { return connected && streamFault.empty(); }
  struct Peer {
    std::chrono::steady_clock::time_point heard;
    int waiting = 0;
    bool linked = false;
    std::optional<LogDigest> digest;  // of its last beat
  };
  std::map<std::string, Peer> peers;  // the other positions' last beats

  // What the next prompt tells.
  std::vector<std::string> notes;
  int skipped = 0;             // messages that were no events
  bool setupToTell = false;    // the team's set-up became known
  bool setupOnStream = false;  // the stream in use holds one
  // The moment a beat is heard, in the contest clock's steady time (which
  // the team's screen judges it by); set before the link starts.
  std::function<std::chrono::steady_clock::time_point()> steadyNow = [] { return std::chrono::steady_clock::now(); };
  // Told of each event read from the stream once it is applied (the
  // benchmark times them); under the lock.
  std::function<void(const TeamEvent&)> applied;

  // A message of the stream, in the stream's order.
  void receive(std::uint64_t sequence, std::string_view subject, std::string_view data);
  // A stream other than the one read so far: read it from its start and
  // send it everything.
  void newStream(std::int64_t created);
  // Moves `sent` past the events the stream holds.
  void passSent();
  // This position's event, just put in the outbox file.
  void made(const TeamEvent& event);
  // A beat heard from another position: when two beats in a row give the
  // same digest with nothing waiting, and this position's view of it, read
  // to the stream's end, is otherwise, its subject is to be read again.
  void heard(const TeamEvent& beat, std::chrono::steady_clock::time_point now);
  // Every message of `who`'s subject, read anew from the stream: another
  // position's QSOs become what they say; of this position's own, what
  // the stream lacks or holds in an older revision is to be sent again.
  // Began before the messages are read, so that what the stream gives
  // meanwhile is not lost; false when nothing is to be read now (this
  // position's own, with events waiting).
  bool beginReread(const std::string& who);
  void reread(const std::string& who, const std::vector<std::string>& messages);

  int waiting() const { return static_cast<int>(outbox.size() - sent + toResend.size()); }
  // Whether another position counts as linked: its last beat is recent.
  bool peerLinked(const std::string& name, std::chrono::steady_clock::time_point now) const;
};

// A beat goes every second; one older than this is a position gone.
inline constexpr std::chrono::milliseconds kBeatEvery{1000};
inline constexpr std::chrono::milliseconds kBeatLost{3500};

}  // namespace qso::team
