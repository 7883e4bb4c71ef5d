#include "contest/country_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "contest/call_parts.h"

namespace contest {
namespace {

constexpr std::array<std::string_view, 7> kContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

std::string_view trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool isBlank(std::string_view text) { return trimmed(text).empty(); }

std::optional<int> wholeNumber(std::string_view text, int least, int most) {
  text = trimmed(text);
  int value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || fault != std::errc() || end != text.data() + text.size() || value < least || value > most)
    return std::nullopt;
  return value;
}

std::optional<double> decimal(std::string_view text, double most) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || fault != std::errc() || end != text.data() + text.size() || value < -most || value > most)
    return std::nullopt;
  return value;
}

bool isContinent(std::string_view text) {
  return std::find(kContinents.begin(), kContinents.end(), text) != kContinents.end();
}

bool isVersion(std::string_view call) {
  return call.size() == 11 && call.substr(0, 3) == "VER" &&
         std::all_of(call.begin() + 3, call.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A shown text that cannot mislead a screen: at most `most` bytes, and no
// control bytes.
std::string shown(std::string_view text, std::size_t most = 40) {
  std::string out;
  for (char c : text.substr(0, most)) out += (c >= 0x20 && c <= 0x7E) ? c : '?';
  if (text.size() > most) out += "...";
  return out;
}

struct Fault {
  int line;
  std::string what;
};

}  // namespace

CountryFileLoad CountryFile::parse(std::string_view text, std::string_view shownName) {
  auto file = std::make_shared<CountryFile>();
  file->path_ = std::string(shownName);
  std::string error = file->parseLines(text);
  if (!error.empty()) return {nullptr, "THE COUNTRY FILE " + shown(shownName, 200) + " DOES NOT PARSE: " + error};
  return {std::move(file), ""};
}

std::string CountryFile::parseLines(std::string_view text) {
  int lineNumber = 0;
  bool inList = false;
  int entity = -1;
  auto at = [&lineNumber](const std::string& what) { return "LINE " + std::to_string(lineNumber) + ": " + what; };

  // One prefix or exact call with its overrides: nothing, or what is wrong.
  auto takeToken = [&](std::string_view token) -> std::string {
    token = trimmed(token);
    if (token.empty()) return "";
    const Entity& owner = entities_[static_cast<std::size_t>(entity)];
    Entry entry{entity, owner.cqZone, owner.ituZone, owner.continent};
    bool whole = token.front() == '=';
    if (whole) token.remove_prefix(1);
    std::string key;
    std::size_t i = 0;
    for (; i < token.size(); ++i) {
      char c = token[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) break;
      key += c;
    }
    if (key.empty()) return at("A PREFIX OF " + shown(owner.name) + " IS EMPTY: \"" + shown(token) + "\"");
    std::string seen;  // the overrides met, each once
    while (i < token.size()) {
      char open = token[i];
      char close = open == '('   ? ')'
                   : open == '[' ? ']'
                   : open == '{' ? '}'
                   : open == '<' ? '>'
                   : open == '~' ? '~'
                                 : 0;
      std::size_t end = close ? token.find(close, i + 1) : std::string_view::npos;
      if (end == std::string_view::npos || seen.find(open) != std::string::npos)
        return at("\"" + shown(token) + "\" IS NO PREFIX WITH OVERRIDES");
      seen += open;
      std::string_view inside = token.substr(i + 1, end - i - 1);
      bool ok = true;
      if (open == '(') {
        std::optional<int> zone = wholeNumber(inside, 1, 40);
        if ((ok = zone.has_value())) entry.cqZone = *zone;
      } else if (open == '[') {
        std::optional<int> zone = wholeNumber(inside, 1, 90);
        if ((ok = zone.has_value())) entry.ituZone = *zone;
      } else if (open == '{') {
        if ((ok = isContinent(inside))) entry.continent = std::string(inside);
      } else if (open == '<') {
        std::size_t stroke = inside.find('/');
        ok = stroke != std::string_view::npos && decimal(inside.substr(0, stroke), 90) &&
             decimal(inside.substr(stroke + 1), 180);
      } else {
        ok = decimal(inside, 24).has_value();
      }
      if (!ok) return at("\"" + shown(token) + "\" OVERRIDES WITH \"" + shown(inside) + "\"");
      i = end + 1;
    }
    if (whole && isVersion(key) && version_.empty()) version_ = key;
    Slot& slot = (whole ? calls_ : prefixes_)[key];
    // A line added later wins over an earlier one of the same key.
    (owner.waeOnly ? slot.wae : slot.dxcc) = std::move(entry);
    if (!whole) longestKey_ = std::max(longestKey_, key.size());
    return "";
  };

  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || static_cast<unsigned char>(c) > 0x7E)
        return at("A BYTE THAT IS NO TEXT");
    if (!inList) {
      if (isBlank(line)) continue;
      // The entity: eight fields, each ended by ":".
      std::array<std::string_view, 8> field;
      std::string_view rest = line;
      for (std::string_view& f : field) {
        std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return at("NO COUNTRY'S EIGHT FIELDS, EACH ENDED BY \":\"");
        f = trimmed(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
      }
      if (!isBlank(rest)) return at("TEXT AFTER THE COUNTRY'S EIGHT FIELDS");
      Entity e;
      e.name = std::string(field[0]);
      std::optional<int> cq = wholeNumber(field[1], 1, 40), itu = wholeNumber(field[2], 1, 90);
      std::optional<double> lat = decimal(field[4], 90), lon = decimal(field[5], 180), offset = decimal(field[6], 24);
      std::string_view prefix = field[7];
      e.waeOnly = !prefix.empty() && prefix.front() == '*';
      if (e.waeOnly) prefix.remove_prefix(1);
      if (e.name.empty()) return at("A COUNTRY WITHOUT A NAME");
      if (!cq) return at("THE CQ ZONE OF " + shown(e.name) + " IS NOT 1 TO 40: \"" + shown(field[1]) + "\"");
      if (!itu) return at("THE ITU ZONE OF " + shown(e.name) + " IS NOT 1 TO 90: \"" + shown(field[2]) + "\"");
      if (!isContinent(field[3])) return at("THE CONTINENT OF " + shown(e.name) + " IS \"" + shown(field[3]) + "\"");
      if (!lat || !lon || !offset) return at("THE PLACE OR UTC OFFSET OF " + shown(e.name) + " IS NO NUMBER");
      if (prefix.empty() || prefix.find_first_of(" \t") != std::string_view::npos)
        return at("THE PREFIX OF " + shown(e.name) + " IS \"" + shown(field[7]) + "\"");
      e.cqZone = *cq;
      e.ituZone = *itu;
      e.continent = std::string(field[3]);
      e.latitude = *lat;
      e.longitude = *lon;
      e.utcOffset = *offset;
      e.prefix = std::string(prefix);
      entities_.push_back(std::move(e));
      entity = static_cast<int>(entities_.size()) - 1;
      inList = true;
      continue;
    }
    // The entity's prefixes, up to the ";" that ends them.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
      if (i < line.size() && line[i] != ',' && line[i] != ';') continue;
      std::string fault = takeToken(line.substr(start, i - start));
      if (!fault.empty()) return fault;
      start = i + 1;
      if (i < line.size() && line[i] == ';') {
        if (!isBlank(line.substr(i + 1))) return at("TEXT AFTER THE \";\" THAT ENDS " + shown(entities_.back().name));
        inList = false;
        break;
      }
    }
  }
  if (inList) return at("THE PREFIXES OF " + shown(entities_.back().name) + " HAVE NO \";\" AT THEIR END");
  if (entities_.empty()) return "IT HOLDS NO COUNTRY";
  return "";
}

