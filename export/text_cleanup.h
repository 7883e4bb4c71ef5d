// Tidying the texts that come from the log files and the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace qso {

std::string upperCase(std::string_view text);
// Without blanks (and NUL padding) at either end.
std::string trimmed(std::string_view text);

}  // namespace qso
