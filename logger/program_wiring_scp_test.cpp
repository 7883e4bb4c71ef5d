// Super check partial and call history in the whole program at a
// terminal: the lines follow only a query's answer (the line under the
// prompt does the rest), and the history's exchange is offered.
#include <gtest/gtest.h>

#include "program_wiring.h"
#include "logger/testing/fixed_clock.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "logger/testing/recording_printer.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

TEST(ProgramWiringScp, AtATerminalOnlyAQueryIsFollowedByTheLines) {
  std::vector<std::string> script = {"N", "N", "N", "FIELD DAY", "1", "20", "1", "N", "06/25/26", "SSB", "", "1200",
                                     "W1AB 59 CT 1201",  // logged: no line after it at a terminal
                                     "W1AB?",            // a query: the line, the log's call a dupe
                                     "X",
                                     "W1AB?",            // taken back: no dupe now
                                     "W1AW",             // the history's exchange, taken by Enter
                                     "",
                                     "1202"};
  ScriptedConsole console(script);
  FixedClock clock;
  RecordingPrinter printer;
  MemoryDisk disk;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ProgramParts parts;
  parts.scp.scp = true;
  parts.scp.masterFile = QSOKEEPER_TESTDATA "/../scp/testdata/awkward.scp";
  parts.scp.historyFile = QSOKEEPER_TESTDATA "/../scp/testdata/ordered_history.txt";
  parts.scp.everyCall = false;
  runQsokeeper(console, clock, printer, disk, lock, 1e9, [] { return false; }, parts);
  const std::string& screen = console.transcript();
  EXPECT_NE(screen.find("CALL HISTORY: 4 CALLS FROM "), std::string::npos);
  EXPECT_NE(screen.find(" * NEW MULTIPLIER *\n...LOGGING\n\nLOGGER READY"), std::string::npos) << screen;
  std::size_t first = screen.find("SCP: W1AB(DUPE) DL/W1AB/P W1ABC N+1: W1AW\n");
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_NE(screen.find("SCP: DL/W1AB/P W1AB W1ABC N+1: W1AW\n", first), std::string::npos) << screen;
  EXPECT_NE(screen.find(" -OK- REPORT (OR FULL EXCH) [59 CT]? \nUTC? 1202\n"), std::string::npos) << screen;
  EXPECT_EQ(disk.files["CONTSTLG"].substr(8, 26), "1202W1AW      20   SSB  59");  // number 1 again after X
}

}  // namespace
}  // namespace qso
