// The tests' own country table and prefix rule: a few countries, enough to
// put calls on every continent, in W/VE and out of it, and on both sides of
// each rule's edge; the country file itself is read by its own part.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "contest/call_info.h"
#include "contest/engine.h"
#include "contest/rules_library.h"

namespace contest::testing {

inline const std::map<std::string, CallInfo, std::less<>>& countries() {
  static const std::map<std::string, CallInfo, std::less<>> table = {
      {"K", {"United States", "K", "NA", 5, 8}},   {"W", {"United States", "K", "NA", 5, 8}},
      {"N", {"United States", "K", "NA", 5, 8}},   {"VE", {"Canada", "VE", "NA", 4, 9}},
      {"VA", {"Canada", "VE", "NA", 4, 9}},        {"KH6", {"Hawaii", "KH6", "OC", 31, 61}},
      {"KL7", {"Alaska", "KL", "NA", 1, 1}},  {"KL", {"Alaska", "KL", "NA", 1, 1}},      {"KP4", {"Puerto Rico", "KP4", "NA", 8, 11}},
      {"XE", {"Mexico", "XE", "NA", 6, 10}},       {"DL", {"Fed. Rep. of Germany", "DL", "EU", 14, 28}},
      {"G", {"England", "G", "EU", 14, 27}},       {"F", {"France", "F", "EU", 14, 27}},
      {"JA", {"Japan", "JA", "AS", 25, 45}},       {"VK", {"Australia", "VK", "OC", 30, 59}},
      {"PY", {"Brazil", "PY", "SA", 11, 15}},      {"ZS", {"South Africa", "ZS", "AF", 38, 57}},
      {"HI", {"Dominican Republic", "HI", "NA", 8, 11}},
  };
  return table;
}

// The country of the longest table prefix a call begins with; a call with
// a "/" goes by its part before it (KH6/W1AB is Hawaii, W1AB/4 the US).
inline CallLookup tableLookup() {
  return [](std::string_view call) -> std::optional<CallInfo> {
    std::string_view part = call;
    if (auto slash = call.find('/'); slash != std::string_view::npos) {
      part = call.substr(0, slash);
    }
    for (std::size_t n = std::min<std::size_t>(part.size(), 3); n > 0; --n)
      if (auto found = countries().find(part.substr(0, n)); found != countries().end()) return found->second;
    return std::nullopt;
  };
}

inline Rules shipped(std::string_view name) {
  auto rules = loadRules(name, {CONTEST_RULES_DIR});
  if (auto* error = std::get_if<RulesError>(&rules)) throw std::runtime_error(error->text());
  return std::get<Rules>(std::move(rules));
}

}  // namespace contest::testing
