#include "contest/team_options.h"

#include "contest/team_event.h"

namespace qso::team {

std::string takePositionName(const std::string& typed, std::string* name) {
  std::string upper = typed;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (!isPositionName(upper)) return "--position needs a NAME of 1 to 8 letters or digits";
  *name = upper;
  return "";
}

std::string checkTeamUrl(const std::string& url) {
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = url.find(',', at);
    std::string part = url.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    bool schemed = part.rfind("nats://", 0) == 0 || part.rfind("tls://", 0) == 0;
    std::size_t host = part.find("://");
    if (!schemed || host == std::string::npos || part.size() == host + 3)
      return "--team needs nats://HOST:PORT or tls://HOST:PORT (several joined by commas)";
    if (comma == std::string::npos) return "";
    at = comma + 1;
  }
}

std::string checkTeamOptions(const TeamOptions& options) {
  if (options.enabled() && options.position.empty()) return "--team needs --position NAME";
  if (!options.enabled() && !options.position.empty()) return "--position needs --team URL";
  if (!options.enabled() && (!options.credentialsFile.empty() || !options.caFile.empty()))
    return "--team-credentials and --team-ca need --team URL";
  return "";
}

std::string shownUrl(const std::string& url) {
  std::string shown;
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = url.find(',', at);
    std::string part = url.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    std::size_t host = part.find("://");
    std::size_t secret = part.rfind('@');
    if (host != std::string::npos && secret != std::string::npos && secret > host)
      part.erase(host + 3, secret - host - 2);
    shown += part;
    if (comma == std::string::npos) return shown;
    shown += ',';
    at = comma + 1;
  }
}

}  // namespace qso::team
