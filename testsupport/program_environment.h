// The environment in which the tests and the benchmark start the built
// programs: the hard copy goes to the folder's own file, never to a
// printer that the caller's environment names, and no radio or team is
// used unless the test names one.
#pragma once

#include <string>
#include <vector>

namespace qso {

// As testsupport::ChildProgram takes it; `more` follows, and may name a printer or a radio.
inline std::vector<std::string> programEnvironment(std::vector<std::string> more = {}) {
  more.insert(more.begin(), {"QSOKEEPER_PRINTER", "QSOKEEPER_RIG", "QSOKEEPER_TEAM", "QSOKEEPER_POSITION", "QSOKEEPER_KEYER", "QSOKEEPER_CALL",
                              "QSOKEEPER_KEYER_AUDIO"});
  more.insert(more.begin(), {"QSOKEEPER_SCP", "QSOKEEPER_CALL_HISTORY"});
  return more;
}

}  // namespace qso
