#include "screen/window.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace coder {

void wn_printf(WindowLayer& layer, Window* w, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    std::vector<char> text(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    layer.write(w, std::string_view(text.data(), static_cast<size_t>(n)));
  }
  va_end(again);
}

namespace {

bool accepts(InputClass cls, char c) {
  switch (cls) {
    case InputClass::any_printable: return c >= 32 && c <= 126;
    case InputClass::digits_and_signs: return (c >= '0' && c <= '9') || c == '+' || c == '-';
    case InputClass::letters: return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  return false;
}

}  // namespace

std::string wn_gets(WindowLayer& layer, Window* w, InputClass cls, size_t capacity) {
  std::string reply;
  auto erase_one = [&] {
    if (reply.empty()) return;
    reply.pop_back();
    layer.write(w, "\b");
  };
  for (;;) {
    int key = layer.read_key();
    if (key == wk_enter) break;
    if (key == wk_erase) {
      erase_one();
      continue;
    }
    if (key > 0xff) continue;
    char c = static_cast<char>(key & 0x7f);
    if (c == '\r' || c == '\n' || c == 27) break;
    if (c == 8 || c == 127) {
      erase_one();
    } else if (c == 24 || c == 21 || c == 3) {  // Ctrl-X, Ctrl-U, Ctrl-C
      while (!reply.empty()) erase_one();
    } else if (c < 32) {
      // other control characters are ignored
    } else if (!accepts(cls, c) || reply.size() >= capacity) {
      layer.write(w, "\a");
    } else {
      reply.push_back(c);
      layer.write(w, std::string_view(&c, 1));
    }
  }
  layer.write(w, "\r\n");
  return reply;
}

void await_key(WindowLayer& layer, Window* w, const char* text) {
  layer.write(w, text);
  wait_for_key(layer);
}

}  // namespace coder
