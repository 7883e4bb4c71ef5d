#pragma once
#include <map>
#include <string>

#include "screen/window.h"

namespace coder {

// Why the terminal named by TERM cannot show the windows (it cannot place
// the cursor, or is unknown); empty when it can.  Asked before curses starts.
std::string terminal_refusal();

// The text that tells a terminal of rows x cols that it is too small.
std::string size_refusal(int needed_rows, int needed_cols, int rows, int cols);

// The windows drawn on the terminal with curses and its panel library.
// Only one may exist; it sets up the terminal when made and gives it back,
// the cursor where it stood before, when destroyed, on a fatal signal, or at
// exit.  A terminal made smaller than needed while it runs is told so, and
// the program waits until it is large enough again, refusing keys with the
// bell meanwhile; after every resize all windows are drawn again whole.
class CursesWindowLayer : public WindowLayer {
 public:
  CursesWindowLayer(int needed_rows, int needed_cols);
  ~CursesWindowLayer() override;
  CursesWindowLayer(const CursesWindowLayer&) = delete;
  CursesWindowLayer& operator=(const CursesWindowLayer&) = delete;

  // The size of the terminal when it was set up.
  int rows() const;
  int cols() const;

  Window* open(const WindowSpec& spec) override;
  void sync(Window* w) override;
  void write(Window* w, std::string_view text) override;
  void clear(Window* w) override;
  void close(Window* w) override;
  int read_key() override;

 private:
  short pair_for(uint8_t attr);
  void show();
  // The next key curses holds or the terminal gives, or a mark that a
  // resize came first.
  int next_key();
  void after_resize();
  void redraw_whole();

  std::map<uint8_t, short> pairs_;
  Window* synced_ = nullptr;  // shows the cursor; none: the cursor is hidden
  bool unicode_borders_ = false;
  int needed_rows_, needed_cols_;
  bool too_small_ = false;  // waiting for the terminal to be made larger
};

// Gives the terminal back if curses is active; safe to call more than once.
void end_curses();

}  // namespace coder
