#include "contest/call_parts.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace contest {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool allDigits(std::string_view part) { return !part.empty() && std::all_of(part.begin(), part.end(), isDigit); }

// Suffixes of a call that name no place.
constexpr std::array<std::string_view, 13> kPlaceless = {"P",  "M",  "A",  "E", "J",  "QRP", "QRPP",
                                                         "AG", "AE", "KT", "B", "LH", "R"};

bool isPlaceless(std::string_view part) {
  return std::find(kPlaceless.begin(), kPlaceless.end(), part) != kPlaceless.end();
}

// A designator looks like a prefix: it ends in a digit or has none after
// its first character ("VE3", "KH6", "PA", "4X"); a call has letters after
// its digit ("W1ABC").
bool prefixShaped(std::string_view part) {
  return isDigit(part.back()) || std::none_of(part.begin() + 1, part.end(), isDigit);
}

}  // namespace

std::string upToLastDigit(std::string_view call) {
  std::size_t last = call.find_last_of("0123456789");
  // A leading digit is part of the letters ("4X", "9A"), not the area's.
  if (last == std::string_view::npos || (last == 0 && call.size() > 1)) return "";
  return std::string(call.substr(0, last + 1));
}

CallParts splitCall(std::string_view call) {
  CallParts parts;
  for (char c : call) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!isLetter(c) && !isDigit(c) && c != '/') {
      parts.typed.clear();
      return parts;
    }
    parts.typed += c;
  }
  std::vector<std::string_view> pieces;
  std::string_view rest = parts.typed;
  while (true) {
    std::size_t stroke = rest.find('/');
    std::string_view piece = rest.substr(0, stroke);
    if (piece.empty()) return parts;  // "/W1AB", "W1AB/", "W1AB//P"
    pieces.push_back(piece);
    if (stroke == std::string_view::npos) break;
    rest.remove_prefix(stroke + 1);
  }
  // The first piece is a call or a designator, never a placeless suffix:
  // "AM" and "M" are prefixes of Spain and the United Kingdom.
  std::vector<std::string_view> kept{pieces.front()};
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i] == "MM" || pieces[i] == "AM") {
      parts.noCountry = parts.dropped = true;
    } else if (isPlaceless(pieces[i])) {
      parts.dropped = true;
    } else {
      kept.push_back(pieces[i]);
    }
  }
  // An area digit goes with the call it follows; of two other pieces, the
  // prefix-shaped one is where the station is.
  std::vector<std::string_view> named;
  for (std::string_view piece : kept) {
    if (allDigits(piece) && !named.empty()) {
      parts.area = std::string(piece);
    } else {
      named.push_back(piece);
    }
  }
  if (named.empty() || named.size() > 2) return parts;
  if (named.size() == 2) {
    // Else the one with fewer letters after its digit (VP2V beside W1AB),
    // else the shorter, else the first.
    auto rank = [](std::string_view part) {
      std::size_t digit = part.find_last_of("0123456789");
      std::size_t after = digit == std::string_view::npos ? 0 : part.size() - digit - 1;
      return std::tuple(!prefixShaped(part), after, part.size());
    };
    std::size_t at = rank(named[1]) < rank(named[0]) ? 1 : 0;
    parts.designator = std::string(named[at]);
    parts.home = std::string(named[1 - at]);
  } else {
    parts.home = std::string(named[0]);
  }
  if (std::none_of(parts.home.begin(), parts.home.end(), isLetter)) return parts;
  parts.valid = true;
  return parts;
}

}  // namespace contest
