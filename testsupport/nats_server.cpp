#include "testsupport/nats_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <nats/nats.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "system/signals_blocked.h"
#include "contest/team_names.h"
#include "testsupport/reserved_port.h"

namespace qso::team::testing {

namespace {

bool answers(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  char first[4] = {};
  // The server greets with INFO once it takes clients.
  bool greeted = connected && ::recv(fd, first, sizeof first, 0) == 4 && std::string(first, 4) == "INFO";
  ::close(fd);
  return greeted;
}

std::string serverProgram() {
  for (const char* folder : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin", "/sbin"}) {
    std::string path = std::string(folder) + "/nats-server";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "nats-server";  // from PATH
}

}  // namespace

// A client of the tests' own, without the team's options.
struct Client {
  natsConnection* nc = nullptr;
  jsCtx* js = nullptr;
  explicit Client(const std::string& url) {
    sys::SignalsBlocked held;  // the client's threads inherit the mask
    natsOptions* options = nullptr;
    natsOptions_Create(&options);
    natsOptions_SetURL(options, url.c_str());
    natsOptions_SetTimeout(options, 1000);
    natsOptions_SetAllowReconnect(options, false);
    if (natsConnection_Connect(&nc, options) != NATS_OK) nc = nullptr;
    natsOptions_Destroy(options);
    if (nc) natsConnection_JetStream(&js, nc, nullptr);
  }
  ~Client() {
    if (js) jsCtx_Destroy(js);
    if (nc) natsConnection_Destroy(nc);
  }
};

NatsServer::NatsServer(Options options) : options_(std::move(options)) {
  portChosen_ = options_.port == 0;
  if (portChosen_) options_.port = testsupport::reservedPort();
  std::filesystem::create_directories(options_.storeFolder);
}

NatsServer::~NatsServer() { kill(); }

// A port found free may be taken before the server binds it (tests run
// side by side): a first start on a port of our own that ends at once is
// tried again on another.  A restart keeps its port: clients know it.
bool NatsServer::start(std::chrono::milliseconds wait) {
  for (int attempt = 1;; ++attempt) {
    bool up = launch(wait);
    bool endedAtOnce = !up && pid_ <= 0;
    if (up || started_ || !portChosen_ || options_.routePort != 0 || !endedAtOnce || attempt == 5) {
      started_ = started_ || up;
      return up;
    }
    options_.port = testsupport::reservedPort();
  }
}

bool NatsServer::launch(std::chrono::milliseconds wait) {
  kill();
  std::vector<std::string> words = {serverProgram(), "-a", "127.0.0.1", "-p", std::to_string(options_.port)};
  if (jetStream_) words.insert(words.end(), {"-js", "-sd", options_.storeFolder});
  if (!positions_.empty() || !config_.empty()) {
    std::string config = options_.storeFolder + ".conf";
    std::ofstream(config) << (positions_.empty() ? "" : teamAuthorization(positions_)) << config_;
    words.insert(words.end(), {"-c", config});
  }
  if (!options_.name.empty()) words.insert(words.end(), {"-n", options_.name});
  if (options_.routePort != 0) {
    words.insert(words.end(),
                 {"--cluster_name", "team", "--cluster", "nats://127.0.0.1:" + std::to_string(options_.routePort)});
    std::string routes;
    for (int peer : options_.peerRoutePorts)
      routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(peer);
    if (!routes.empty()) words.insert(words.end(), {"--routes", routes});
  }
  words.insert(words.end(), options_.arguments.begin(), options_.arguments.end());
  std::string logPath = options_.storeFolder + ".log";
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Dies with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    int none = open("/dev/null", O_RDONLY);
    if (none >= 0) dup2(none, 0);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    execvp("nats-server", argv.data());
    _exit(127);
  }
  int port = options_.port;
  return waitUntil(
             [this, port] {
               if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
                 pid_ = -1;  // it ended: no waiting for it
                 return true;
               }
               return answers(port);
             },
             wait) &&
         pid_ > 0;
}

std::string NatsServer::urlFor(const std::string& position) const {
  return "nats://" + position + ":" + positionPassword(position) + "@127.0.0.1:" + std::to_string(options_.port);
}

std::string positionPassword(const std::string& position) { return position + "-s3cret"; }

// The README's block itself, its one user written out for each position:
// what the tests run is what the README tells a station to run.
std::string teamAuthorization(const std::vector<std::string>& positions) {
  std::ifstream file(QSOKEEPER_README);
  std::stringstream whole;
  whole << file.rdbuf();
  const std::string readme = whole.str();
  const std::size_t block = readme.find("# team.conf");
  const std::size_t from = readme.find("    { user: \"RUN1\"", block);
  const std::size_t to = readme.find("} }\n", from);
  if (block == std::string::npos || from == std::string::npos || to == std::string::npos)
    throw std::runtime_error("README.md has no team.conf with a user RUN1");
  const std::string user = readme.substr(from, to + 4 - from);
  std::string users;
  for (const std::string& p : positions) {
    std::string entry = user;  // its password is positionPassword() of its name
    for (std::size_t at = entry.find("RUN1"); at != std::string::npos; at = entry.find("RUN1", at + p.size()))
      entry.replace(at, 4, p);
    users += entry;
  }
  return "authorization {\n  users = [\n" + users + "  ]\n}\n";
}