const CountryFile::Entry* CountryFile::exact(std::string_view call, CountryList list) const {
  auto found = calls_.find(call);
  return found == calls_.end() ? nullptr : found->second.in(list);
}

const CountryFile::Entry* CountryFile::longestPrefix(std::string_view call, CountryList list) const {
  for (std::size_t length = std::min(call.size(), longestKey_); length > 0; --length) {
    auto found = prefixes_.find(call.substr(0, length));
    if (found == prefixes_.end()) continue;
    if (const Entry* entry = found->second.in(list)) return entry;
  }
  return nullptr;
}

CallInfo CountryFile::infoOf(const Entry& entry) const {
  const Entity& e = entities_[static_cast<std::size_t>(entry.entity)];
  return {e.name, e.prefix, entry.continent, entry.cqZone, entry.ituZone};
}

std::optional<CallInfo> CountryFile::lookup(std::string_view call, CountryList list) const {
  CallParts parts = splitCall(call);
  // The file lists calls whole with their suffixes ("=VE2EM/M", "=N2NL/MM(7)",
  // "=JR7ISY/JD1/CM"), some of forms no split reads.
  if (parts.typed.empty()) return std::nullopt;
  if (const Entry* entry = exact(parts.typed, list)) return infoOf(*entry);
  if (!parts.valid || parts.noCountry) return std::nullopt;
  const Entry* home = exact(parts.home, list);
  if (!home) home = longestPrefix(parts.home, list);
  // A designator or an area no country of the file has leaves the call at home.
  const Entry* entry = home;
  if (!parts.designator.empty()) {
    if (const Entry* there = longestPrefix(parts.designator, list)) entry = there;
  } else if (!parts.area.empty() && home) {
    std::string moved;
    if (entities_[static_cast<std::size_t>(home->entity)].prefix.front() == 'K') {
      // A call of the USA or its islands with an area digit is in that
      // area of the mainland (KH6ABC/4, KL7ABC/1).
      moved = "W" + parts.area;
    } else {
      // The area's digits take the place of the call's own: VE3ABC/2 is VE2ABC.
      std::string own = upToLastDigit(parts.home);
      std::size_t digits = own.size();
      while (digits > 0 && own[digits - 1] >= '0' && own[digits - 1] <= '9') --digits;
      moved = own.empty() ? parts.home : own.substr(0, digits) + parts.area + parts.home.substr(own.size());
    }
    if (const Entry* there = longestPrefix(moved, list)) entry = there;
  }
  if (!entry) return std::nullopt;
  return infoOf(*entry);
}

CallLookup callLookupOf(std::shared_ptr<const CountryFile> file, CountryList list) {
  return [file = std::move(file), list](std::string_view call) { return file->lookup(call, list); };
}

}  // namespace contest
