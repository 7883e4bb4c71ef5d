#pragma once
#include "app/dialogues.h"

namespace coder {

struct MenuPass {
  int choice = 0;            // 1 encode, 2 decode, 0 quit, -1 invalid (acknowledged)
  Window* window = nullptr;  // the menu window, still open
};

// One menu pass: opens the menu window, asks, and judges the reply.
MenuPass menu_choice(CoderContext& ctx);

// The whole interactive program: title screen, then menu passes until quit.
// False when a window of the title screen could not be opened.
bool run_textcoder(CoderContext& ctx);

}  // namespace coder
