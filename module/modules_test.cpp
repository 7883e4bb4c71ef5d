// The built programs and their modules: what each run maps, and what a
// program says when a module, or a library one needs, cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;
using testsupport::ProgramRun;
using testsupport::TempFolder;

const char* const kFirstQuestion = "ARE YOU USING A REAL TIME CLOCK TO LOG THE TIME (Y/N)?";
const std::vector<std::string> kNoRadioNorTeam = {"QSOKEEPER_RIG", "QSOKEEPER_TEAM", "QSOKEEPER_POSITION",
                                                  "QSOKEEPER_PRINTER"};
// The radio's libraries and the team's, as hamlib and the NATS client bring them.
const std::vector<std::string> kRadioLibraries = {"libhamlib.so", "libusb-1.0.so", "libindiclient.so", "libnova"};
const std::vector<std::string> kTeamLibraries = {"libnats.so", "libssl.so", "libcrypto.so", "libprotobuf-c.so"};

std::string mapsOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Modules, ARunMapsTheRadiosOrTheTeamsLibrariesOnlyWhenAskedFor) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool radio, team;
  };
  // Ports nothing listens on: the program gets to its first question anyway.
  const std::vector<Case> cases = {
      {"plain", {}, false, false},
      {"--rig", {"--rig", "127.0.0.1:1"}, true, false},
      {"--team", {"--team", "nats://127.0.0.1:1", "--position", "A"}, false, true},
  };
  for (const Case& c : cases) {
    TempFolder folder("modules-mapped");
    ChildProgram keeper(QSOKEEPER_PATH, folder.path(), kNoRadioNorTeam, false, c.arguments);
    ASSERT_TRUE(keeper.waitFor(kFirstQuestion)) << c.what << ": " << keeper.output();
    std::string maps = mapsOf(keeper.pid());
    keeper.finish();
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << c.what;
    for (const std::string& library : kRadioLibraries)
      EXPECT_EQ(maps.find(library) != std::string::npos, c.radio) << c.what << ": " << library;
    for (const std::string& library : kTeamLibraries)
      EXPECT_EQ(maps.find(library) != std::string::npos, c.team) << c.what << ": " << library;
  }
}

// A copy of the programs in a folder of their own, whose modules' folder
// the test fills.
class CopiedPrograms {
 public:
  CopiedPrograms() : root_("copied-programs") {
    std::filesystem::create_directories(root_.path() + "/bin");
    std::filesystem::create_directories(modules());
    for (const char* program : {QSOKEEPER_PATH, QSOEXPORT_PATH})
      std::filesystem::copy_file(program, root_.path() + "/bin/" + std::filesystem::path(program).filename().string());
  }
  std::string modules() const {
    return (std::filesystem::path(root_.path() + "/bin") / MODULE_DIR_FROM_PROGRAM).lexically_normal().string();
  }
  std::string program(const std::string& name) const { return root_.path() + "/bin/" + name; }

 private:
  TempFolder root_;
};

TEST(Modules, AModuleThatCannotBeOpenedIsRefusedInOneLineBeforeAnythingIsAsked) {
  CopiedPrograms copied;
  const std::string modules = copied.modules();
  std::filesystem::copy_file(STRAY_GONE_MODULE, modules + "/radio-hamlib.so");
  std::filesystem::copy_file(STRAY_OTHER_BUILD_MODULE, modules + "/team-nats.so");
  std::ofstream(modules + "/broken.so") << "no module at all";
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    std::string module;  // put in place for this run, from the folder's files; empty: none
    std::string refusal;  // the whole line, or for a library its start up to the package's version
  };
  const std::vector<Case> cases = {
      {"qsokeeper",
       {"--rig", "127.0.0.1:1"},
       "",
       "qsokeeper: the radio needs hamlib's library (libqso_gone_library.so: cannot open shared object file: No such "
       "file or directory): install libhamlib"},
      {"qsokeeper",
       {"--team", "nats://127.0.0.1:1", "--position", "A"},
       "",
       "qsokeeper: the team: " + modules + "/team-nats.so comes from another build (another build): reinstall qsokeeper"},
      {"qsoexport",
       {"--team", "nats://127.0.0.1:1"},
       "",
       "qsoexport: the team: " + modules + "/team-nats.so comes from another build (another build): reinstall qsokeeper"},
      {"qsokeeper",
       {"--rig-model", "1"},
       "broken.so",
       "qsokeeper: the radio: the module " + modules +
           "/radio-hamlib.so cannot be opened (file too short): reinstall qsokeeper"},
      {"qsokeeper",
       {"--rig", "127.0.0.1:1"},
       "none",
       "qsokeeper: the radio needs the module " + modules +
           "/radio-hamlib.so (No such file or directory): reinstall qsokeeper"},
  };
  for (const Case& c : cases) {
    std::string saved = modules + "/radio-hamlib.so.saved";
    if (!c.module.empty()) {
      std::filesystem::rename(modules + "/radio-hamlib.so", saved);
      if (c.module != "none") std::filesystem::copy_file(modules + "/" + c.module, modules + "/radio-hamlib.so");
    }
    TempFolder folder("modules-refused");
    ProgramRun run = ChildProgram::run(copied.program(c.program), folder.path(), {"Y"}, kNoRadioNorTeam, c.arguments);
    if (!c.module.empty()) {
      std::filesystem::remove(modules + "/radio-hamlib.so");
      std::filesystem::rename(saved, modules + "/radio-hamlib.so");
    }
    EXPECT_EQ(run.exitCode, 2) << c.refusal;
    EXPECT_EQ(run.output, "") << c.refusal;
    EXPECT_EQ(run.errors.rfind(c.refusal, 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    if (c.refusal.find("install libhamlib") == std::string::npos) {
      EXPECT_EQ(run.errors, c.refusal + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << c.refusal;
  }
}

}  // namespace
}  // namespace qso
