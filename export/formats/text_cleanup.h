// Tidying the texts that come from the log files and the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace qso {

std::string upperCase(std::string_view text);
// Without blanks (and NUL padding) at either end.
std::string trimmed(std::string_view text);

// Both files are 7-bit, a Cabrillo line and an ADIF string are printable
// ASCII.  Typed text is read as UTF-8, a byte that is no part of a UTF-8
// character as Latin-1.  A TAB or a no-break space is a blank, a letter
// with a mark its plain letter (É E, Ñ N, ß SS); the rest is kept.
std::string plainLetters(std::string_view text);
// The same, with whatever has no ASCII form (a control character, any
// other character) left out.
std::string asciiForm(std::string_view text);
// The text as typed, for a message: control characters and bytes of no
// UTF-8 character shown as <TAB> or <C9>.
std::string shownAsTyped(std::string_view text);

}  // namespace qso
