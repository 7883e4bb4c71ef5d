// Counting QSOs per multiplier.  With separate multipliers every sheet has
// its own group (group g belongs to sheet g); otherwise all sheets share
// group 1.  A group holds at most kMaxMultipliers entries, in the order
// they were first worked.
#pragma once

#include <string>

#include "core/station.h"

namespace qso {

// Whether a QSO with multiplier `name` on sheet `sheet` can be counted: the
// group already holds the name, or has room for one more.
bool multiplierHasRoom(const ContestState& state, int sheet, const std::string& name);

// Counts one QSO for `name` in the group of `sheet`.  A name new to the
// group is added, announced with " * NEW MULTIPLIER *" and marks the entry
// in progress as new.  Returns false, changing nothing, when the group is
// full.  The call entry's hard-copy line is its own business, so an edit
// that counts a multiplier prints nothing on the printer.
bool recordMultiplier(Station& station, int sheet, const std::string& name);

// Takes one QSO off `name` in the group of `sheet`; the entry goes when its
// count reaches 0, the group's last entry taking its place.  A name the
// group does not hold changes nothing.
void dropMultiplier(ContestState& state, int sheet, const std::string& name);

}  // namespace qso
