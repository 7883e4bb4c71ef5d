// What a name of a file in the current folder may be.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace coder {

// The longest name a dialogue takes, and the longest an encoding can put in
// its header.
inline constexpr size_t max_file_name = 25;

// The name of the file a header asks for: the name it carries without any
// drive or folder part, so that the file lands in the current folder, cut to
// 25 characters, each control character (below 32, and 127) replaced by "_"
// so that none reaches a file name; controls_replaced, when given, tells
// whether any was.  Empty when the header names nothing.
std::string output_name_from_header(std::string_view header_text, bool* controls_replaced = nullptr);

}  // namespace coder
