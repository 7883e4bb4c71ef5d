// A team of three positions and what each typed into the logger, for the
// tests of the team's merged log: W1AB and K3AX named after their
// operators, RUN1 not; a call worked on one sheet by two positions; a
// QSO taken back by X, one edited and one deleted by EDIT; every time
// typed.  The set-up is the team tests' own (sheets 20 and 40).
#pragma once

#include <string>
#include <vector>

#include "export/testing/fixture_contests.h"
#include "testsupport/team_position.h"

namespace qso {

inline const std::string kTeamContest = "ARRL DX";
inline const std::string kTeamBase = "ARRL_DX";  // the export's file names

struct TeamPositionLog {
  std::string name;
  std::vector<std::string> typed;  // after the set-up, at the first prompt
};

inline std::vector<TeamPositionLog> teamPositionLogs() {
  return {
      {"W1AB", {"JA1ABC 59 100 1801", "ZZ9ZZ 59 KW 1802", "X", "DL1XX 57 KW 1803"}},
      {"K3AX",
       {"JA1ABC 59 100 1804",  // W1AB's on 20 too: a dupe of the team
        "QSY 40", "JA1ABC 59 100 1805", "VK2AA 59 400 1806", "EDIT 3", "Y", "", "", "VK2AB", "", "", "", "400", "N",
        "Y"}},
      {"RUN1", {"ZL1AA 59 KW 1807", "EDIT 1", "Y", "", "", "*", "", "", "", "KW", "N", "Y", "G4AAA 55 100 1808"}},
  };
}

// What a position typed from its start.
inline std::vector<std::string> teamPositionTyped(const TeamPositionLog& position) {
  return joined(team::testing::newContest(kTeamContest), position.typed);
}

// The export's answers: a multi-two entry; OPERATORS takes the calls
// offered; each position's transmitter, in name order.
inline std::vector<std::string> teamAnswers(const std::string& transmitters = "TWO",
                                            const std::vector<std::string>& ids = {"1", "1", "0"}) {
  std::vector<std::string> answers = {"W1AW",       "ARRL-DX-SSB",
                                      "MULTI-OP",   "NON-ASSISTED",
                                      "ALL",        "SSB",
                                      "HIGH",       "FIXED",
                                      transmitters, "",
                                      "",           "",
                                      "",           "",
                                      "",           "",
                                      "",           "59",
                                      "CT"};
  answers.insert(answers.end(), ids.begin(), ids.end());
  return answers;
}

}  // namespace qso
