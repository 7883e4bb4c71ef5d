// Runs the built qsokeeper in a folder of its own with a script on its
// standard input, as an operator at the end of a pipe would.
#pragma once

#include <string>
#include <vector>

namespace qso::testing {

struct ProgramRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  int exitCode = -1;
};

// A fresh, empty folder under the system's temporary folder.
std::string makeFolder();

// Runs the program in `folder` with `lines` as its input, each ended by LF.
ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& lines,
                      const std::string& environment = "");

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

}  // namespace qso::testing

