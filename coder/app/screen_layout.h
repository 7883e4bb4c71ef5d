#pragma once
#include "screen/window.h"

namespace coder {

// The program's windows: placement, size and colours.
namespace layout {
inline constexpr WindowSpec background{0, 0, 78, 22, 0x17, 0x17};
inline constexpr WindowSpec title{4, 10, 60, 6, 0x47, 0x47};
inline constexpr WindowSpec notice{15, 19, 40, 3, 0x47, 0x47};
inline constexpr WindowSpec menu{0, 0, 78, 22, 0x17, 0x17};
inline constexpr WindowSpec work{5, 0, 78, 15, 0x47, 0x47};
// The screen the windows need.
inline constexpr int needed_rows = 24;
inline constexpr int needed_cols = 80;
}  // namespace layout

}  // namespace coder
