// The places ADIF has fields for, as its enumerations spell them: the
// ARRL sections and the states and provinces of the US and Canada.
#pragma once

#include <string_view>

namespace qso {

bool isArrlSection(std::string_view text);
// A US state (Alaska and Hawaii too, and DC) or a Canadian province or
// territory, as a STATE field takes it.
bool isStateOrProvince(std::string_view text);

}  // namespace qso
