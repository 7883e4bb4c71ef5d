#include "contest/field_kind.h"

#include <algorithm>
#include <cctype>

namespace contest {
namespace {

// ARRL and RAC sections as the ARRL lists them for its contests
// (https://www.arrl.org/section-abbreviations, 2024): 71 US sections by
// division, then the 14 of RAC.
const std::set<std::string> kSections = {
    "CT",  "EMA", "ME",  "NH",  "RI",  "VT",  "WMA",                // New England
    "ENY", "NLI", "NNJ",                                            // Hudson
    "DE",  "EPA", "MDC", "NNY", "SNJ", "WNY", "WPA",                // Atlantic
    "NC",  "SC",  "VA",  "WV",                                      // Roanoke
    "AL",  "GA",  "NFL", "PR",  "SFL", "VI",  "WCF",                // Southeastern
    "AR",  "LA",  "MS",  "TN",                                      // Delta
    "KY",  "MI",  "OH",                                             // Great Lakes
    "IL",  "IN",  "WI",                                             // Central
    "MN",  "ND",  "SD",                                             // Dakota
    "IA",  "KS",  "MO",  "NE",                                      // Midwest
    "CO",  "NM",  "UT",  "WY",                                      // Rocky Mountain
    "NTX", "OK",  "STX", "WTX",                                     // West Gulf
    "AZ",  "LAX", "ORG", "SB",  "SDG",                              // Southwestern
    "EB",  "NV",  "PAC", "SCV", "SF",  "SJV", "SV",                 // Pacific
    "AK",  "EWA", "ID",  "MT",  "OR",  "WWA",                       // Northwestern
    "AB",  "BC",  "GH",  "MB",  "NB",  "NL",  "NS",  "ONE", "ONN",  // RAC
    "ONS", "PE",  "QC",  "SK",  "TER"};

// The 50 states and the District of Columbia by their USPS two-letter codes
// (https://pe.usps.com/text/pub28/28apb.htm).
const std::set<std::string> kStates = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
    "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
    "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

// Canada's provinces and territories by Canada Post's two-letter codes
// (https://www.canadapost-postescanada.ca/cpc/en/support/kb/addressing/addressing-guidelines/symbols-and-abbreviations).
const std::set<std::string> kProvinces = {"AB", "BC", "MB", "NB", "NL", "NS", "NT",
                                          "NU", "ON", "PE", "QC", "SK", "YT"};

const std::set<std::string> kEmpty;

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
bool allLetters(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// Cut numbers as sent on CW: T for 0, N for 9 (and A for 1, E for 5, the
// other two in common use).
std::string readCut(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c == 'T' || c == 'O') c = '0';
    else if (c == 'N') c = '9';
    else if (c == 'A') c = '1';
    else if (c == 'E') c = '5';
  }
  return out;
}

std::optional<std::string> zone(std::string_view word, int highest) {
  std::string digits = readCut(word);
  if (!allDigits(digits) || digits.size() > 2) return std::nullopt;
  int n = std::stoi(digits);
  if (n < 1 || n > highest) return std::nullopt;
  return std::to_string(n);
}

std::optional<std::string> fromList(const std::set<std::string>& list, std::string_view word) {
  auto found = list.find(std::string(word));
  if (found == list.end()) return std::nullopt;
  return *found;
}

}  // namespace

const std::vector<std::string>& builtInKinds() {
  static const std::vector<std::string> kinds = {
      "serial", "rst",      "cq-zone",   "itu-zone", "grid",  "fd-class", "wfd-class", "precedence",
      "check",  "section",  "state",     "province", "name",  "society",  "dx",        "number",
      "word",   "yes-no"};
  return kinds;
}

const std::set<std::string>& builtInList(std::string_view kind) {
  if (kind == "section") return kSections;
  if (kind == "state") return kStates;
  if (kind == "province") return kProvinces;
  return kEmpty;
}

bool isKnownKind(std::string_view name, const ListKinds& lists) {
  const auto& kinds = builtInKinds();
  return std::find(kinds.begin(), kinds.end(), name) != kinds.end() || lists.find(name) != lists.end();
}

