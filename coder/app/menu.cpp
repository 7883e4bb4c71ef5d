#include "app/menu.h"

#include "app/conversions.h"
#include "app/screen_layout.h"

namespace coder {

MenuPass menu_choice(CoderContext& ctx) {
  WindowLayer& wl = ctx.windows;
  MenuPass pass;
  pass.window = wn_open(wl, layout::menu);
  if (!pass.window) return pass;
  Window* w = pass.window;
  wn_sync(wl, w);
  wn_printf(wl, w, "\n\n\t\tQuorbel Utility Menu\n");
  wn_printf(wl, w, "\n\n\n\n");
  wn_printf(wl, w, "\t\t\t(1) Convert an OBJECT file to ASCII (.AA) Format\n");
  wn_printf(wl, w, "\n");
  wn_printf(wl, w, "\t\t\t(2) Convert ASCII to OBJECT Format\n");
  wn_printf(wl, w, "\t\t\t    (Restore .AA file)\n\n");
  wn_printf(wl, w, "\t\t\t(3) Quit Program\n\n\n\n");
  wn_printf(wl, w, "\t\t Please Enter the number of your choice (1-3) : ");
  std::string reply = wn_gets(wl, w, InputClass::digits_and_signs, 7);
  char first = reply.empty() ? '\0' : reply[0];
  if (first == '1') {
    pass.choice = 1;
  } else if (first == '2') {
    pass.choice = 2;
  } else if (first == '3') {
    pass.choice = 0;
  } else {
    wn_printf(wl, w, "\n\n <<< Invalid Entry >>>\n");
    await_key(wl, w, press_any_key);
    pass.choice = -1;
  }
  return pass;
}

bool run_textcoder(CoderContext& ctx) {
  WindowLayer& wl = ctx.windows;
  Window* background = wn_open(wl, layout::background);
  if (!background) return false;
  Window* title = wn_open(wl, layout::title);
  if (!title) return false;
  wn_printf(wl, title, "\n       Quorbel for Packet Radio\n\n");
  Window* notice = wn_open(wl, layout::notice);
  if (!notice) {
    wn_close(wl, title);
    return false;
  }
  wn_printf(wl, notice, " For use with the Vorna PBBS (145.07 MHz)\n");
  await_key(wl, notice, press_any_key);
  wn_close(wl, notice);
  wn_close(wl, title);

  for (;;) {
    MenuPass pass = menu_choice(ctx);
    if (!pass.window) break;  // as if quit were chosen
    if (pass.choice == 1 || pass.choice == 2) {
      wn_clr(wl, pass.window);
      Window* work = pass.choice == 1 ? encode_file(ctx) : decode_file(ctx);
      if (work) wn_close(wl, work);
    }
    wn_close(wl, pass.window);
    if (pass.choice == 0) break;
  }
  wn_close(wl, background);
  return true;
}

}  // namespace coder
