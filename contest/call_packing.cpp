#include "contest/call_packing.h"

namespace qso {

namespace {

constexpr int kPositions = 6;  // prefix, digit, suffix

// The base-37 code of one character of the part of a call that counts, or
// -1 when the character may not occur there.
int charCodeOf(unsigned char c) {
  int code = c - 64;
  if (code > 26 || c < '0') return -1;
  if (code < 1) {
    code += 43;  // digits become 27..36
    if (code > 36) return -1;
  }
  return code;
}

}  // namespace

std::size_t alignPrefix(std::string& call, std::array<int, 7>& charCode) {
  if (call.size() < 4) return 0;
  if (static_cast<unsigned char>(call[2]) < 'A') return 1;
  if (static_cast<unsigned char>(call[1]) >= 'A') return 0;
  call.insert(call.begin(), ' ');
  charCode[1] = 0;
  return 2;
}

bool codePositions(const std::string& call, std::size_t start, std::array<int, 7>& charCode) {
  std::size_t end = start;
  while (end <= call.size() && call[end - 1] != '/') {
    if (end > kPositions) return false;  // a seventh counted position
    int code = charCodeOf(static_cast<unsigned char>(call[end - 1]));
    if (code < 0) return false;
    charCode[end] = code;
    ++end;
  }
  if (end - start < 4) return false;  // prefix, digit and at least one suffix letter
  for (int position = 4; position <= kPositions; ++position)
    if (charCode[position] > 26) return false;  // a digit in the suffix
  return true;
}

PackedCall packedOf(const std::array<int, 7>& charCode) {
  return {static_cast<int16>(charCode[1] * 1369 + charCode[2] * 37 + charCode[3] - 32000),
          static_cast<int16>(charCode[4] * 1369 + charCode[5] * 37 + charCode[6] - 32000)};
}

std::optional<PackedCall> packCall(std::string call) {
  if (call.size() > kLongestCall) return std::nullopt;
  std::array<int, 7> charCode{};
  std::size_t start = alignPrefix(call, charCode);
  if (start == 0 || !codePositions(call, start, charCode)) return std::nullopt;
  return packedOf(charCode);
}

}  // namespace qso
