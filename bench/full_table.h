// A saved contest whose dupe table has every one of its 32767 slots in
// use, written as the program's own save would write it.
#pragma once

#include <string>

namespace qso::bench {

// Writes the save pair of a full six-sheet contest into `folder`; returns
// the number of QSOs it holds.
int writeFullSave(const std::string& folder);

}  // namespace qso::bench
