#include "program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qso::testing {

std::string makeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qsokeeper-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "";
  return pattern;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

ProgramRun runProgram(const std::string& folder, const std::vector<std::string>& lines,
                      const std::string& environment) {
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  writeFile(folder + "/.input", input);
  std::string command = "cd '" + folder + "' && env -u QSOKEEPER_PRINTER " + environment + " '" +
                        QSOKEEPER_PATH + "' < .input > .output 2> .errors";
  int status = std::system(command.c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = readFile(folder + "/.output");
  run.errors = readFile(folder + "/.errors");
  for (const char* name : {"/.input", "/.output", "/.errors"}) std::filesystem::remove(folder + name);
  return run;
}

}  // namespace qso::testing

