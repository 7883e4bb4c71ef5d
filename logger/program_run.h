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

namespace qso::testing {

// The program running behind two pipes, for talking to it line by line and
// for killing it at a chosen moment.
class LiveProgram {
 public:
  explicit LiveProgram(const std::string& folder);
  ~LiveProgram();
  void send(const std::string& line);
  // Reads until `text` has appeared in the output since the last wait;
  // false when the program ended first or `seconds` passed.
  bool waitFor(const std::string& text, double seconds = 10);
  void kill();  // SIGKILL, then reaps the process
  // Sends `signal` and waits for the program to end; its exit status.
  int stop(int signal);
  const std::string& output() const { return output_; }

 private:
  int pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
};

}  // namespace qso::testing
