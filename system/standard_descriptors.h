// Standard input, output and error made open before the program opens any
// file: a file given descriptor 0, 1 or 2 would take in the screen, or
// feed the keyboard.
#pragma once

namespace qso {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed.  False
// when one stays closed (no /dev/null): the program must not go on.
bool openStandardDescriptors();

}  // namespace qso
