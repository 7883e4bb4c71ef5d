// The curses library, loaded when the full-screen program starts rather
// than with the program: a batch conversion never draws, and loading and
// binding three shared libraries cost more than a small file's whole
// conversion.  Only the curses form of the window layer uses it; include
// this after <curses.h>, <panel.h> and <term.h>, last: it turns each curses
// name that file uses into a call through the loaded library.
#pragma once
#include <string>

// Every curses function and variable the window layer uses.
#define CODER_CURSES_FUNCTIONS(X)                                                                                    \
  X(beep)                                                                                                            \
  X(clearok) X(curs_set) X(del_curterm) X(del_panel) X(delwin) X(derwin) X(doupdate) X(endwin) X(has_colors)         \
      X(init_pair) X(initscr) X(keypad) X(move_panel) X(new_panel) X(newwin) X(nodelay) X(noecho) X(nonl)            \
          X(panel_above) X(panel_userptr) X(raw) X(refresh) X(resizeterm) X(scrollok) X(set_escdelay)                \
              X(set_panel_userptr) X(setcchar) X(setupterm) X(start_color) X(tigetstr) X(tiparm) X(tputs) X(ungetch) \
                  X(update_panels) X(waddch) X(wattrset) X(wbkgdset) X(wborder) X(wborder_set) X(werase) X(wgetch)   \
                      X(wmove) X(wnoutrefresh) X(wresize) X(wscrl) X(wtouchln)
#define CODER_CURSES_VARIABLES(X) X(COLOR_PAIRS) X(COLS) X(LINES) X(cur_term) X(curscr) X(stdscr)

namespace coder {

struct CursesLibrary {
#define CODER_CURSES_MEMBER(name) decltype(&::name) name = nullptr;
  CODER_CURSES_FUNCTIONS(CODER_CURSES_MEMBER)
  CODER_CURSES_VARIABLES(CODER_CURSES_MEMBER)
#undef CODER_CURSES_MEMBER
};

// Loads the library once; why it could not be loaded, or empty when it is.
std::string load_curses_library();
// The loaded library; only after load_curses_library succeeded.
const CursesLibrary& curses_library();

}  // namespace coder

#ifndef CODER_CURSES_LIBRARY_ITSELF
#define CODER_CURSES_CALL(name) (::coder::curses_library().name)
#define CODER_CURSES_VARIABLE(name) (*::coder::curses_library().name)
// Each name, also where a curses macro expands to it, goes through the table.
#undef beep
#undef clearok
#undef curs_set
#undef del_curterm
#undef del_panel
#undef delwin
#undef derwin
#undef doupdate
#undef endwin
#undef has_colors
#undef init_pair
#undef initscr
#undef keypad
#undef move_panel
#undef new_panel
#undef newwin
#undef nodelay
#undef noecho
#undef nonl
#undef panel_above
#undef panel_userptr
#undef raw
#undef refresh
#undef resizeterm
#undef scrollok
#undef set_escdelay
#undef set_panel_userptr
#undef setcchar
#undef setupterm
#undef start_color
#undef tigetstr
#undef tiparm
#undef tputs
#undef ungetch
#undef update_panels
#undef waddch
#undef wattrset
#undef wbkgdset
#undef wborder
#undef wborder_set
#undef werase
#undef wgetch
#undef wmove
#undef wnoutrefresh
#undef wresize
#undef wscrl
#undef wtouchln
#undef COLOR_PAIRS
#undef COLS
#undef LINES
#undef cur_term
#undef curscr
#undef stdscr
#define beep CODER_CURSES_CALL(beep)
#define clearok CODER_CURSES_CALL(clearok)
#define curs_set CODER_CURSES_CALL(curs_set)
#define del_curterm CODER_CURSES_CALL(del_curterm)
#define del_panel CODER_CURSES_CALL(del_panel)
#define delwin CODER_CURSES_CALL(delwin)
#define derwin CODER_CURSES_CALL(derwin)
#define doupdate CODER_CURSES_CALL(doupdate)
#define endwin CODER_CURSES_CALL(endwin)
#define has_colors CODER_CURSES_CALL(has_colors)
#define init_pair CODER_CURSES_CALL(init_pair)
#define initscr CODER_CURSES_CALL(initscr)
#define keypad CODER_CURSES_CALL(keypad)
#define move_panel CODER_CURSES_CALL(move_panel)
#define new_panel CODER_CURSES_CALL(new_panel)
#define newwin CODER_CURSES_CALL(newwin)
#define nodelay CODER_CURSES_CALL(nodelay)
#define noecho CODER_CURSES_CALL(noecho)
#define nonl CODER_CURSES_CALL(nonl)
#define panel_above CODER_CURSES_CALL(panel_above)
#define panel_userptr CODER_CURSES_CALL(panel_userptr)
#define raw CODER_CURSES_CALL(raw)
#define refresh CODER_CURSES_CALL(refresh)
#define resizeterm CODER_CURSES_CALL(resizeterm)
#define scrollok CODER_CURSES_CALL(scrollok)
#define set_escdelay CODER_CURSES_CALL(set_escdelay)
#define set_panel_userptr CODER_CURSES_CALL(set_panel_userptr)
#define setcchar CODER_CURSES_CALL(setcchar)
#define setupterm CODER_CURSES_CALL(setupterm)
#define start_color CODER_CURSES_CALL(start_color)
#define tigetstr CODER_CURSES_CALL(tigetstr)
#define tiparm CODER_CURSES_CALL(tiparm)
#define tputs CODER_CURSES_CALL(tputs)
#define ungetch CODER_CURSES_CALL(ungetch)
#define update_panels CODER_CURSES_CALL(update_panels)
#define waddch CODER_CURSES_CALL(waddch)
#define wattrset CODER_CURSES_CALL(wattrset)
#define wbkgdset CODER_CURSES_CALL(wbkgdset)
#define wborder CODER_CURSES_CALL(wborder)
#define wborder_set CODER_CURSES_CALL(wborder_set)
#define werase CODER_CURSES_CALL(werase)
#define wgetch CODER_CURSES_CALL(wgetch)
#define wmove CODER_CURSES_CALL(wmove)
#define wnoutrefresh CODER_CURSES_CALL(wnoutrefresh)
#define wresize CODER_CURSES_CALL(wresize)
#define wscrl CODER_CURSES_CALL(wscrl)
#define wtouchln CODER_CURSES_CALL(wtouchln)
#define COLOR_PAIRS CODER_CURSES_VARIABLE(COLOR_PAIRS)
#define COLS CODER_CURSES_VARIABLE(COLS)
#define LINES CODER_CURSES_VARIABLE(LINES)
#define cur_term CODER_CURSES_VARIABLE(cur_term)
#define curscr CODER_CURSES_VARIABLE(curscr)
#define stdscr CODER_CURSES_VARIABLE(stdscr)
#endif