std::optional<std::string> asKind(std::string_view kind, std::string_view word, const ListKinds& lists) {
  if (word.empty()) return std::nullopt;
  if (auto list = lists.find(kind); list != lists.end()) return fromList(list->second, word);
  if (kind == "serial" || kind == "number") {
    // A serial may be sent in cut numbers too ("1T" is 10); at most 5 digits.
    std::string digits = kind == "serial" ? readCut(word) : std::string(word);
    if (!allDigits(digits) || digits.size() > 5 || (kind == "serial" && !allDigits(word) && !std::isdigit((unsigned char)word[0])))
      return std::nullopt;
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
  }
  if (kind == "rst") {
    // Readability 1-5, strength 1-9, and on CW a tone 1-9: 59 or 599, with
    // cut numbers ("5NN").
    if (word.size() != 2 && word.size() != 3) return std::nullopt;
    if (word[0] < '1' || word[0] > '5') return std::nullopt;
    std::string rest = readCut(word.substr(1));
    if (!allDigits(rest) || rest.find('0') != std::string::npos) return std::nullopt;
    return std::string(1, word[0]) + rest;
  }
  if (kind == "cq-zone") return zone(word, 40);
  if (kind == "itu-zone") return zone(word, 90);
  if (kind == "grid") {
    // Maidenhead: field A-R twice, square 0-9 twice, and the subsquare a-x
    // twice where given; contests count the first four.
    if (word.size() != 4 && word.size() != 6) return std::nullopt;
    if (word[0] < 'A' || word[0] > 'R' || word[1] < 'A' || word[1] > 'R') return std::nullopt;
    if (!std::isdigit((unsigned char)word[2]) || !std::isdigit((unsigned char)word[3])) return std::nullopt;
    std::string out(word);
    if (word.size() == 6) {
      if (word[4] < 'A' || word[4] > 'X' || word[5] < 'A' || word[5] > 'X') return std::nullopt;
      out[4] = static_cast<char>(std::tolower((unsigned char)out[4]));
      out[5] = static_cast<char>(std::tolower((unsigned char)out[5]));
    }
    return out;
  }
  if (kind == "fd-class" || kind == "wfd-class") {
    // Transmitters (1 and up) and the category letter: A-F in the ARRL's
    // Field Day, H, I, O or M in Winter Field Day.
    std::string_view letters = kind == "fd-class" ? "ABCDEF" : "HIOM";
    if (word.size() < 2 || word.size() > 3) return std::nullopt;
    std::string_view count = word.substr(0, word.size() - 1);
    if (!allDigits(count) || count[0] == '0') return std::nullopt;
    if (letters.find(word.back()) == std::string_view::npos) return std::nullopt;
    return std::string(word);
  }
  if (kind == "precedence") {
    if (word.size() != 1 || std::string_view("QABUMS").find(word[0]) == std::string_view::npos) return std::nullopt;
    return std::string(word);
  }
  if (kind == "check") {
    if (word.size() != 2 || !allDigits(word)) return std::nullopt;
    return std::string(word);
  }
  if (kind == "section" || kind == "state" || kind == "province") return fromList(builtInList(kind), word);
  if (kind == "name") {
    if (word.size() > 12 || !allLetters(word)) return std::nullopt;
    return std::string(word);
  }
  if (kind == "society") {
    // A member society's abbreviation (DARC, ARRL, RSGB), or AC, R1, R2, R3
    // for the IARU's officials: letters, the officials a digit.
    if (word == "AC" || word == "R1" || word == "R2" || word == "R3") return std::string(word);
    if (word.size() < 2 || word.size() > 6 || !allLetters(word)) return std::nullopt;
    return std::string(word);
  }
  if (kind == "dx") {
    if (word != "DX") return std::nullopt;
    return std::string(word);
  }
  if (kind == "word") {
    if (word.size() > 12 || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c); }))
      return std::nullopt;
    return std::string(word);
  }
  if (kind == "yes-no") {
    if (word == "Y" || word == "YES") return std::string("Y");
    if (word == "N" || word == "NO") return std::string("N");
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace contest
