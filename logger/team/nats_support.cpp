#include "team/nats_support.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace qso::team {

namespace {

constexpr int kMostReplicas = 3;
// A contest weekend: an event sent again within it is stored once.
constexpr int64_t kDuplicateWindowNs = 48LL * 3600 * 1000000000LL;

// The client's own faults go nowhere near the operator's screen.
void quietly(natsConnection*, natsSubscription*, natsStatus, void*) {}

// The first bytes of a file named in the options: none, with the reason,
// when it is no plain file (a FIFO would hold the start) or cannot be read.
std::optional<std::string> optionFile(const std::string& path, const char* what, std::string* why) {
  const std::string shown = printableText(path, 200);
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool exists = fd >= 0;
    if (fd >= 0) ::close(fd);
    *why = std::string("THE ") + what + " " + shown + (exists ? " IS NOT A FILE" : " CANNOT BE READ");
    return std::nullopt;
  }
  std::string text(65536, '\0');
  ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (got < 0) {
    *why = std::string("THE ") + what + " " + shown + " CANNOT BE READ";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// Why the credentials file cannot serve, before the client tries it: the
// client's own failure reads as a server that cannot be reached.
std::string credentialsFault(const std::string& path) {
  std::string why;
  std::optional<std::string> body = optionFile(path, "CREDENTIALS FILE", &why);
  if (!body) return why;
  // A user's JWT and its seed, each between the markers nsc writes.
  if (body->find("-----BEGIN NATS USER JWT-----") == std::string::npos ||
      body->find("NKEY SEED-----") == std::string::npos)
    return "THE CREDENTIALS FILE " + printableText(path, 200) + " HOLDS NO NATS USER'S CREDENTIALS";
  return "";
}

std::string screenText(std::string text) {
  // The client puts where in its code it failed first: "(js.c:535): ".
  if (!text.empty() && text[0] == '(') {
    std::size_t end = text.find("): ");
    if (end != std::string::npos) text.erase(0, end + 3);
  }
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  return text.substr(0, 120);
}

}  // namespace

NatsOptionsPtr clientOptions(const TeamOptions& team, const std::string& clientName, std::string* why) {
  natsOptions* raw = nullptr;
  if (natsOptions_Create(&raw) != NATS_OK) {
    *why = "THE NETWORK CLIENT CANNOT START";
    return nullptr;
  }
  NatsOptionsPtr options(raw);
  // Several servers, of a cluster, each tried in turn.
  std::vector<std::string> urls;
  for (std::size_t at = 0;;) {
    std::size_t comma = team.url.find(',', at);
    urls.push_back(team.url.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // A user named in the URL without a password (nats://RUN1@HOST) takes the
  // token as its password: a position's own user, its secret kept from ps.
  std::string user;
  if (!team.token.empty()) {
    for (std::string& url : urls) {
      std::size_t host = url.find("://"), at = url.rfind('@');
      if (host == std::string::npos || at == std::string::npos || at < host + 3) continue;
      std::string info = url.substr(host + 3, at - host - 3);
      if (info.empty() || info.find(':') != std::string::npos) continue;
      if (user.empty()) user = info;
      url.erase(host + 3, at - host - 2);
    }
  }
  std::vector<const char*> servers;
  for (const std::string& url : urls) servers.push_back(url.c_str());
  if (natsOptions_SetServers(raw, servers.data(), static_cast<int>(servers.size())) != NATS_OK) {
    *why = "THE SERVER'S URL IS NOT ONE";
    return nullptr;
  }
  // A tls:// server without TLS is refused, not talked to in the clear.
  for (const std::string& url : urls)
    if (url.rfind("tls://", 0) == 0) natsOptions_SetSecure(raw, true);
  natsOptions_SetName(raw, clientName.c_str());
  natsOptions_SetTimeout(raw, 2000);
  natsOptions_SetAllowReconnect(raw, true);
  natsOptions_SetMaxReconnect(raw, -1);
  natsOptions_SetReconnectWait(raw, 250);
  natsOptions_SetReconnectJitter(raw, 100, 500);
  natsOptions_SetPingInterval(raw, 2000);
  natsOptions_SetMaxPingsOut(raw, 2);
  natsOptions_SetNoEcho(raw, true);
  natsOptions_SetFailRequestsOnDisconnect(raw, true);
  natsOptions_SetErrorHandler(raw, quietly, nullptr);
  if (!user.empty() && natsOptions_SetUserInfo(raw, user.c_str(), team.token.c_str()) != NATS_OK) {
    *why = "THE TOKEN CANNOT BE USED";
    return nullptr;
  }
  if (user.empty() && !team.token.empty() && natsOptions_SetToken(raw, team.token.c_str()) != NATS_OK) {
    *why = "THE TOKEN CANNOT BE USED";
    return nullptr;
  }
  if (!team.credentialsFile.empty()) {
    *why = credentialsFault(team.credentialsFile);
    if (!why->empty()) return nullptr;
  }
  if (!team.credentialsFile.empty() &&
      natsOptions_SetUserCredentialsFromFiles(raw, team.credentialsFile.c_str(), nullptr) != NATS_OK) {
    *why = "THE CREDENTIALS FILE CANNOT BE USED";
    return nullptr;
  }
  if (!team.caFile.empty() && !optionFile(team.caFile, "CERTIFICATES FILE", why)) return nullptr;
  if (!team.caFile.empty()) {
    if (natsOptions_LoadCATrustedCertificates(raw, team.caFile.c_str()) != NATS_OK) {
      *why = "THE CERTIFICATES FILE CANNOT BE READ";
      return nullptr;
    }
    natsOptions_SetSecure(raw, true);
  }
  return options;
}

std::string whyNotConnected(natsStatus status) {
  switch (status) {
    case NATS_NO_SERVER:
    case NATS_NOT_YET_CONNECTED: return "NO SERVER ANSWERS";
    case NATS_CONNECTION_AUTH_FAILED:
    case NATS_NOT_PERMITTED: return "THE SERVER REFUSES THIS POSITION'S CREDENTIALS";
    case NATS_SSL_ERROR: return "THE SERVER'S TLS CANNOT BE TRUSTED";
    case NATS_SECURE_CONNECTION_REQUIRED: return "THE SERVER ASKS FOR tls://";
    case NATS_SECURE_CONNECTION_WANTED: return "THE SERVER HAS NO TLS: USE nats:// OR START IT WITH --tls";
    case NATS_TIMEOUT: return "THE SERVER DOES NOT ANSWER IN TIME";
    default: return "THE SERVER CANNOT BE REACHED";
  }
}

std::string jetStreamFault(jsCtx* js) {
  jsAccountInfo* info = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  jsOptions options;
  jsOptions_Init(&options);
  options.Wait = 2000;
  natsStatus status = js_GetAccountInfo(&info, js, &options, &error);
  if (info) jsAccountInfo_Destroy(info);
  if (status == NATS_OK) return "";
  // Nobody answers the JetStream API on a server started without it.
  if (status == NATS_NO_RESPONDERS || error == JSNotEnabledErr || error == JSNotEnabledForAccountErr)
    return kNoJetStream;
  // Anything else may pass (a cluster choosing its leader): the stream and
  // the events say what the server refuses.
  return "";
}

std::string serverReason(const std::string& fallback) {
  const char* text = nats_GetLastError(nullptr);
  return text && *text ? screenText(text) : fallback;
}

StreamInfoPtr teamStream(natsConnection* connection, jsCtx* js, const TeamNames& names, bool create, bool* missing,
                         std::string* why) {
  jsStreamInfo* info = nullptr;
  jsErrCode error = static_cast<jsErrCode>(0);
  *missing = false;
  std::string ignored;
  if (!why) why = &ignored;
  why->clear();
  natsStatus status = js_GetStreamInfo(&info, js, names.stream.c_str(), nullptr, &error);
  if (status == NATS_OK) return StreamInfoPtr(info);
  if (status == NATS_NO_RESPONDERS || error == JSNotEnabledErr || error == JSNotEnabledForAccountErr) {
    *why = kNoJetStream;
    return nullptr;
  }
  if (status != NATS_NOT_FOUND && error != JSStreamNotFoundErr) return nullptr;
  *missing = true;
  if (!create) return nullptr;

  // One copy on each server the client knows of, up to three.
  char** servers = nullptr;
  int known = 0;
  if (natsConnection_GetServers(connection, &servers, &known) == NATS_OK) {
    for (int i = 0; i < known; ++i) free(servers[i]);
    free(servers);
  }
  std::string subject = names.kept();
  const char* subjects[] = {subject.c_str()};
  jsStreamConfig config;
  jsStreamConfig_Init(&config);
  config.Name = names.stream.c_str();
  config.Subjects = subjects;
  config.SubjectsLen = 1;
  config.Storage = js_FileStorage;
  config.Duplicates = kDuplicateWindowNs;
  config.MaxMsgSize = 65536;
  for (int replicas = std::clamp(known, 1, kMostReplicas);; replicas = 1) {
    config.Replicas = replicas;
    info = nullptr;
    error = static_cast<jsErrCode>(0);
    status = js_AddStream(&info, js, &config, nullptr, &error);
    if (status == NATS_OK) {
      *missing = false;
      return StreamInfoPtr(info);
    }
    if (error == JSStreamNameExistErr) break;  // another position made it first
    if (replicas == 1) {
      if (error != 0) *why = serverReason("THE SERVER CANNOT MAKE THE TEAM'S STREAM");
      return nullptr;
    }
  }
  info = nullptr;
  if (js_GetStreamInfo(&info, js, names.stream.c_str(), nullptr, &error) != NATS_OK) return nullptr;
  *missing = false;
  return StreamInfoPtr(info);
}

}  // namespace qso::team
