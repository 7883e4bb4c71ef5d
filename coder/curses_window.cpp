#include "curses_window.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <panel.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool curses_active = false;
// The terminal's restore-cursor string.  Curses leaves the cursor in the
// first column when it gives the screen back; the position saved before the
// start is put back after that.
char rc_bytes[64] = {};
size_t rc_len = 0;

void save_cursor_position() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return;
  char* sc = tigetstr("sc");
  char* rc = tigetstr("rc");
  if (sc && sc != reinterpret_cast<char*>(-1) && rc && rc != reinterpret_cast<char*>(-1) &&
      std::strlen(rc) < sizeof rc_bytes) {
    rc_len = std::strlen(rc);
    std::memcpy(rc_bytes, rc, rc_len);
    ssize_t ignored = ::write(STDOUT_FILENO, sc, std::strlen(sc));
    (void)ignored;
  }
  del_curterm(cur_term);
}

struct CursesWindow : Window {
  WindowSpec spec;
  WINDOW* frame = nullptr;
  WINDOW* inner = nullptr;
  PANEL* panel = nullptr;
  int row = 0, col = 0;  // text position; col may run past the border
  Window* saved_synced = nullptr;
};

CursesWindow* as_curses(Window* w) { return static_cast<CursesWindow*>(w); }

void fatal_signal(int sig) {
  end_curses();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// PC colour numbers 0 to 7 in curses terms.
short curses_colour(int pc) {
  static constexpr short map[] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return map[pc & 7];
}

}  // namespace

void end_curses() {
  if (curses_active) {
    curses_active = false;
    endwin();
    if (rc_len > 0) {
      ssize_t ignored = ::write(STDOUT_FILENO, rc_bytes, rc_len);
      (void)ignored;
    }
  }
}

CursesWindowLayer::CursesWindowLayer() {
  save_cursor_position();
  initscr();
  curses_active = true;
  std::atexit(end_curses);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGHUP, SIGTERM, SIGQUIT}) std::signal(sig, fatal_signal);
  if (has_colors()) start_color();
  raw();  // Ctrl-C, Ctrl-Z and the rest arrive as keys
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);  // a lone Esc ends a reply at once
  curs_set(0);
  refresh();  // stdscr stays untouched from here on, so reading keys draws nothing
  const char* codeset = nl_langinfo(CODESET);
  unicode_borders_ = codeset && std::strcmp(codeset, "UTF-8") == 0;
}

CursesWindowLayer::~CursesWindowLayer() { end_curses(); }

int CursesWindowLayer::rows() const { return LINES; }
int CursesWindowLayer::cols() const { return COLS; }

short CursesWindowLayer::pair_for(uint8_t attr) {
  if (!has_colors()) return 0;
  auto found = pairs_.find(attr);
  if (found != pairs_.end()) return found->second;
  short pair = static_cast<short>(pairs_.size() + 1);
  if (pair >= COLOR_PAIRS) return 0;
  init_pair(pair, curses_colour(attr & 0x0f), curses_colour(attr >> 4));
  pairs_[attr] = pair;
  return pair;
}

