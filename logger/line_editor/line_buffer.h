// The line being typed: its text, the cursor in it, and the lines typed
// before it, changed key by key as in a shell.
#pragma once

#include <string>
#include <vector>

#include "line_editor/key_decoder.h"

namespace qso::editor {

class LineBuffer {
 public:
  // Applies an editing key; false when the key is none of the editing ones.
  bool apply(const Key& key);
  // The line is taken: it joins the history (unless empty or the same as
  // the last), and a new empty line begins.
  std::string take();
  void clear();

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

 private:
  std::string text_;
  std::size_t cursor_ = 0;
  std::vector<std::string> history_;
  std::size_t browsing_ = 0;  // history_.size() while not browsing
  std::string unfinished_;    // the line typed before browsing began
};

}  // namespace qso::editor
