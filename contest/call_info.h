// What the rules of a contest need to know of a call from outside them:
// its country, continent and zones (from the country file), and its
// prefix as the prefix contests count it.  The rules take these as
// functions, so that they are tested with a table of their own and the
// country file is read by one part only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace contest {

struct CallInfo {
  std::string entity;     // the country file's name of the country: "Fiji"
  std::string prefix;     // the country file's prefix of the country: "3D2"
  std::string continent;  // "AF", "AN", "AS", "EU", "NA", "OC" or "SA"
  int cqZone = 0;         // 1-40
  int ituZone = 0;        // 1-90
};

// The country of a call as typed (portable forms included); nothing for a
// call no country has.
using CallLookup = std::function<std::optional<CallInfo>(std::string_view call)>;

// The prefix a prefix contest counts for a call as typed ("W1AB" -> "W1",
// "KH6/W1AB" -> "KH6", "W1AB/4" -> "W4"); empty when the call has none.
using PrefixOf = std::function<std::string(std::string_view call)>;

}  // namespace contest
