// ADIF's own identifier of a contest, which a logbook's contest field
// takes; not always the sponsor's Cabrillo name.
#pragma once

#include <string>
#include <string_view>

namespace qso {

// The Contest_ID a Cabrillo contest name stands for (case and blanks at
// either end aside); "" when ADIF's list has none for it.
std::string adifContestId(std::string_view cabrilloName);

// Whether `id` is a member of ADIF's Contest_ID enumeration.
bool isAdifContestId(std::string_view id);

}  // namespace qso
