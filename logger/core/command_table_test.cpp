#include "core/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

}  // namespace
}  // namespace qso
