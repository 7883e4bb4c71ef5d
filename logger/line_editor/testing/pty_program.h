// A built program on a pseudo-terminal, its screen kept by libvterm, for
// the tests of the keys at the prompt: keys go in as a terminal sends
// them, and the screen's rows are read back as text.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace qso::editor {

class PtyProgram {
 public:
  // Starts `program` with `arguments` in `folder`, TERM=xterm, and the
  // environment changed as ChildProgram takes it ("NAME=value", or "NAME"
  // to remove).
  PtyProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& environment,
             const std::vector<std::string>& arguments = {}, int rows = 30, int cols = 80);
  // No program: a terminal whose other end (`terminal()`) the test gives
  // to what it tests in its own process.
  PtyProgram(int rows, int cols);
  ~PtyProgram();
  int terminal() const { return slave_; }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void send(const std::string& keys);
  // Reads the program's output until `text` is on the screen; false after `limit`.
  bool waitForText(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
  std::string row(int r) const;
  std::string screen() const;
  int cursorRow() const;
  // Waits for the program's end: its exit status, or -1 (it is then killed).
  int waitExit(std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  void pump(int milliseconds);
  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
};

}  // namespace qso::editor
