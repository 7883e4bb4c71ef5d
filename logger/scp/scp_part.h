// The operator's eyes while a call is typed: the calls of the master list
// and of this contest's log that hold what was typed (the log's first),
// the calls one character away, "UNIQUE" for a call in neither, and what
// a call history says the call sent before.  The wiring plugs it in with
// --scp or --call-history; without them nothing of it runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/station.h"
#include "files/contest_log.h"
#include "scp/call_history.h"
#include "scp/call_index.h"

namespace qso::scp {

inline constexpr const char* kPackagedMaster = "/usr/share/hamradio-files/MASTER.SCP";
inline constexpr const char* kMasterName = "MASTER.SCP";  // in the contest's folder
inline constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

struct ScpOptions {
  bool scp = false;         // --scp
  std::string masterFile;   // --scp FILE; empty: the folder's, else the packaged one
  std::string historyFile;  // --call-history FILE
  // Input is no terminal: every call's answer is followed by the lines,
  // not only a query's.
  bool everyCall = false;
  std::string folder = ".";
  std::string packagedMaster = kPackagedMaster;
  bool enabled() const { return scp || !historyFile.empty(); }
};

class ScpPart {
 public:
  ScpPart(Station& station, ContestLog& log, ScpOptions options);

  // Reads the files; what it says of them (the file used, or why one was
  // left out) for the screen.
  std::vector<std::string> load();

  // The one line under the prompt for the text typed so far; empty when
  // there is nothing to show.  For the line editor's hook.
  std::string liveLine(std::string_view typed);
  // The lines that follow the answer to a call entry of `token` as typed
  // ("W1AB", "W1AB?"): "SCP: ..." and "HISTORY: ...", each when it has
  // something to say.
  std::vector<std::string> answerLines(std::string_view token);
  // What the call history holds for `call` as the expected exchange, empty
  // when nothing.
  std::string expectedExchange(std::string_view call) const;

  // X or EDIT changed the log: its calls are read again.  New QSOs alone
  // are read as they come.
  void logChanged() { logCount_ = -1; }

  const ScpOptions& options() const { return options_; }

 private:
  struct LogCall {
    std::string call;
    int sheet = 0;
  };
  void refreshLog();
  bool dupeHere(std::string_view call);
  bool inLog(std::string_view call) const;
  std::string scpLine(const std::string& typed, bool whole);
  // "HISTORY: " with the expected exchange and the file's user text.
  std::string historyLine(const std::string& call) const;

  Station& station_;
  ContestLog& log_;
  ScpOptions options_;
  bool haveMaster_ = false;
  CallIndex master_;
  std::optional<CallHistory> history_;
  std::vector<LogCall> logCalls_;  // record n is logCalls_[n - 1]; a call fits a record whole
  long logCount_ = -1;
};

// The call a portable form stands on: "DL/W1AB/P" -> "W1AB" (the longest
// part between slashes), the call itself when it has no slash.
std::string_view baseCall(std::string_view call);

}  // namespace qso::scp
