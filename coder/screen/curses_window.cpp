#include "screen/curses_window.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <panel.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

// Last: the curses names below go through the library loaded at start.
#include "screen/curses_library.h"

namespace coder {

namespace {

bool curses_active = false;
// What puts the cursor back where it stood before the start, written once
// curses has given the screen back: the terminal's cursor-address string
// for the position the terminal reported, or, where it cannot be asked, its
// restore-cursor string (whose saved position curses's own scrolling may
// replace).  Plain bytes, so that a fatal signal can write them.
char restore_bytes[64] = {};
size_t restore_len = 0;

// A resize, noted by the handler and handled where keys are read.  The
// signal stays blocked elsewhere, so that it arrives only there: before a
// key is taken, and while waiting for one.
volatile sig_atomic_t resize_pending = 0;
void note_resize(int) { resize_pending = 1; }
constexpr int no_key = -2;  // a resize came before any key

bool usable(const char* cap) { return cap && cap != reinterpret_cast<const char*>(-1); }

void write_bytes(const char* s, size_t n) {
  while (n > 0) {
    ssize_t put = ::write(STDOUT_FILENO, s, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    s += put;
    n -= static_cast<size_t>(put);
  }
}

// Finds the answer "ESC [ row ; col R" in what the terminal sent; what
// surrounds it was typed and is kept.  False while no whole answer is there.
bool take_position_answer(const std::string& got, int& row, int& col, std::string& typed) {
  for (size_t at = got.find("\x1b["); at != std::string::npos; at = got.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    int numbers[2] = {0, 0};
    bool whole = true;
    for (int k = 0; k < 2 && whole; ++k) {
      size_t digits = i;
      while (i < got.size() && got[i] >= '0' && got[i] <= '9' && i - digits < 5)
        numbers[k] = numbers[k] * 10 + (got[i++] - '0');
      char end = k == 0 ? ';' : 'R';
      whole = i > digits && i < got.size() && got[i] == end;
      ++i;
    }
    if (!whole) continue;
    row = numbers[0] - 1;
    col = numbers[1] - 1;
    typed = got.substr(0, at) + got.substr(i);
    return true;
  }
  return false;
}

// Asks the terminal where its cursor stands, with the terminal's own query
// (terminfo u7).  Keys typed meanwhile are kept in typed.
bool ask_cursor_position(int& row, int& col, std::string& typed) {
  const char* query = tigetstr("u7");
  struct termios saved;
  if (!usable(query) || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  struct termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  write_bytes(query, std::strlen(query));
  std::string got;
  bool found = false;
  // Long enough for a remote terminal to answer.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!found) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd p {
      STDIN_FILENO, POLLIN, 0
    };
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[64];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    found = take_position_answer(got, row, col, typed);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (!found) typed = got;
  return found;
}

// Notes where the cursor stands before the start, to be put back at the end.
void remember_cursor_position(std::string& typed) {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return;
  int row = 0, col = 0;
  const char* cup = tigetstr("cup");
  const char* moved = usable(cup) && ask_cursor_position(row, col, typed) ? tiparm(cup, row, col) : nullptr;
  if (moved && std::strlen(moved) < sizeof restore_bytes) {
    restore_len = std::strlen(moved);
    std::memcpy(restore_bytes, moved, restore_len);
  } else {
    const char* sc = tigetstr("sc");
    const char* rc = tigetstr("rc");
    if (usable(sc) && usable(rc) && std::strlen(rc) < sizeof restore_bytes) {
      restore_len = std::strlen(rc);
      std::memcpy(restore_bytes, rc, restore_len);
      write_bytes(sc, std::strlen(sc));
    }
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

// Resizes are handled here, not by curses, which would cut the windows to
// a terminal too small for them and leave them cut: noted by the handler,
// and blocked until keys are read.
void take_resizes() {
  struct sigaction winch {};
  winch.sa_handler = note_resize;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, nullptr);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGWINCH);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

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

std::string terminal_refusal() {
  const char* term = std::getenv("TERM");
  std::string name = term ? term : "";
  int err = 0;
  if (name.empty()) return "textcoder needs a terminal: TERM is not set.";
  std::string not_loaded = load_curses_library();
  if (!not_loaded.empty()) return "textcoder cannot load the curses library: " + not_loaded;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return "textcoder does not know the terminal TERM=" + name + ".";
  bool addressable = usable(tigetstr("cup"));
  del_curterm(cur_term);
  if (!addressable) return "textcoder needs a terminal that can place the cursor; TERM=" + name + " cannot.";
  return "";
}

std::string size_refusal(int needed_rows, int needed_cols, int rows, int cols) {
  return "textcoder needs a terminal of at least " + std::to_string(needed_cols) + " columns and " +
         std::to_string(needed_rows) + " rows; this one has " + std::to_string(cols) + " columns and " +
         std::to_string(rows) + " rows.";
}

void end_curses() {
  if (curses_active) {
    curses_active = false;
    endwin();
    write_bytes(restore_bytes, restore_len);
  }
}

CursesWindowLayer::CursesWindowLayer(int needed_rows, int needed_cols)
    : needed_rows_(needed_rows), needed_cols_(needed_cols) {
  std::string typed;
  remember_cursor_position(typed);
  take_resizes();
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
  // Keys typed before the terminal answered where its cursor was.
  for (auto c = typed.rbegin(); c != typed.rend(); ++c) ungetch(static_cast<unsigned char>(*c));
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

namespace {

// The curses windows and panel of a window, unpainted; null when curses has
// no room for them.
CursesWindow* new_curses_window(const WindowSpec& spec) {
  auto* win = new (std::nothrow) CursesWindow;
  if (!win) return nullptr;
  win->spec = spec;
  win->frame = newwin(spec.height + 2, spec.width + 2, spec.top, spec.left);
  win->inner = win->frame ? derwin(win->frame, spec.height, spec.width, 1, 1) : nullptr;
  win->panel = win->inner ? new_panel(win->frame) : nullptr;
  if (win->panel) {
    set_panel_userptr(win->panel, win);
    return win;
  }
  if (win->inner) delwin(win->inner);
  if (win->frame) delwin(win->frame);
  delete win;
  return nullptr;
}

// The double-line border where the terminal shows Unicode, curses's own
// line border elsewhere.
void draw_border(WINDOW* frame, short pair, attr_t bold, bool unicode) {
  if (!unicode) {
    wborder(frame, 0, 0, 0, 0, 0, 0, 0, 0);
    return;
  }
  cchar_t v, h, tl, tr, bl, br;
  setcchar(&v, L"\u2551", bold, pair, nullptr);
  setcchar(&h, L"\u2550", bold, pair, nullptr);
  setcchar(&tl, L"\u2554", bold, pair, nullptr);
  setcchar(&tr, L"\u2557", bold, pair, nullptr);
  setcchar(&bl, L"\u255a", bold, pair, nullptr);
  setcchar(&br, L"\u255d", bold, pair, nullptr);
  wborder_set(frame, &v, &v, &h, &h, &tl, &tr, &bl, &br);
}

attr_t bold_of(uint8_t attr) { return (attr & 0x08) ? A_BOLD : A_NORMAL; }

}  // namespace

Window* CursesWindowLayer::open(const WindowSpec& spec) {
  if (spec.top < 0 || spec.left < 0 || spec.top + spec.height + 2 > LINES || spec.left + spec.width + 2 > COLS)
    return nullptr;
  CursesWindow* win = new_curses_window(spec);
  if (!win) return nullptr;
  short border_pair = pair_for(spec.border_attr), text_pair = pair_for(spec.text_attr);
  attr_t border_bold = bold_of(spec.border_attr), text_bold = bold_of(spec.text_attr);
  wbkgdset(win->frame, ' ' | COLOR_PAIR(border_pair) | border_bold);
  werase(win->frame);
  wattrset(win->frame, COLOR_PAIR(border_pair) | border_bold);
  draw_border(win->frame, border_pair, border_bold, unicode_borders_);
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
  for (char byte : text) {
    unsigned char ch = static_cast<unsigned char>(byte);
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

int CursesWindowLayer::next_key() {
  // A key curses already holds (typed ahead, or read with a sequence).
  nodelay(stdscr, TRUE);
  int key = wgetch(stdscr);
  nodelay(stdscr, FALSE);
  if (key != ERR) return key;
  // Otherwise wait for the terminal, letting a resize in only here.
  sigset_t waiting;
  sigprocmask(SIG_SETMASK, nullptr, &waiting);
  sigdelset(&waiting, SIGWINCH);
  struct pollfd p {
    STDIN_FILENO, POLLIN, 0
  };
  int ready = ::ppoll(&p, 1, nullptr, &waiting);
  if (ready < 0 && errno == EINTR) return no_key;
  errno = 0;
  key = ready > 0 ? wgetch(stdscr) : ERR;
  if (key == ERR && errno == EINTR) return no_key;
  if (key == ERR) {
    // The terminal is gone: nothing more can be asked.
    end_curses();
    std::_Exit(1);
  }
  return key;
}

void CursesWindowLayer::after_resize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row < needed_rows_ || ws.ws_col < needed_cols_) {
    // Curses keeps the last size that was large enough, so no window is
    // cut; the terminal is told what it needs, over whatever it shows.
    too_small_ = true;
    tputs(clear_screen, 1, [](int c) {
      char ch = static_cast<char>(c);
      write_bytes(&ch, 1);
      return c;
    });
    std::string text = size_refusal(needed_rows_, needed_cols_, ws.ws_row, ws.ws_col);
    text.replace(text.find("; "), 2, ";\r\n");  // short lines for a small screen
    text += "\r\nMake it larger to go on.";
    write_bytes(text.data(), text.size());
    return;
  }
  too_small_ = false;
  resizeterm(ws.ws_row, ws.ws_col);
  redraw_whole();
}

void CursesWindowLayer::redraw_whole() {
  // Curses may have moved or stretched windows that touched the old edges:
  // every window is put back where it belongs, then the whole screen drawn,
  // the empty screen under the windows (stdscr, still untouched) first.
  touchwin(stdscr);
  wnoutrefresh(stdscr);
  for (PANEL* p = panel_above(nullptr); p; p = panel_above(p)) {
    auto* win = static_cast<CursesWindow*>(const_cast<void*>(panel_userptr(p)));
    const WindowSpec& spec = win->spec;
    if (getmaxy(win->frame) != spec.height + 2 || getmaxx(win->frame) != spec.width + 2)
      wresize(win->frame, spec.height + 2, spec.width + 2);
    if (getbegy(win->frame) != spec.top || getbegx(win->frame) != spec.left) move_panel(p, spec.top, spec.left);
    if (getmaxy(win->inner) != spec.height || getmaxx(win->inner) != spec.width)
      wresize(win->inner, spec.height, spec.width);
    touchwin(win->frame);
  }
  clearok(curscr, TRUE);
  show();
}

int CursesWindowLayer::read_key() {
  for (;;) {
    // A resize that came before the keys now waiting is handled before them.
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    sigprocmask(SIG_UNBLOCK, &winch, nullptr);
    sigprocmask(SIG_BLOCK, &winch, nullptr);
    if (resize_pending) {
      resize_pending = 0;
      after_resize();
      continue;
    }
    int key = next_key();
    if (key == no_key || key == KEY_RESIZE) continue;
    if (too_small_) {
      // What is typed on a screen that shows no question answers none.
      write_bytes("\a", 1);
      continue;
    }
    if (key == KEY_BACKSPACE || key == KEY_DC) return wk_erase;
    if (key == KEY_ENTER) return wk_enter;
    if (key >= 0 && key <= 0xff) return key;
    return wk_no_char;
  }
}

}  // namespace coder
