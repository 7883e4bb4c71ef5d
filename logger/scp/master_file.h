// The master list of calls active in contests: one call a line, "#"
// comment lines (the format of MASTER.SCP as the hamradio-files package
// ships it).  A line it cannot take refuses the whole file, so that a
// damaged file is named rather than half used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qso::scp {

inline constexpr std::size_t kLongestCall = 20;

// A call as the lists and the index hold it: blanks around dropped, upper
// case, the slashed zero "Ø" (or "ø") as the digit 0.  Empty when what is
// left is no call: a character other than letters, digits and "/", or
// longer than kLongestCall.
std::string normalCall(std::string_view text);

struct MasterList {
  std::vector<std::string> calls;  // in the file's order, as normalCall gives them
  std::string version;             // the "VERyyyymmdd" line, when there is one
  std::string error;               // "line N: why"; empty when the file was taken
};

MasterList parseMasterList(std::string_view text);

}  // namespace qso::scp
