// A nats-server of the tests' own (and the benchmark's): on free loopback
// ports, with JetStream and its store in a folder of the caller's, waited
// for until it answers, and killed when the object goes, a failed test
// included.  It dies with the process that started it, so a test killed
// halfway leaves no server behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qso::team::testing {

class NatsServer {
 public:
  struct Options {
    std::string storeFolder;             // the JetStream store; the server's log goes beside it
    int port = 0;                        // 0: a free one
    std::string name;                    // the server's name, for a cluster
    int routePort = 0;                   // with a cluster: this server's route port
    std::vector<int> peerRoutePorts;     // and the others'
    std::vector<std::string> arguments;  // more of the server's own (--auth TOKEN, say)
  };

  explicit NatsServer(Options options);
  ~NatsServer();
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  // Starts it (again, on the same port and store) and waits until it takes
  // connections; false when it did not within `wait`.
  bool start(std::chrono::milliseconds wait = std::chrono::seconds(10));
  // Before start: a team's server as the README sets one up, one user per
  // position named (password positionPassword()), each let publish only
  // on its own subjects.  None: anyone may publish anywhere.
  void usersFor(std::vector<std::string> positions) { positions_ = std::move(positions); }
  // Before a start: false for a plain server, as a distribution's service
  // starts it.
  void jetStream(bool on) { jetStream_ = on; }
  // Before a start: more of the server's configuration file.
  void configure(std::string text) { config_ = std::move(text); }
  // Kills it at once (SIGKILL), as a crash or a pulled plug would.
  void kill();
  bool running() const { return pid_ > 0; }

  int port() const { return options_.port; }
  std::string url() const { return "nats://127.0.0.1:" + std::to_string(options_.port); }
  // The URL with `position`'s user and password in it.
  std::string urlFor(const std::string& position) const;
  const std::string& name() const { return options_.name; }
  // The server's own output so far.
  std::string log() const;

 private:
  bool launch(std::chrono::milliseconds wait);

  Options options_;
  std::vector<std::string> positions_;
  bool jetStream_ = true;
  std::string config_;
  bool portChosen_ = false;  // the port is one this object found free
  bool started_ = false;
  int pid_ = -1;
};

// The password the tests' server gives `position`'s user.
std::string positionPassword(const std::string& position);

// The authorization block of a team's server with one user per position,
// each publishing only on its own subjects: the README's, filled in.
std::string teamAuthorization(const std::vector<std::string>& positions);

// The README's whole team.conf, its store folder made `storeFolder`: the
// file a station installs as its server's configuration.
std::string readmeTeamConfiguration(const std::string& storeFolder);

// Waits until JetStream at `url` answers (in a cluster: once it has
// chosen its leader); false when it did not within `wait`.
bool waitForJetStream(const std::string& url, std::chrono::milliseconds wait = std::chrono::seconds(20));

// Where the team's stream of `contest` is kept: the server that leads it
// (empty when none does now) and on how many servers it is.
struct StreamPlace {
  std::string leader;
  int copies = 0;
};
StreamPlace streamPlace(const std::string& url, const std::string& contest);

// Puts messages into the stream at `url` as another client would, on one
// connection.
class StreamPublisher {
 public:
  explicit StreamPublisher(const std::string& url);
  ~StreamPublisher();
  StreamPublisher(const StreamPublisher&) = delete;
  StreamPublisher& operator=(const StreamPublisher&) = delete;
  // `data` on `subject`, with message id `id` (none when empty); false
  // when the server did not store it.
  bool publish(const std::string& subject, const std::string& data, const std::string& id = "");
  // Deletes message `sequence` of `stream` through the JetStream API, as
  // a copy of a stream in a cluster may lose one; false when it did not.
  bool remove(const std::string& stream, std::uint64_t sequence);
  // Deletes the whole stream the same way; the positions make it anew.
  bool removeStream(const std::string& stream);
  // Makes `stream` of `subjects`, kept in memory; false when the server did not.
  bool makeStream(const std::string& stream, const std::string& subjects);
  // Makes `stream` of `subjects` a work queue, which takes no consumer of
  // the team reader's kind; false when the server did not make it.
  bool makeWorkQueue(const std::string& stream, const std::string& subjects);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

// Waits until `condition` holds, checking it often; false when it did not
// within `wait`.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait = std::chrono::seconds(10));

}  // namespace qso::team::testing
