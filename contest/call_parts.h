// A call as typed, taken apart at its strokes: the station's own call, the
// designator of where it operates (a prefix: "KH6/W1ABC", "W1ABC/VE3"), a
// call-area digit ("W1ABC/4"), and the suffixes that say nothing of where
// it is ("/P", "/QRP", "/M", "/A", "/E", "/J", the interim licence marks
// "/AG", "/AE", "/KT", "/B", "/LH", the rover's "/R"), dropped.  "/MM" and
// "/AM" (at sea, in the air) are dropped too but said, for they take the
// station out of any country.  The country file and the prefix contests
// read a call with this one split.
#pragma once

#include <string>
#include <string_view>

namespace contest {

struct CallParts {
  bool valid = false;      // letters, digits and single strokes only, with a letter somewhere
  std::string typed;       // the call in capitals, as typed (empty for other bytes)
  std::string home;        // the station's own call: "W1ABC"
  std::string designator;  // where it operates, when it signs a prefix: "KH6"
  std::string area;        // the call-area digit(s) it signs: "4"
  bool noCountry = false;  // "/MM" or "/AM"
  bool dropped = false;    // a suffix that says nothing of the place was taken off
};

CallParts splitCall(std::string_view call);

// The leading letters-and-digits of a call up to its last digit ("WD8ABC"
// -> "WD8", "3DA0XX" -> "3DA0"); empty when the call has no digit after
// its first character ("4X", "XEFTJW").
std::string upToLastDigit(std::string_view call);

}  // namespace contest
