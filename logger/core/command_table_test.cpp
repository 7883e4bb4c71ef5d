#include "core/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "contest/program_end.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

TEST(CommandTable, AWrappedRowRunsInsideItsWrapperAndAMissingWordIsAnError) {
  std::vector<std::string> ran;
  CommandTable table;
  table.add("X", [&] { ran.push_back("X"); });
  table.add("QRT", [&] { ran.push_back("QRT"); });
  auto around = [&](std::function<void()> run) -> std::function<void()> {
    return [&ran, run] {
      ran.push_back("before");
      run();
      ran.push_back("after");
    };
  };
  table.wrap("QRT", around);
  table.find("QRT")->run();
  table.find("X")->run();
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "QRT", "after", "X"}));
  EXPECT_EQ(table.find("W1AB"), nullptr);

  try {
    table.wrap("EDIT", around);
    ADD_FAILURE() << "a missing row was wrapped";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "no command row EDIT to wrap");
  }
}

// A part of its own sees every entry: before the prompt, once the line is
// read (before its row runs), and its rows in the help menu.
TEST(CommandTable, APartsHooksRunAroundEveryEntryAndItsRowsJoinTheHelpMenu) {
  StationRig rig({"STAT", "?"});
  createResumedContest(rig.state, 1, 100);
  rig.state.bandName[1] = "20";
  rig.state.currentMode = "CW";
  CommandTable table;
  std::vector<std::string> ran;
  table.add("STAT", [&] { ran.push_back("row " + rig.state.token); });
  table.beforePrompt.push_back([&] {
    ran.push_back("before prompt");
    rig.screen.line("A PART'S LINE");
  });
  table.lineTaken.push_back([&] { ran.push_back("line " + rig.state.token); });
  table.helpRows = {" 'PART' A PART'S ROW"};
  EXPECT_THROW(promptLoop(rig.station, table), ProgramEnd);
  EXPECT_EQ(ran, (std::vector<std::string>{"before prompt", "line STAT", "row STAT", "before prompt", "line ?",
                                           "before prompt"}));
  const std::string& screen = rig.console.transcript();
  EXPECT_EQ(screen.rfind("A PART'S LINE\n\nLOGGER READY FOR QSO # 1 -20-CW\nCOMMAND OR CALL:", 0), 0u) << screen;
  std::string menuEnd = " 'PART' A PART'S ROW" + std::string(19, ' ') + "\n <> DENOTES OPTIONAL ENTRIES";
  EXPECT_NE(screen.find(menuEnd), std::string::npos) << screen;
}

}  // namespace
}  // namespace qso
