#include "console/column_rule.h"

#include <utility>

namespace qso {

LineComposer& LineComposer::put(std::string_view text) {
  line_ += text;
  return *this;
}

LineComposer& LineComposer::at(int column, std::string_view text) {
  std::size_t target = column < 1 ? 0 : static_cast<std::size_t>(column - 1);
  if (line_.size() > target) end();
  line_.append(target - line_.size(), ' ');
  line_ += text;
  return *this;
}

LineComposer& LineComposer::end() {
  done_.push_back(std::move(line_));
  line_.clear();
  return *this;
}

std::vector<std::string> LineComposer::take() {
  std::vector<std::string> lines = std::move(done_);
  done_.clear();
  line_.clear();
  return lines;
}

}  // namespace qso
