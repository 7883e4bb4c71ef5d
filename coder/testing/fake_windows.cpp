#include "coder/testing/fake_windows.h"

#include <algorithm>

namespace coder {

std::string FakeWindows::where(Window* w) {
  auto* f = static_cast<FakeWindow*>(w);
  return std::to_string(f->spec.top) + "," + std::to_string(f->spec.left);
}

FakeWindows::~FakeWindows() {
  for (Window* w : stack_) delete static_cast<FakeWindow*>(w);
}

Window* FakeWindows::open(const WindowSpec& spec) {
  if (fail_opens_from >= 0 && opens_++ >= fail_opens_from) return nullptr;
  if (fail_opens_from < 0) ++opens_;
  auto* w = new FakeWindow;
  w->spec = spec;
  stack_.push_back(w);
  events.push_back("open " + where(w));
  return w;
}

void FakeWindows::sync(Window* w) { events.push_back("sync " + where(w)); }

void FakeWindows::write(Window*, std::string_view text) {
  if (record) transcript.append(text);
}

void FakeWindows::clear(Window* w) { events.push_back("clear " + where(w)); }

void FakeWindows::close(Window* w) {
  // Windows must be closed in the reverse order of opening.
  if (stack_.empty() || stack_.back() != w) throw std::logic_error("window closed out of stack order");
  events.push_back("close " + where(w));
  stack_.pop_back();
  delete static_cast<FakeWindow*>(w);
}

int FakeWindows::read_key() {
  if (keys_.empty() && endless_key >= 0) return endless_key;
  if (keys_.empty()) throw OutOfKeys();
  events.push_back("key");
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

void FakeWindows::type(std::string_view text) {
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

}  // namespace coder
