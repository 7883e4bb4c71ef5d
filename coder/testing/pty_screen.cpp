#include "coder/testing/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace coder {

namespace {

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

VTermScreenCallbacks callbacks;

}  // namespace

PtyScreen::PtyScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  std::memset(&callbacks, 0, sizeof callbacks);
  callbacks.bell = &PtyScreen::on_bell;
  callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* self) {
    return PtyScreen::on_prop(prop, val, self);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_output_set_callback(vt_, &PtyScreen::on_output, this);
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
  if (child_ > 0 && status_ < 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

int PtyScreen::on_bell(void* self) {
  ++static_cast<PtyScreen*>(self)->bells_;
  return 1;
}

int PtyScreen::on_prop(int prop, const void* val, void* self) {
  if (prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<PtyScreen*>(self)->cursor_visible_ = static_cast<const VTermValue*>(val)->boolean;
  return 1;
}

void PtyScreen::on_output(const char* s, size_t len, void* self) {
  // Answers to the program's queries go back to it.
  auto* me = static_cast<PtyScreen*>(self);
  if (me->master_ >= 0) {
    ssize_t ignored = ::write(me->master_, s, len);
    (void)ignored;
  }
}

void PtyScreen::paint(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void PtyScreen::start(const std::string& program, const std::string& folder, const std::string& lang,
                      const std::string& term) {
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TERM", term.c_str(), 1);
    setenv("LANG", lang.c_str(), 1);
    setenv("LC_ALL", lang.c_str(), 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  child_ = pid;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtyScreen::resize(int rows, int cols) {
  pump(0);  // what was drawn at the old size lands there first
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel signals the program
}

void PtyScreen::send(const std::string& keys) {
  size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else pump(10);
  }
}

void PtyScreen::signal(int sig) {
  if (child_ > 0 && status_ < 0) kill(child_, sig);
}

void PtyScreen::pump(int timeout_ms) {
  if (master_ < 0) return;
  struct pollfd p {
    master_, POLLIN, 0
  };
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
  }
}

bool PtyScreen::wait_until(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pump(20);
  }
  return true;
}

bool PtyScreen::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout);
}

int PtyScreen::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (status_ < 0) {
    int st;
    pid_t r = waitpid(child_, &st, WNOHANG);
    if (r == child_) {
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    pump(20);
  }
  // Whatever it wrote last.
  for (int i = 0; i < 5; ++i) pump(10);
  return status_;
}

PtyScreen::Cell PtyScreen::cell(int r, int c) const {
  VTermScreenCell vc;
  vterm_screen_get_cell(screen_, VTermPos{r, c}, &vc);
  Cell out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i]; ++i) out.text += static_cast<char32_t>(vc.chars[i]);
  out.fg = VTERM_COLOR_IS_INDEXED(&vc.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&vc.fg) ? vc.fg.indexed.idx : -1;
  out.bg = VTERM_COLOR_IS_INDEXED(&vc.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&vc.bg) ? vc.bg.indexed.idx : -1;
  return out;
}

std::string PtyScreen::row(int r) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) {
    Cell cl = cell(r, c);
    if (cl.text.empty()) out += ' ';
    for (char32_t ch : cl.text) append_utf8(out, ch);
  }
  return out;
}

std::string PtyScreen::screen_text() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += row(r) + "\n";
  return out;
}

int PtyScreen::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int PtyScreen::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace coder
