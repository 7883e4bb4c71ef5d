#include "contest/rules_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cctype>
#include <filesystem>
#include <set>

#include "system/outside_file.h"

namespace contest {
namespace {

constexpr std::size_t kLargestFile = 1 << 20;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper((unsigned char)c));
  return out;
}

bool isRulesName(std::string_view name) {
  return !name.empty() && name.size() <= 40 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

}  // namespace

std::optional<std::string> readSmallFile(const std::string& path) {
  sys::OutsideFile file = sys::readOutsideFile(path, kLargestFile, true);
  if (file.fault != sys::OutsideFault::none) return std::nullopt;
  return std::move(file.text);
}

std::vector<std::string> rulesFolders(std::string_view userFolder) {
  std::vector<std::string> folders;
  if (!userFolder.empty()) folders.emplace_back(userFolder);
  folders.emplace_back(QSOKEEPER_RULES_INSTALL_DIR);
  folders.emplace_back(QSOKEEPER_RULES_SOURCE_DIR);
  return folders;
}

std::vector<std::string> knownContests(const std::vector<std::string>& folders) {
  std::set<std::string> names;
  for (const auto& folder : folders) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const auto& path = it->path();
      if (path.extension() != ".rules") continue;
      std::string stem = path.stem().string();
      if (isRulesName(stem)) names.insert(upper(stem));
    }
  }
  return {names.begin(), names.end()};
}

std::variant<Rules, RulesError> loadRules(std::string_view name, const std::vector<std::string>& folders) {
  std::string wanted = upper(name);
  if (!isRulesName(wanted)) return RulesError{std::string(name), 0, "no such contest"};
  for (const auto& folder : folders) {
    // Files are named as the sponsor names the contest, in capitals; a
    // user's copy may be in small letters.
    std::string path = folder + "/" + wanted + ".rules";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      std::string lower = wanted;
      for (char& c : lower) c = static_cast<char>(std::tolower((unsigned char)c));
      path = folder + "/" + lower + ".rules";
      if (::stat(path.c_str(), &st) != 0) continue;
    }
    std::optional<std::string> text = readSmallFile(path);
    if (!text) return RulesError{path, 0, "is not a readable regular file of at most 1 MiB"};
    ListReader readList = [&](std::string_view file) -> std::optional<std::string> {
      if (file.find('/') != std::string_view::npos || file.empty() || file[0] == '.') return std::nullopt;
      std::vector<std::string> places = {folder + "/" + std::string(file)};
      for (const auto& other : folders) places.push_back(other + "/lists/" + std::string(file));
      for (const auto& place : places)
        if (auto list = readSmallFile(place)) return list;
      return std::nullopt;
    };
    auto rules = parseRules(*text, path, readList);
    if (auto* parsed = std::get_if<Rules>(&rules); parsed && parsed->name != wanted)
      return RulesError{path, 0, "names the contest " + parsed->name + ", not " + wanted};
    return rules;
  }
  return RulesError{wanted, 0, "no such contest"};
}

}  // namespace contest
