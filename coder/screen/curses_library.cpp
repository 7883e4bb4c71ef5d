#define CODER_CURSES_LIBRARY_ITSELF
#include <curses.h>
#include <dlfcn.h>
#include <panel.h>
#include <term.h>

#include "screen/curses_library.h"

namespace coder {

namespace {

CursesLibrary library;

// The panel library brings curses and its terminal library with it; a
// name is looked up in all three.  The sonames are those the program was
// built against.
std::string load() {
  void* handle = ::dlopen(CODER_PANEL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return why ? why : "cannot load " CODER_PANEL_SONAME;
  }
  std::string missing;
#define CODER_CURSES_LOOK_UP(name)                                                 \
  library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name)); \
  if (!library.name) missing += std::string(missing.empty() ? "" : " ") + #name;
  CODER_CURSES_FUNCTIONS(CODER_CURSES_LOOK_UP)
  CODER_CURSES_VARIABLES(CODER_CURSES_LOOK_UP)
#undef CODER_CURSES_LOOK_UP
  if (!missing.empty()) return std::string(CODER_PANEL_SONAME " lacks ") + missing;
  return "";
}

}  // namespace

std::string load_curses_library() {
  static const std::string why = load();
  return why;
}

const CursesLibrary& curses_library() { return library; }

}  // namespace coder
