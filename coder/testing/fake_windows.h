#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/window.h"

namespace coder {

// A window layer for tests: records what is written (all windows in one
// transcript) and which windows are opened and closed, and plays scripted
// keys.  Running out of keys throws, so a dialogue that asks more than the
// test expects ends the test instead of hanging.
class FakeWindows : public WindowLayer {
 public:
  struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the dialogue asked for more keys than were scripted") {}
  };

  FakeWindows() = default;
  FakeWindows(const FakeWindows&) = delete;
  FakeWindows& operator=(const FakeWindows&) = delete;
  ~FakeWindows() override;

  Window* open(const WindowSpec& spec) override;
  void sync(Window* w) override;
  void write(Window* w, std::string_view text) override;
  void clear(Window* w) override;
  void close(Window* w) override;
  int read_key() override;

  // Queues the characters of text as keys.
  void type(std::string_view text);
  void press(int key) { keys_.push_back(key); }

  std::string transcript;           // everything written, in order
  bool record = true;               // off: nothing is kept (long fuzz runs)
  std::vector<std::string> events;  // "open 5,0", "sync 5,0", "clear 0,0", "close 5,0", "key"
  int open_windows() const { return static_cast<int>(stack_.size()); }
  size_t keys_left() const { return keys_.size(); }
  int fail_opens_from = -1;  // the nth open (counting from 0) and later fail
  int endless_key = -1;      // when set, given once the script has run out

 private:
  struct FakeWindow : Window {
    WindowSpec spec;
  };
  static std::string where(Window* w);
  std::deque<int> keys_;
  std::vector<Window*> stack_;
  int opens_ = 0;
};

}  // namespace coder
