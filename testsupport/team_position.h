// A team's position as the tests (and the benchmark) drive it: the built
// qsokeeper in a folder of its own, its server and name in the
// environment, talked to through a pipe.
#pragma once

#include <string>
#include <vector>

#include "testsupport/child_program.h"

namespace qso::team::testing {

inline const std::string kPrompt = "COMMAND OR CALL:";

// A new contest of two sheets, 20 (1 point) and 40 (2 points), typed
// times, up to the first prompt.
std::vector<std::string> newContest(const std::string& name = "FIELD DAY", const std::string& points20 = "1");
// The same contest resumed.
std::vector<std::string> resumedContest();

class Position {
 public:
  // `more` changes the environment further ("NAME=value", or "NAME" to remove).
  Position(const std::string& program, const std::string& folder, const std::string& name, const std::string& url,
           const std::vector<std::string>& more = {});

  // Types `lines`, waits for `until` and returns what the program wrote
  // meanwhile; empty when `until` did not come within `seconds`.
  std::string enter(const std::vector<std::string>& lines, const std::string& until = kPrompt, double seconds = 30);
  // Types `call` and a "-": whether the call entry calls it a dupe, and
  // what it showed.
  bool dupe(const std::string& call, std::string* shown = nullptr);
  // TEAM's lines.
  std::string team();

  testsupport::ChildProgram& program() { return program_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  testsupport::ChildProgram program_;
  std::size_t read_ = 0;
};

}  // namespace qso::team::testing
