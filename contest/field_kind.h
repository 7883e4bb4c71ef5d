// The kinds of the fields a contest's exchange is made of, each checked
// against its own list or form: ARRL/RAC sections, states, provinces, CQ and
// ITU zones, grid squares, Field Day classes, precedences, checks, serials,
// reports and names.  A rules file may add a kind of its own from a list
// file (a state QSO party's counties).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace contest {

// The lists a rules file has added, by kind name.
using ListKinds = std::map<std::string, std::set<std::string>, std::less<>>;

// Whether NAME is a kind (built in, or one of LISTS).
bool isKnownKind(std::string_view name, const ListKinds& lists);

// The built-in kind names, in the order the manual lists them.
const std::vector<std::string>& builtInKinds();

// WORD (already in capitals) as a value of KIND, in the form it is kept in:
// cut numbers read ("5NN" -> "599", "T5" -> "05" for a report, zone "05" ->
// "5"), a grid's last pair in small letters.  Nothing when WORD is not of
// that kind.
std::optional<std::string> asKind(std::string_view kind, std::string_view word, const ListKinds& lists);

// The entries of a built-in list kind ("section", "state", "province"),
// for tests and the manual; empty for a kind that is a form, not a list.
const std::set<std::string>& builtInList(std::string_view kind);

}  // namespace contest
