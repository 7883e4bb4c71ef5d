// The environment in which the tests and the benchmark start the built
// programs: the hard copy goes to the folder's own file, never to a
// printer that the caller's environment names, and no team the caller's
// environment names is joined.
#pragma once

#include <string>
#include <vector>

namespace qso {

// As testsupport::ChildProgram takes it; `more` follows, and may name a printer.
inline std::vector<std::string> programEnvironment(std::vector<std::string> more = {}) {
  more.insert(more.begin(), "QSOKEEPER_PRINTER");
  more.insert(more.begin() + 1, {"QSOKEEPER_TEAM", "QSOKEEPER_POSITION"});  // nor a team of the caller's
  return more;
}

}  // namespace qso
