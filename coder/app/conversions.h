#pragma once
#include "app/dialogues.h"

namespace coder {

// The two conversions of the menu.  Each opens the work window, runs its
// dialogue and conversion in it, closes its files and returns the work
// window for the menu to close (nothing if it could not be opened).
Window* encode_file(CoderContext& ctx);
Window* decode_file(CoderContext& ctx);

}  // namespace coder
