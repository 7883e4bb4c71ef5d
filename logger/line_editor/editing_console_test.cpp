#include "line_editor/editing_console.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "line_editor/testing/pty_program.h"

namespace qso::editor {
namespace {

// The console on a real terminal: the line under the prompt follows every
// key and goes when the line is taken; F-keys get the line as typed; the
// first Esc stops the sending, only the second clears the line.
TEST(EditingConsole, TheLineBelowAndTheKeysAroundTheLine) {
  PtyProgram terminal(10, 60);
  EditingConsole console(terminal.terminal(), terminal.terminal());
  std::mutex mutex;  // the keys are told on the reading thread
  std::vector<std::string> told;
  auto tell = [&](const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex);
    told.push_back(what);
  };
  auto toldSoFar = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return told;
  };
  EditorKeys keys;
  keys.functionKey = [&tell](int n, const std::string& line) { tell("F" + std::to_string(n) + " " + line); };
  keys.stopSending = [&tell] { tell("STOP"); };
  keys.lineBelow = [](const std::string& line) { return line.empty() ? std::string() : "LIKE " + line + "?"; };
  console.setKeys(keys);

  console.write("COMMAND OR CALL:");
  auto line = std::async(std::launch::async, [&console] { return console.readLine(); });
  terminal.send("K1A");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.row(0) == "COMMAND OR CALL:K1A" && terminal.row(1) == "LIKE K1A?"; }))
      << terminal.screen();
  EXPECT_EQ(terminal.cursorRow(), 0) << "the cursor stays on the line typed";
  terminal.send("\x1b[15~\x1b");
  ASSERT_TRUE(terminal.waitUntil([&] { return toldSoFar().size() == 2; }, std::chrono::milliseconds(2000)));
  EXPECT_EQ(toldSoFar(), (std::vector<std::string>{"F5 K1A", "STOP"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  terminal.send("\x1b");
  ASSERT_TRUE(terminal.waitUntil([&] { return terminal.row(0) == "COMMAND OR CALL:" && terminal.row(1).empty(); }))
      << terminal.screen();
  terminal.send("W1AW\r");
  ASSERT_EQ(line.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(line.get(), "W1AW");
  terminal.waitUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(terminal.row(1), "") << "the line below goes with the line taken\n" << terminal.screen();
  EXPECT_EQ(toldSoFar().size(), 2u) << "the second Esc stops nothing";
}

}  // namespace
}  // namespace qso::editor
