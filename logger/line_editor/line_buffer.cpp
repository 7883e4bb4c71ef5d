/*
 * Keeps the line being typed, its cursor and the history of lines taken. apply() edits by one key
 * and returns false for a key that is not for editing, which is left to the caller; take() hands
 * the line over. cursor_ stays between 0 and the text's length.
 */
#include "line_editor/line_buffer.h"

namespace qso::editor {

bool LineBuffer::apply(const Key& key) {
  switch (key.kind) {
    case Key::character:
      text_.insert(cursor_++, 1, key.ch);
      return true;
    case Key::backspace:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      return true;
    case Key::deleteChar:
      if (cursor_ < text_.size()) text_.erase(cursor_, 1);
      return true;
    case Key::killLine:  // as in a shell: what stands before the cursor
      text_.erase(0, cursor_);
      cursor_ = 0;
      return true;
    case Key::left:
      if (cursor_ > 0) --cursor_;
      return true;
    case Key::right:
      if (cursor_ < text_.size()) ++cursor_;
      return true;
    case Key::home: cursor_ = 0; return true;
    case Key::end: cursor_ = text_.size(); return true;
    case Key::up:
      if (browsing_ == 0) return true;
      // browsing_ equal to the history's size means the line being typed, saved here before the
      // first step back. With A and B stored, up shows B, then A; down twice brings the typed line
      // back.
      if (browsing_ == history_.size()) unfinished_ = text_;
      text_ = history_[--browsing_];
      cursor_ = text_.size();
      return true;
    case Key::down:
      if (browsing_ >= history_.size()) return true;
      ++browsing_;
      text_ = browsing_ == history_.size() ? unfinished_ : history_[browsing_];
      cursor_ = text_.size();
      return true;
    default: return false;
  }
}

std::string LineBuffer::take() {
  std::string line = text_;
  if (!line.empty() && (history_.empty() || history_.back() != line)) history_.push_back(line);
  // Must follow the push, as clear() sets browsing_ to the history's new size.
  clear();
  return line;
}

void LineBuffer::clear() {
  text_.clear();
  cursor_ = 0;
  browsing_ = history_.size();
  unfinished_.clear();
}

}  // namespace qso::editor
