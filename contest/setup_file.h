// What a contest keeps of its rules from its set-up: the rules file's text
// and its lists as they were then, the station's call and answers, and the
// version of the country file.  A resume, and the export, read the rules
// from here, so that a rules file changed or removed since does not change
// a contest under way.  The text is written and read here; where it is
// kept, and how durably, is the program's.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "contest/engine.h"
#include "contest/rules.h"

namespace contest {

struct ContestSetup {
  Rules rules;
  Station station;
  std::string countryFileVersion;
};

// The text of a set-up; answers and the version are single lines.
std::string writeSetup(const Rules& rules, const Station& station, std::string_view countryFileVersion);

// The set-up in TEXT, read from FILE (named in every message).
std::variant<ContestSetup, RulesError> readSetup(std::string_view text, std::string_view file);

}  // namespace contest
