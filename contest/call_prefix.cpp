#include "contest/call_prefix.h"

#include "contest/call_parts.h"

namespace contest {
namespace {

// A prefix without a digit takes a zero after its first two characters.
std::string withZero(std::string_view letters) { return std::string(letters.substr(0, 2)) + "0"; }

std::string ownPrefix(std::string_view call) {
  std::string prefix = upToLastDigit(call);
  return prefix.empty() ? withZero(call) : prefix;
}

}  // namespace

std::string wpxPrefix(std::string_view call) {
  CallParts parts = splitCall(call);
  if (!parts.valid) return "";
  if (!parts.designator.empty()) return ownPrefix(parts.designator);
  std::string prefix = ownPrefix(parts.home);
  if (parts.area.empty()) return prefix;
  // The area's digits take the place of the call's last run of digits.
  std::size_t digits = prefix.size();
  while (digits > 0 && prefix[digits - 1] >= '0' && prefix[digits - 1] <= '9') --digits;
  return prefix.substr(0, digits) + parts.area;
}

}  // namespace contest