Window* CursesWindowLayer::open(const WindowSpec& spec) {
  int h = spec.height + 2, w = spec.width + 2;
  if (spec.top < 0 || spec.left < 0 || spec.top + h > LINES || spec.left + w > COLS) return nullptr;
  auto* win = new (std::nothrow) CursesWindow;
  if (!win) return nullptr;
  win->spec = spec;
  win->frame = newwin(h, w, spec.top, spec.left);
  win->inner = win->frame ? derwin(win->frame, spec.height, spec.width, 1, 1) : nullptr;
  win->panel = win->inner ? new_panel(win->frame) : nullptr;
  if (!win->panel) {
    if (win->inner) delwin(win->inner);
    if (win->frame) delwin(win->frame);
    delete win;
    return nullptr;
  }
  short border_pair = pair_for(spec.border_attr);
  short text_pair = pair_for(spec.text_attr);
  attr_t border_bold = (spec.border_attr & 0x08) ? A_BOLD : A_NORMAL;
  attr_t text_bold = (spec.text_attr & 0x08) ? A_BOLD : A_NORMAL;
  wbkgdset(win->frame, ' ' | COLOR_PAIR(border_pair) | border_bold);
  werase(win->frame);
  wattrset(win->frame, COLOR_PAIR(border_pair) | border_bold);
  if (unicode_borders_) {
    cchar_t v, h_, tl, tr, bl, br;
    setcchar(&v, L"\u2551", border_bold, border_pair, nullptr);
    setcchar(&h_, L"\u2550", border_bold, border_pair, nullptr);
    setcchar(&tl, L"\u2554", border_bold, border_pair, nullptr);
    setcchar(&tr, L"\u2557", border_bold, border_pair, nullptr);
    setcchar(&bl, L"\u255a", border_bold, border_pair, nullptr);
    setcchar(&br, L"\u255d", border_bold, border_pair, nullptr);
    wborder_set(win->frame, &v, &v, &h_, &h_, &tl, &tr, &bl, &br);
  } else {
    wborder(win->frame, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  wbkgdset(win->inner, ' ' | COLOR_PAIR(text_pair) | text_bold);
  wattrset(win->inner, COLOR_PAIR(text_pair) | text_bold);
  werase(win->inner);
  touchwin(win->frame);
  win->saved_synced = synced_;
  synced_ = nullptr;
  show();
  return win;
}

void CursesWindowLayer::sync(Window* w) {
  synced_ = w;
  show();
}

void CursesWindowLayer::write(Window* w, std::string_view text) {
  CursesWindow* win = as_curses(w);
  const int width = win->spec.width, height = win->spec.height;
  for (char raw : text) {
    unsigned char ch = static_cast<unsigned char>(raw);
    switch (ch) {
      case '\n':
        win->col = 0;
        if (win->row < height - 1) {
          ++win->row;
        } else {
          scrollok(win->inner, TRUE);
          wscrl(win->inner, 1);
          scrollok(win->inner, FALSE);
        }
        break;
      case '\r': win->col = 0; break;
      case '\t': {
        // Tab stops at screen columns 9, 17, 25, ...
        int screen_col = win->spec.left + 1 + win->col;
        int next = screen_col < 9 ? 9 : ((screen_col - 9) / 8 + 1) * 8 + 9;
        win->col = next - win->spec.left - 1;
        break;
      }
      case '\a': beep(); break;
      case '\b':
        if (win->col > 0) --win->col;
        if (win->col < width) mvwaddch(win->inner, win->row, win->col, ' ');
        break;
      default:
        if (win->col < width) mvwaddch(win->inner, win->row, win->col, (ch >= 32 && ch < 127) ? ch : '?');
        ++win->col;
        break;
    }
  }
  touchwin(win->frame);  // the interior shares the frame's cells; mark them for the panels
  show();
}

void CursesWindowLayer::clear(Window* w) {
  CursesWindow* win = as_curses(w);
  werase(win->inner);
  win->row = win->col = 0;
  touchwin(win->frame);
  show();
}

void CursesWindowLayer::close(Window* w) {
  CursesWindow* win = as_curses(w);
  synced_ = win->saved_synced;
  del_panel(win->panel);
  delwin(win->inner);
  delwin(win->frame);
  delete win;
  show();
}

void CursesWindowLayer::show() {
  update_panels();
  if (synced_) {
    CursesWindow* win = as_curses(synced_);
    int col = win->col < win->spec.width ? win->col : win->spec.width - 1;
    wmove(win->inner, win->row, col);
    wnoutrefresh(win->inner);
    curs_set(1);
  } else {
    curs_set(0);
  }
  doupdate();
}

int CursesWindowLayer::read_key() {
  for (;;) {
    int key = wgetch(stdscr);
    if (key == ERR) {
      if (errno == EINTR) continue;
      // The terminal is gone: nothing more can be asked.
      end_curses();
      std::_Exit(1);
    }
    if (key == KEY_RESIZE) {
      // Not a keystroke: draw everything again on the new screen, keeping
      // stdscr untouched so that reading keys does not paint it over.
      wnoutrefresh(stdscr);
      for (PANEL* p = panel_above(nullptr); p; p = panel_above(p)) touchwin(panel_window(p));
      show();
      continue;
    }
    if (key == KEY_BACKSPACE || key == KEY_DC) return wk_erase;
    if (key == KEY_ENTER) return wk_enter;
    if (key >= 0 && key <= 0xff) return key;
    return wk_no_char;
  }
}
