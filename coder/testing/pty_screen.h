#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace coder {

// Runs a program in a pseudo-terminal and keeps the screen it draws as a
// grid of cells, through a terminal emulator library, for screen tests.
class PtyScreen {
 public:
  struct Cell {
    std::u32string text;   // usually one character; empty for a blank
    int fg = -1, bg = -1;  // palette indices; -1 for the terminal's default
  };

  PtyScreen(int rows, int cols);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Feeds text to the emulator as if an earlier program had written it.
  void paint(const std::string& bytes);
  // Starts the program in the folder, with TERM and LANG set.
  void start(const std::string& program, const std::string& folder, const std::string& lang = "C.UTF-8",
             const std::string& term = "xterm");
  // Gives the terminal a new size, as a user dragging its window does: the
  // program gets SIGWINCH.
  void resize(int rows, int cols);

  void send(const std::string& keys);
  void signal(int sig);
  // Reads output until pred holds or the timeout passes; returns pred().
  bool wait_until(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for the program to end: its exit status, or -1 on timeout.
  int wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  std::string row(int r) const;  // UTF-8 text of a row, blanks as spaces
  std::string screen_text() const;
  Cell cell(int r, int c) const;
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  int bells() const { return bells_; }

 private:
  void pump(int timeout_ms);
  static int on_bell(void* self);
  static int on_prop(int prop, const void* val, void* self);
  static void on_output(const char* s, size_t len, void* self);

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t child_ = -1;
  int status_ = -1;
  int bells_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace coder
