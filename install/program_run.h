// A built or installed program run once with arguments, as a shell would
// run it, in a folder of its own and with no input; its two streams are
// kept apart from the folder, which the test can then look into.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "testsupport/temp_folder.h"

namespace install_test {

struct ProgramRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  int exitStatus = -1;
};

// `arguments` is shell words, e.g. "--help --bogus".
inline ProgramRun runProgram(const std::string& program, const std::string& arguments, const std::string& folder) {
  testsupport::TempFolder streams("program-streams");
  std::string command = "cd '" + folder + "' && '" + program + "' " + arguments + " </dev/null >'" +
                        streams.file("out") + "' 2>'" + streams.file("err") + "'";
  int status = std::system(command.c_str());
  return {streams.read("out"), streams.read("err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace install_test
