// The built program with a keyer: what Enter sends through a cwdaemon
// (a fake one, for the exact datagrams), the station's call asked once,
// and a keyer that is not there said at the prompt, never holding it.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "keyer/testing/fake_cwdaemon.h"
#include "line_editor/testing/pty_program.h"
#include "logger/rig/testing/rigctld_process.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/reserved_port.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;

// One sheet, 20 m, CW; the station's call asked after the contest is made.
std::vector<std::string> newContest(const std::vector<std::string>& call) {
  std::vector<std::string> lines = {"N", "N", "N", "KEYER TEST", "1", "20", "1", "N"};
  lines.insert(lines.end(), call.begin(), call.end());
  lines.insert(lines.end(), {"06/25/26", "CW", "", "1800"});
  return lines;
}

// The texts keyed (not the speeds, tags and probes around them).
std::vector<std::string> keyed(keyer::FakeCwdaemon& daemon) {
  std::vector<std::string> texts;
  for (const std::string& d : daemon.datagrams())
    if (!d.empty() && d[0] != '\x1b' && d != " ") texts.push_back(d);
  return texts;
}

TEST(QsokeeperWithAKeyer, EnterSendsTheRightMessagesFromAScript) {
  testsupport::TempFolder temp("qsokeeper-keyer");
  keyer::FakeCwdaemon daemon;
  std::vector<std::string> lines = newContest({"w1aw"});
  lines.insert(lines.end(), {"K1ABC", "599 CT", "1801", "K1ABC", "KEYER SP", "N2XYZ", "599 NY", "1802", "KEYER",
                             "QRT", "1805"});
  testsupport::ProgramRun run = ChildProgram::run(
      QSOKEEPER_PATH, temp.path(), lines,
      programEnvironment({"QSOKEEPER_KEYER=cwdaemon:127.0.0.1:" + std::to_string(daemon.port())}));
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("STATION CALL FOR THE KEYER? "), std::string::npos);
  EXPECT_NE(run.output.find("KEYER: CWDAEMON 127.0.0.1:" + std::to_string(daemon.port()) + ", ANSWERING, 28 WPM, S&P"),
            std::string::npos)
      << run.output;
  ASSERT_TRUE(daemon.waitFor(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(keyed(daemon), (std::vector<std::string>{"K1ABC 5NN 1", "TU W1AW", "W1AW", "5NN 2"}));
  EXPECT_EQ(testsupport::readWholeFile(temp.path() + "/MYCALL.TXT"), "W1AW\n");

  // Started again, the call is not asked: it was kept.
  ChildProgram again(QSOKEEPER_PATH, temp.path(),
                     programEnvironment({"QSOKEEPER_KEYER=cwdaemon:127.0.0.1:" + std::to_string(daemon.port())}));
  for (const char* line : {"N", "R", "06/25/26", "CW", "", "1900"}) again.send(line);
  ASSERT_TRUE(again.waitFor("COMMAND OR CALL:")) << again.recentOutput();
  EXPECT_EQ(again.output().find("STATION CALL"), std::string::npos);
  again.send("QRT");
  again.send("1905");
  again.finish();
}

// No cwdaemon on the port: said once at a prompt, the entry goes on as
// ever, and the QSO is logged.
TEST(QsokeeperWithAKeyer, AKeyerNotThereIsSaidOnceAndHoldsNothing) {
  testsupport::TempFolder temp("qsokeeper-keyer");
  int nobody = testsupport::reservedPort();
  ChildProgram keeper(QSOKEEPER_PATH, temp.path(),
                      programEnvironment({"QSOKEEPER_KEYER=cwdaemon:127.0.0.1:" + std::to_string(nobody),
                                          "QSOKEEPER_CALL=W1AW"}));
  for (const std::string& line : newContest({})) keeper.send(line);
  ASSERT_TRUE(keeper.waitFor("COMMAND OR CALL:")) << keeper.recentOutput();
  bool said = false;
  for (int i = 0; i < 50 && !said; ++i) {
    keeper.send("K" + std::to_string(i + 1) + "AB 599 CT 18" + std::to_string(10 + i));
    ASSERT_TRUE(keeper.waitFor("COMMAND OR CALL:", 10));
    said = keeper.output().find("KEYER NOT ANSWERING - MESSAGES ARE NOT SENT") != std::string::npos;
  }
  EXPECT_TRUE(said) << keeper.recentOutput();
  keeper.send("STAT");
  keeper.send("QRT");
  keeper.send("1900");
  keeper.finish();
  std::string all = keeper.output();
  std::size_t first = all.find("KEYER NOT ANSWERING");
  EXPECT_EQ(all.find("KEYER NOT ANSWERING", first + 1), std::string::npos) << "said once";
}

// --keyer rig: the radio's own keyer through the radio's link (rigctld -m 1).
TEST(QsokeeperWithAKeyer, TheRadiosOwnKeyer) {
  testsupport::TempFolder temp("qsokeeper-keyer");
  Rigctld rigctld;
  rigctld.tune(14'025'000);
  rigctld.setMode("CW");
  std::vector<std::string> lines = newContest({});
  lines.insert(lines.end(), {"KEYER F1", "K1ABC", "599 CT", "1801", "KEYER", "QRT", "1805"});
  testsupport::ProgramRun run =
      ChildProgram::run(QSOKEEPER_PATH, temp.path(), lines,
                        programEnvironment({"QSOKEEPER_RIG=" + rigctld.address(), "QSOKEEPER_KEYER=rig",
                                            "QSOKEEPER_CALL=W1AW"}));
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("KEYER: RADIO " + rigctld.address()), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(", ANSWERING, 28 WPM, RUN, STATION W1AW"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("NOT ANSWERING"), std::string::npos) << run.output;
}

// At a terminal the prompt reads the keys: F1 sends at once and the half
// typed line stays; Page Up speeds up; the first Esc aborts the sending
// and leaves the line, the second clears it; Ctrl-T goes to S&P; Enter
// still sends as from a script.
TEST(QsokeeperWithAKeyer, TheKeysAtATerminal) {
  testsupport::TempFolder temp("qsokeeper-keyer");
  keyer::FakeCwdaemon daemon;
  editor::PtyProgram keeper(QSOKEEPER_PATH, temp.path(),
                            programEnvironment({"QSOKEEPER_KEYER=cwdaemon:127.0.0.1:" + std::to_string(daemon.port()),
                                                "QSOKEEPER_CALL=W1AW"}));
  for (const std::string& line : newContest({})) {
    keeper.send(line + "\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(keeper.waitForText("COMMAND OR CALL:")) << keeper.screen();
  auto promptRow = [&keeper] { return keeper.row(keeper.cursorRow()); };
  auto datagramsAfter = [&daemon](std::size_t from) {
    std::vector<std::string> all = daemon.datagrams();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  };

  keeper.send("k1ab");
  ASSERT_TRUE(keeper.waitUntil([&] { return promptRow() == "COMMAND OR CALL:k1ab"; })) << keeper.screen();
  std::size_t before = daemon.datagrams().size();
  keeper.send("\x1bOP");  // F1
  ASSERT_TRUE(daemon.waitFor(before + 3));
  EXPECT_EQ(datagramsAfter(before)[2], "CQ TEST W1AW W1AW TEST");
  keeper.send("\x1b[5~");  // Page Up
  ASSERT_TRUE(daemon.waitFor(before + 4));
  EXPECT_EQ(datagramsAfter(before)[3], "\x1b" "230");
  ASSERT_TRUE(keeper.waitForText("KEYER 30 WPM")) << keeper.screen();

  keeper.send("\x1b");  // Esc: the sending stops, the line stays
  ASSERT_TRUE(daemon.waitFor(before + 5));
  EXPECT_EQ(datagramsAfter(before)[4], "\x1b" "4");
  ASSERT_TRUE(keeper.waitUntil([&] { return promptRow() == "COMMAND OR CALL:k1ab"; })) << keeper.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  keeper.send("\x1b");  // the second clears it
  ASSERT_TRUE(keeper.waitUntil([&] { return promptRow() == "COMMAND OR CALL:"; })) << keeper.screen();
  EXPECT_EQ(daemon.datagrams().size(), before + 5) << "the second Esc sends nothing";

  keeper.send("K1ABC 599 CT\x7f\x7fNY\r");  // Backspace as typed
  ASSERT_TRUE(keeper.waitForText("UTC?")) << keeper.screen();
  keeper.send("1801\r");
  ASSERT_TRUE(keeper.waitForText("QSO # 2")) << keeper.screen();
  keeper.send("\x14");  // Ctrl-T
  ASSERT_TRUE(keeper.waitForText("KEYER S&P")) << keeper.screen();
  keeper.send("\x1b[A");  // Up: the line before
  ASSERT_TRUE(keeper.waitUntil([&] { return promptRow() == "COMMAND OR CALL:1801"; })) << keeper.screen();
  keeper.send("\x15QRT\r");
  ASSERT_TRUE(keeper.waitForText("UTC?")) << keeper.screen();
  keeper.send("1900\r");
  EXPECT_EQ(keeper.waitExit(), 0) << keeper.screen();
  EXPECT_EQ(keyed(daemon), (std::vector<std::string>{"CQ TEST W1AW W1AW TEST", "TU W1AW"}))
      << "a call with its exchange goes straight to the thanks";
}

}  // namespace
}  // namespace qso
