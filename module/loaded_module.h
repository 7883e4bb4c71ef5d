// The parts that need a library of the radio or of the team (hamlib, the
// NATS client) are modules of this build, opened only when an option asks
// for them: a contest without them never maps those libraries, and starts
// in about the time of the bare program.
#pragma once

#include <string>

namespace qso {

// What a module's entry gives first: the build it came from, so a module
// of another build is refused rather than called with other layouts.
struct ModuleHeader {
  const char* build;
};

// The build every module and program of this tree shares.
const char* moduleBuild();

// Where the modules are: beside the program, in the folder its install
// (or the build tree) keeps them in.
std::string moduleFolder();

// Opens module `fileName` of moduleFolder() once and returns what its
// entry `entry` gives; null, with `why` set in the operator's words, when
// the module or a library it needs is missing: `needs` names what wants
// it ("--rig") and `package` what to install for its library.
const ModuleHeader* openModule(const std::string& fileName, const char* entry, const std::string& needs,
                               const std::string& library, const std::string& package, std::string* why);

}  // namespace qso
