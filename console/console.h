// The operator's terminal: a scrolling text screen and line input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qso {

class Console {
 public:
  virtual ~Console() = default;
  // Text at the cursor; "\n" ends a line, "\a" rings the bell.
  virtual void write(std::string_view text) = 0;
  // One whole line as typed, without its line end; nullopt once input ends.
  virtual std::optional<std::string> readLine() = 0;
  virtual void clearScreen() = 0;
  virtual void reverseVideo() = 0;  // black on white
  virtual void normalVideo() = 0;   // light grey on black
};

// The real terminal on standard input and output, colours and clearing by
// terminal control sequences; works the same when input is a pipe.
class TerminalConsole : public Console {
 public:
  // Hang-up, Ctrl-C and terminate end the input instead of the process, so
  // the run can end in good order; stopSignalled() then tells why.
  static void catchStopSignals();
  static bool stopSignalled();

  void write(std::string_view text) override;
  std::optional<std::string> readLine() override;
  void clearScreen() override;
  void reverseVideo() override;
  void normalVideo() override;
};

}  // namespace qso
