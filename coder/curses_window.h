#pragma once
#include <map>
#include <string>

#include "window.h"

// The windows drawn on the terminal with curses and its panel library.
// Only one may exist; it sets up the terminal when made and gives it back
// when destroyed, on a fatal signal, or at exit.
class CursesWindowLayer : public WindowLayer {
 public:
  CursesWindowLayer();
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

  std::map<uint8_t, short> pairs_;
  Window* synced_ = nullptr;  // shows the cursor; none: the cursor is hidden
  bool unicode_borders_ = false;
};

// Gives the terminal back if curses is active; safe to call more than once.
void end_curses();
