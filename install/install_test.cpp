// `cmake --install` of this build under a prefix of its own: exactly the
// programs, their manual pages, the README and the contest rules, and the
// programs run from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace install_test {
namespace {

TEST(Install, UnderAnyPrefixPutsExactlyTheProgramsPagesAndReadme) {
  testsupport::TempFolder prefix("install prefix");  // a space, as a user's folder may have
  testsupport::TempFolder log("install-log");
  std::string command = std::string("env -u DESTDIR '") + CMAKE_COMMAND + "' --install '" + BUILD_TREE +
                        "' --prefix '" + prefix.path() + "' >'" + log.file("log") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << log.read("log");

  std::set<std::string> installed;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.path()))
    if (!entry.is_directory()) installed.insert(std::filesystem::relative(entry.path(), prefix.path()).string());
  std::set<std::string> expected = {
      "bin/qsoexport",
      "bin/qsokeeper",
      "bin/textcoder",
      MODULE_INSTALL_DIR "/radio-hamlib.so",
      MODULE_INSTALL_DIR "/team-nats.so",
      "share/doc/qsokeeper/README.md",
      "share/man/man1/qsoexport.1",
      "share/man/man1/qsokeeper.1",
      "share/man/man1/textcoder.1",
      "share/man/man5/qsokeeper-rules.5",
  };
  // The contest rules, every file of the source tree's folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CONTEST_RULES_SOURCE))
    if (!entry.is_directory())
      expected.insert("share/qsokeeper/rules/" +
                      std::filesystem::relative(entry.path(), CONTEST_RULES_SOURCE).string());
  EXPECT_EQ(installed, expected);
  EXPECT_TRUE(installed.count("share/qsokeeper/rules/CQ-WW-CW.rules"));

  for (const char* name : {"qsokeeper", "qsoexport", "textcoder"}) {
    testsupport::ProgramRun run =
        testsupport::ChildProgram::run(prefix.path() + "/bin/" + name, log.path(), {}, {}, {"--version"});
    EXPECT_EQ(run.exitCode, 0) << name;
    EXPECT_EQ(run.output, std::string(name) + " " + PROJECT_VERSION + "\n");
    std::string page = testsupport::readWholeFile(prefix.path() + "/share/man/man1/" + name + ".1");
    EXPECT_NE(page.find(std::string(".TH \"") + name + "\" \"1\""), std::string::npos) << name;
  }

  // The installed programs open the installed modules, not the build
  // tree's: with one taken away, what needs it is refused before anything
  // is asked, naming the module.
  struct ModuleCase {
    const char* program;
    std::vector<std::string> arguments;
    const char* module;
  };
  const std::vector<ModuleCase> cases = {
      {"qsokeeper", {"--rig", "127.0.0.1:1"}, "radio-hamlib.so"},
      {"qsokeeper", {"--team", "nats://127.0.0.1:1", "--position", "A"}, "team-nats.so"},
      {"qsoexport", {"--team", "nats://127.0.0.1:1"}, "team-nats.so"},
  };
  std::string modules = prefix.path() + "/" MODULE_INSTALL_DIR "/";
  for (const ModuleCase& c : cases) {
    testsupport::TempFolder folder("module-run");
    std::string program = prefix.path() + "/bin/" + c.program;
    testsupport::ProgramRun there = testsupport::ChildProgram::run(program, folder.path(), {}, {}, c.arguments);
    EXPECT_EQ(there.errors.find("needs"), std::string::npos) << c.program << " " << c.module << ": " << there.errors;
    EXPECT_NE(there.output, "") << c.program << " " << c.module;
    std::filesystem::rename(modules + c.module, modules + c.module + ".away");
    testsupport::ProgramRun away = testsupport::ChildProgram::run(program, folder.path(), {}, {}, c.arguments);
    std::filesystem::rename(modules + c.module + ".away", modules + c.module);
    EXPECT_EQ(away.exitCode, 2) << c.program << " " << c.module;
    EXPECT_EQ(away.output, "") << c.program << " " << c.module;
    EXPECT_EQ(away.errors, std::string(c.program) + ": the " + (c.module[0] == 'r' ? "radio" : "team") +
                               " needs the module " + modules + c.module +
                               " (No such file or directory): reinstall qsokeeper\n");
  }
}

}  // namespace
}  // namespace install_test
