#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace coder {

// Placement and colours of a bordered window.  Colours are PC text
// attributes: background in the high nibble, foreground in the low one.
struct WindowSpec {
  int top = 0, left = 0;      // screen cell of the top-left border corner
  int width = 0, height = 0;  // interior size
  uint8_t text_attr = 0x17, border_attr = 0x17;
};

// A window handle; each screen implementation derives its own.
class Window {
 public:
  virtual ~Window() = default;
};

// Keys that give no character.
enum : int {
  wk_no_char = 0x100,  // function and cursor keys: ignored by the line reader
  wk_erase,            // Backspace or Delete key
  wk_enter,            // Enter on the keypad
};

// The screen and keyboard under the windows.  The curses implementation
// draws on the terminal; tests put a recording one in its place.
class WindowLayer {
 public:
  virtual ~WindowLayer() = default;
  // Saves what the window will cover and the cursor, draws it, and hides
  // the cursor.  Nothing when the window cannot be opened.
  virtual Window* open(const WindowSpec& spec) = 0;
  // From now on the cursor is shown at the window's text position.
  virtual void sync(Window* w) = 0;
  // Writes text at the text position: "\n", "\r", "\t", "\a" and backspace
  // act, anything past the right border is dropped until "\n" or "\r".
  virtual void write(Window* w, std::string_view text) = 0;
  virtual void clear(Window* w) = 0;
  // Puts back what the window covered and the cursor, and frees it.
  virtual void close(Window* w) = 0;
  // Waits for one keystroke: a character code 0 to 255, or one of the key_
  // codes above.
  virtual int read_key() = 0;
};

enum class InputClass { any_printable, digits_and_signs, letters };

// The window operations as the dialogues call them.
inline Window* wn_open(WindowLayer& layer, const WindowSpec& spec) { return layer.open(spec); }
inline void wn_sync(WindowLayer& layer, Window* w) { layer.sync(w); }
void wn_printf(WindowLayer& layer, Window* w, const char* format, ...) __attribute__((format(printf, 3, 4)));
inline void wn_clr(WindowLayer& layer, Window* w) { layer.clear(w); }
inline void wn_close(WindowLayer& layer, Window* w) { layer.close(w); }
inline void wait_for_key(WindowLayer& layer) { layer.read_key(); }

// The line reader: echoes accepted characters, ends on Enter or Esc, erases
// on Backspace/Del/Delete, clears on Ctrl-X/Ctrl-U/Ctrl-C, refuses with the
// bell what is outside the class or beyond capacity.
std::string wn_gets(WindowLayer& layer, Window* w, InputClass cls, size_t capacity);

// The key acknowledgement: the text, then a wait for any key.
void await_key(WindowLayer& layer, Window* w, const char* text);

}  // namespace coder
