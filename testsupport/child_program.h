// A built program running behind pipes in a folder of its own, talked to
// line by line, or given a whole script at once; its peak memory is read
// when it is reaped.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// What a whole run of a script left.
struct ProgramRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  int exitCode = -1;
};

class ChildProgram {
 public:
  // `environment` changes the test's own environment for the program, in
  // order: "NAME=value" sets a variable, a bare "NAME" removes it.  The
  // program's standard error joins its output, unless `errorsApart`.
  ChildProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& environment = {},
               bool errorsApart = false, const std::vector<std::string>& arguments = {});
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Runs `program` in `folder` with `lines` as its input, each ended by LF,
  // to its end; its output and errors are kept apart.
  static ProgramRun run(const std::string& program, const std::string& folder, const std::vector<std::string>& lines,
                        const std::vector<std::string>& environment = {},
                        const std::vector<std::string>& arguments = {});

  void send(const std::string& line);  // the line and LF
  // Reads until `text` has appeared since the last wait; false when the
  // program ended first or `seconds` passed.
  bool waitFor(const std::string& text, double seconds = 30);
  // Closes the program's input (end of input) and reaps it.
  void finish();
  // Sends `signal`, reads what the program still writes and reaps it.
  void stop(int signal);
  // SIGKILL, then reaps the process: it ends at once, wherever it is.
  void kill();
  long maxRssKiB() const { return maxRssKiB_; }  // after finish
  int pid() const { return pid_; }                // until reaped
  int exitStatus() const { return exitStatus_; }
  // What was read since the last wait (for messages).
  std::string recentOutput() const { return output_.substr(seen_ > 400 ? seen_ - 400 : 0); }
  // What was read so far (of a long run, the last part).
  const std::string& output() const { return output_; }
  // Standard error, when kept apart: what was read so far.
  const std::string& errors() const { return errors_; }

 private:
  // Reads what is ready within `milliseconds` (-1: until there is some);
  // false once the program has closed its output.
  bool readSome(int milliseconds);
  void reap();
  int pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
  int errorsFromProgram_ = -1;
  std::string output_;
  std::string errors_;
  std::size_t seen_ = 0;
  long maxRssKiB_ = 0;
  int exitStatus_ = -1;
};

}  // namespace testsupport
