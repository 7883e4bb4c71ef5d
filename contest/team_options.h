// How a position joins its team: the server, its own name, and what the
// server may ask of it.  None of the credentials is ever shown or written
// to a file of the contest.
#pragma once

#include <string>

namespace qso::team {

struct TeamOptions {
  std::string url;              // nats://HOST:4222 or tls://HOST:4222, several joined by commas
  std::string position;         // 1 to 8 letters or digits, in upper case
  std::string credentialsFile;  // a NATS credentials file, or empty
  std::string caFile;           // certificates to trust for a tls:// server, or empty
  std::string token;            // the server's token, or empty
  bool enabled() const { return !url.empty(); }
};

// The name as the team knows it (upper case) in `name`; an error text, or
// empty when it is a position's name.
std::string takePositionName(const std::string& typed, std::string* name);
// An error text, or empty when every comma-separated part is a nats:// or
// tls:// URL.
std::string checkTeamUrl(const std::string& url);
// The whole: --team and --position go together.
std::string checkTeamOptions(const TeamOptions& options);

// `url` as it may be shown: without "user:password@" or a token before "@".
std::string shownUrl(const std::string& url);

}  // namespace qso::team