std::string readmeTeamConfiguration(const std::string& storeFolder) {
  std::ifstream file(QSOKEEPER_README);
  std::stringstream whole;
  whole << file.rdbuf();
  const std::string readme = whole.str();
  const std::size_t from = readme.find("# team.conf");
  const std::size_t to = readme.find("```", from);
  if (from == std::string::npos || to == std::string::npos) throw std::runtime_error("README.md has no team.conf");
  std::string config = readme.substr(from, to - from);
  const std::string store = "\"/var/lib/contest-team\"";
  const std::size_t at = config.find("store_dir: " + store);
  if (at == std::string::npos) throw std::runtime_error("README.md's team.conf keeps no store in " + store);
  config.replace(at + 11, store.size(), "\"" + storeFolder + "\"");
  return config;
}

void NatsServer::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string NatsServer::log() const {
  std::ifstream file(options_.storeFolder + ".log");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool waitForJetStream(const std::string& url, std::chrono::milliseconds wait) {
  return waitUntil(
      [&url] {
        Client connection(url);
        if (!connection.js) return false;
        jsAccountInfo* info = nullptr;
        jsErrCode error = static_cast<jsErrCode>(0);
        jsOptions options;
        jsOptions_Init(&options);
        options.Wait = 500;
        if (js_GetAccountInfo(&info, connection.js, &options, &error) != NATS_OK) return false;
        jsAccountInfo_Destroy(info);
        return true;
      },
      wait);
}

StreamPlace streamPlace(const std::string& url, const std::string& contest) {
  Client connection(url);
  StreamPlace place;
  if (!connection.js) return place;
  jsStreamInfo* info = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  if (js_GetStreamInfo(&info, connection.js, teamNamesFor(contest).stream.c_str(), nullptr, &error) != NATS_OK)
    return place;
  if (info->Cluster && info->Cluster->Leader) place.leader = info->Cluster->Leader;
  place.copies = info->Config ? static_cast<int>(info->Config->Replicas) : 0;
  jsStreamInfo_Destroy(info);
  return place;
}

struct StreamPublisher::Connection : Client {
  using Client::Client;
};

StreamPublisher::StreamPublisher(const std::string& url) : connection_(std::make_unique<Connection>(url)) {}
StreamPublisher::~StreamPublisher() = default;

bool StreamPublisher::publish(const std::string& subject, const std::string& data, const std::string& id) {
  if (!connection_->js) return false;
  jsPubOptions options;
  jsPubOptions_Init(&options);
  if (!id.empty()) options.MsgId = id.c_str();
  options.MaxWait = 2000;  // a refused message is never acknowledged
  jsPubAck* ack = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  natsStatus status =
      js_Publish(&ack, connection_->js, subject.c_str(), data.data(), static_cast<int>(data.size()), &options, &error);
  if (ack) jsPubAck_Destroy(ack);
  return status == NATS_OK;
}

namespace {

// A request to the JetStream API; whether it answered success (`done`:
// a stream made answers with what it is).
bool askJetStream(natsConnection* nc, const std::string& subject, const std::string& request,
                  const std::string& done = "\"success\":true") {
  if (!nc) return false;
  natsMsg* reply = nullptr;
  if (natsConnection_Request(&reply, nc, subject.c_str(), request.data(), static_cast<int>(request.size()), 2000) !=
      NATS_OK)
    return false;
  std::string answer(natsMsg_GetData(reply), static_cast<std::size_t>(natsMsg_GetDataLength(reply)));
  natsMsg_Destroy(reply);
  return answer.find(done) != std::string::npos && answer.find("\"error\"") == std::string::npos;
}

}  // namespace

bool StreamPublisher::remove(const std::string& stream, std::uint64_t sequence) {
  return askJetStream(connection_->nc, "$JS.API.STREAM.MSG.DELETE." + stream,
                      "{\"seq\":" + std::to_string(sequence) + ",\"no_erase\":true}");
}

bool StreamPublisher::removeStream(const std::string& stream) {
  return askJetStream(connection_->nc, "$JS.API.STREAM.DELETE." + stream, "");
}

namespace {

bool makeStreamOf(natsConnection* nc, const std::string& stream, const std::string& subjects,
                  const std::string& retention) {
  return askJetStream(nc, "$JS.API.STREAM.CREATE." + stream,
                      "{\"name\":\"" + stream + "\",\"subjects\":[\"" + subjects + "\"],\"retention\":\"" +
                          retention + "\",\"storage\":\"memory\"}",
                      "\"created\"");
}

}  // namespace

bool StreamPublisher::makeStream(const std::string& stream, const std::string& subjects) {
  return makeStreamOf(connection_->nc, stream, subjects, "limits");
}

bool StreamPublisher::makeWorkQueue(const std::string& stream, const std::string& subjects) {
  return makeStreamOf(connection_->nc, stream, subjects, "workqueue");
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds wait) {
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace qso::team::testing
