#include "testsupport/team_position.h"

namespace qso::team::testing {

namespace {

std::vector<std::string> environmentFor(const std::string& name, const std::string& url,
                                        const std::vector<std::string>& more) {
  // Nothing of the caller's own team or printer reaches the position.
  std::vector<std::string> environment = {"QSOKEEPER_PRINTER", "QSOKEEPER_TEAM_TOKEN",  "QSOKEEPER_TEAM_CREDENTIALS",
                                          "QSOKEEPER_TEAM_CA", "QSOKEEPER_TEAM=" + url, "QSOKEEPER_POSITION=" + name};
  environment.insert(environment.end(), more.begin(), more.end());
  return environment;
}

}  // namespace

std::vector<std::string> newContest(const std::string& name, const std::string& points20) {
  return {"N", "N", "N", name, "2", "20", points20, "40", "2", "N", "N", "06/25/26", "20", "SSB", "", "1800"};
}

std::vector<std::string> resumedContest() { return {"N", "R", "06/25/26", "20", "SSB", "", "1900"}; }

Position::Position(const std::string& program, const std::string& folder, const std::string& name,
                   const std::string& url, const std::vector<std::string>& more)
    : name_(name), program_(program, folder, environmentFor(name, url, more)) {}

std::string Position::enter(const std::vector<std::string>& lines, const std::string& until, double seconds) {
  for (const std::string& line : lines) program_.send(line);
  if (!program_.waitFor(until, seconds)) return "";
  const std::string& output = program_.output();
  if (read_ > output.size()) read_ = 0;  // the driver dropped what lay far behind
  std::string shown = output.substr(read_);
  read_ = output.size();
  return shown;
}

bool Position::dupe(const std::string& call, std::string* shown) {
  std::string text = enter({call, "-"}, "ABORTED\n");
  text += enter({}, kPrompt);
  if (shown) *shown = text;
  return text.find("IT'S A DUPE") != std::string::npos;
}

std::string Position::team() {
  std::string lines = enter({"TEAM"}, "THIS POSITION: ");
  lines += enter({}, " WAITING\n");
  enter({}, kPrompt);
  return lines;
}

}  // namespace qso::team::testing
