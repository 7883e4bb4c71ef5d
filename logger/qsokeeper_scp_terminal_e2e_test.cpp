// Super check partial and call history in the built program at a
// terminal, no keyer: the line under the prompt as the keys are typed,
// and gone once the line is taken.
#include <gtest/gtest.h>

#include <thread>

#include "line_editor/testing/pty_program.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

// Two sheets (20 and 40 m), on 20 m SSB.
const std::vector<std::string> kSetUp = {"N",  "N",        "N",  "SCP TEST", "2", "20", "1",   "40",
                                         "2",  "N",        "N",  "06/25/26", "20", "SSB", "", "1800"};

const char* kMaster =
    "# a small list\n"
    "K1ABC\nK1ABD\nK1AW\nW1AW\nN2XYZ\nK1AAA\nK1AAB\nK1AAC\nK1AAD\nK1AAE\nK1AAF\nK1AAG\nK1AAH\nK1AAJ\n";

// The program at the first prompt, its rows read as text.
struct AtThePrompt {
  explicit AtThePrompt(const testsupport::TempFolder& folder, const std::vector<std::string>& arguments,
                       int cols = 80, int rows = 30)
      : rows(rows), keeper(QSOKEEPER_PATH, folder.path(), programEnvironment(), arguments, rows, cols) {
    for (const std::string& line : kSetUp) {
      keeper.send(line + "\r");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string promptRow() { return keeper.row(keeper.cursorRow()); }
  // The prompt on the last row: nothing under it yet.
  std::string below() { return keeper.cursorRow() + 1 < rows ? keeper.row(keeper.cursorRow() + 1) : ""; }
  // Waits until the prompt row and the row under it read so.
  bool shows(const std::string& prompt, const std::string& under) {
    return keeper.waitUntil([&] { return promptRow() == prompt && below() == under; });
  }
  bool anyRowHas(const std::string& text) { return keeper.screen().find(text) != std::string::npos; }
  void quit() {
    keeper.send("\x15QRT\r");
    ASSERT_TRUE(keeper.waitForText("UTC?")) << keeper.screen();
    keeper.send("1900\r");
    EXPECT_EQ(keeper.waitExit(), 0) << keeper.screen();
  }
  int rows;
  editor::PtyProgram keeper;
};

TEST(QsokeeperScpAtATerminal, TheLineUnderThePromptFollowsTheKeysAndGoesWithTheLine) {
  testsupport::TempFolder folder("qsokeeper-scp-pty");
  folder.write("MASTER.SCP", kMaster);
  AtThePrompt at(folder, {"--scp"});
  ASSERT_TRUE(at.keeper.waitForText("COMMAND OR CALL:")) << at.keeper.screen();
  EXPECT_TRUE(at.anyRowHas("SCP: 14 CALLS FROM ./MASTER.SCP")) << at.keeper.screen();

  at.keeper.send("K");  // one character: too little to look up
  ASSERT_TRUE(at.shows("COMMAND OR CALL:K", "")) << at.keeper.screen();
  at.keeper.send("1AB");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:K1AB", "SCP: K1ABC K1ABD N+1: K1AAB K1AW")) << at.keeper.screen();
  at.keeper.send("X");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:K1ABX", "SCP: N+1: K1ABC K1ABD UNIQUE")) << at.keeper.screen();
  at.keeper.send("\x7f" "C");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:K1ABC", "SCP: K1ABC N+1: K1AAC K1ABD")) << at.keeper.screen();
  // The exchange typed after the call leaves the call's line.
  at.keeper.send(" 59 CT");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:K1ABC 59 CT", "SCP: K1ABC N+1: K1AAC K1ABD")) << at.keeper.screen();

  at.keeper.send("\r");
  ASSERT_TRUE(at.keeper.waitForText("UTC?")) << at.keeper.screen();
  EXPECT_FALSE(at.anyRowHas("SCP: K1ABC")) << at.keeper.screen();
  at.keeper.send("1801\r");
  ASSERT_TRUE(at.keeper.waitForText("QSO # 2")) << at.keeper.screen();
  // The call logged comes first, marked as a dupe on this sheet.
  at.keeper.send("K1AB");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:K1AB", "SCP: K1ABC(DUPE) K1ABD N+1: K1AAB K1AW")) << at.keeper.screen();
  at.keeper.send("\x15");  // Ctrl-U: nothing typed, nothing under it
  ASSERT_TRUE(at.shows("COMMAND OR CALL:", "")) << at.keeper.screen();
  at.quit();
}

// The program's own words are no calls: they show nothing under the
// prompt.  A line of matches wider than the terminal is cut to it, so
// that the cursor goes back to the prompt's row and not one above it.
TEST(QsokeeperScpAtATerminal, CommandWordsShowNothingAndANarrowTerminalKeepsThePromptRow) {
  testsupport::TempFolder folder("qsokeeper-scp-pty");
  folder.write("MASTER.SCP", kMaster);
  AtThePrompt at(folder, {"--scp"}, 40);
  ASSERT_TRUE(at.keeper.waitForText("COMMAND OR CALL:")) << at.keeper.screen();
  for (const char* word : {"QSY", "stat", "EDIT"}) {
    at.keeper.send(word);
    ASSERT_TRUE(at.shows(std::string("COMMAND OR CALL:") + word, "")) << word << "\n" << at.keeper.screen();
    at.keeper.send("\x15");
    ASSERT_TRUE(at.shows("COMMAND OR CALL:", "")) << at.keeper.screen();
  }

  at.keeper.send("K1");
  ASSERT_TRUE(at.keeper.waitUntil([&] { return at.below().rfind("SCP: K1", 0) == 0; })) << at.keeper.screen();
  EXPECT_EQ(at.promptRow(), "COMMAND OR CALL:K1") << at.keeper.screen();
  EXPECT_LE(at.below().size(), 39u) << at.keeper.screen();
  at.keeper.send("A");
  ASSERT_TRUE(at.keeper.waitUntil([&] { return at.promptRow() == "COMMAND OR CALL:K1A"; })) << at.keeper.screen();
  EXPECT_EQ(at.below().rfind("SCP: K1A", 0), 0u) << at.keeper.screen();
  at.quit();
}

// The call history's exchange under the prompt as the call is typed, then
// at the exchange question, taken by Enter there.
TEST(QsokeeperScpAtATerminal, TheCallHistoryShowsItsExchange) {
  testsupport::TempFolder folder("qsokeeper-scp-pty");
  AtThePrompt at(folder, {"--call-history", QSOKEEPER_TESTDATA "/../scp/testdata/ordered_history.txt"});
  ASSERT_TRUE(at.keeper.waitForText("COMMAND OR CALL:")) << at.keeper.screen();
  at.keeper.send("W1A");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:W1A", "")) << at.keeper.screen();
  at.keeper.send("W");
  ASSERT_TRUE(at.shows("COMMAND OR CALL:W1AW", "HISTORY: 59 CT  (League station)")) << at.keeper.screen();
  at.keeper.send("\r");
  ASSERT_TRUE(at.keeper.waitForText("[59 CT]?")) << at.keeper.screen();
  EXPECT_FALSE(at.anyRowHas("HISTORY: 59")) << at.keeper.screen();
  at.keeper.send("\r");
  ASSERT_TRUE(at.keeper.waitForText("UTC?")) << at.keeper.screen();
  at.keeper.send("1801\r");
  ASSERT_TRUE(at.keeper.waitForText("QSO # 2")) << at.keeper.screen();
  at.quit();
  EXPECT_NE(testsupport::readWholeFile(folder.file("CONTSTLG")).find("W1AW"), std::string::npos);
}

}  // namespace
}  // namespace qso
