// Where the rules files are found: a folder the caller names first (the
// user's own copies), then the installed share/qsokeeper/rules, then the
// source tree's, so that a program run from the build tree finds them too.
// A contest NAME is the file NAME.rules; the list files a rules file names
// are looked for beside it, then in the lists/ folder of each folder.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "contest/rules.h"

namespace contest {

// The folders searched, in order; USER_FOLDER first when not empty.
std::vector<std::string> rulesFolders(std::string_view userFolder);

// The contest names of every rules file in FOLDERS, sorted, each once.
std::vector<std::string> knownContests(const std::vector<std::string>& folders);

// The rules of contest NAME (any case) from the first folder that has them;
// an error names the file and line, or says the name is unknown.
std::variant<Rules, RulesError> loadRules(std::string_view name, const std::vector<std::string>& folders);

// The text of a file that is a regular file of at most a mebibyte; nothing
// for a missing file, a FIFO, a device or a huge file.
std::optional<std::string> readSmallFile(const std::string& path);

}  // namespace contest
