// The built program running behind two pipes in a folder of its own, talked
// to line by line; its peak memory is read when it is reaped.
#pragma once

#include <string>

namespace qso {

class ChildProgram {
 public:
  ChildProgram(const std::string& program, const std::string& folder);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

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
  int exitStatus() const { return exitStatus_; }
  // What was read since the last wait (for messages).
  std::string recentOutput() const { return output_.substr(seen_ > 400 ? seen_ - 400 : 0); }
  // What was read so far (of a long run, the last part).
  const std::string& output() const { return output_; }

 private:
  void reap();
  int pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
  long maxRssKiB_ = 0;
  int exitStatus_ = -1;
};

}  // namespace qso
