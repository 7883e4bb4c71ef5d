// Each built program's command line: --help and --version answer on
// standard output and start nothing; a wrong option is a usage error on
// standard error.  Nothing is ever written into the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace install_test {
namespace {

using testsupport::ChildProgram;
using testsupport::ProgramRun;

// `arguments` run as given, with no input.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) {
  return ChildProgram::run(program, folder, {}, {}, arguments);
}

struct Program {
  std::string name, path;
};
const Program kPrograms[] = {
    {"qsokeeper", QSOKEEPER_PATH},
    {"qsoexport", QSOEXPORT_PATH},
    {"textcoder", TEXTCODER_PATH},
};

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndStartNothing) {
  for (const Program& program : kPrograms) {
    std::vector<std::string> helps = {"--help"};
    if (program.name == "textcoder") helps.push_back("-h");
    for (const std::string& help : helps) {
      testsupport::TempFolder folder("command-line");
      ProgramRun run = runProgram(program.path, {help}, folder.path());
      EXPECT_EQ(run.exitCode, 0) << program.name << " " << help;
      EXPECT_EQ(run.output.rfind("Usage: " + program.name + " ", 0), 0u) << run.output;
      EXPECT_NE(run.output.find("man " + program.name + "\n"), std::string::npos) << run.output;
      EXPECT_EQ(run.errors, "");
      std::istringstream lines(run.output);
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << program.name << ": " << line;
      EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << program.name << " " << help;
    }
    testsupport::TempFolder folder("command-line");
    ProgramRun run = runProgram(program.path, {"--version"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << program.name;
    EXPECT_EQ(run.output, program.name + " " + PROJECT_VERSION + "\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << program.name << " --version";
  }
}

TEST(CommandLine, AWrongOptionIsAUsageErrorOnStandardError) {
  struct {
    std::vector<std::string> arguments;
    const char* message;  // after "NAME: "
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus\n"},
      {{"--help", "--bogus"}, "unknown option --bogus\n"},  // even after --help, nothing is shown on standard output
      {{"--version", "--nope"}, "unknown option --nope\n"},
  };
  for (const Program& program : kPrograms) {
    for (const auto& c : cases) {
      testsupport::TempFolder folder("command-line");
      ProgramRun run = runProgram(program.path, c.arguments, folder.path());
      EXPECT_EQ(run.exitCode, 2) << program.name << " " << c.arguments.back();
      EXPECT_EQ(run.output, "") << program.name << " " << c.arguments.back();
      EXPECT_EQ(run.errors.rfind(program.name + ": " + c.message, 0), 0u) << run.errors;
      EXPECT_NE(run.errors.find("\nUsage: " + program.name + " "), std::string::npos) << run.errors;
      EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << program.name << " " << c.arguments.back();
    }
  }
}

}  // namespace
}  // namespace install_test
