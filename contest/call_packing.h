// A call sign packed as the dupe table keeps it: the prefix, the digit
// and the suffix in base 37, two words.  The call check packs what is
// typed; the team's log packs the calls of other positions the same way.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "contest/contest_state.h"

namespace qso {

inline constexpr std::size_t kLongestCall = 10;  // the record's call field

// A one-character prefix is shifted right so the digit is always third.
// The position the counted part starts at, 0 when it cannot be a call.
std::size_t alignPrefix(std::string& call, std::array<int, 7>& charCode);

// Codes the positions from `start` into charCode; everything from the
// first "/" on (portable, maritime) does not count.  False when they are
// not a prefix, a digit and a suffix of letters, six positions at most.
bool codePositions(const std::string& call, std::size_t start, std::array<int, 7>& charCode);

PackedCall packedOf(const std::array<int, 7>& charCode);

// What `call` packs to, as the call check packs it; none when it is no
// call sign.  For calls that come from elsewhere (another position's log).
std::optional<PackedCall> packCall(std::string call);

}  // namespace qso
