#include "entry/call_sign.h"

#include "core/entry_line.h"
#include "entry/dupe_table.h"

namespace qso {

namespace {

constexpr std::size_t kLongestCall = 10;  // the record's call field
constexpr int kPositions = 6;              // prefix, digit, suffix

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

void checkCall(ContestState& s) {
  s.entryStatus = kStatusNewHead;
  s.charCode[5] = s.charCode[6] = 0;
  std::size_t start = 1;
  std::string& call = s.checkedCall;

  if (call.size() > kLongestCall) {
    s.entryStatus = kStatusInvalid;
    return;
  }
  if (!call.empty() && call.back() == '?') {
    call.pop_back();
    s.entryStatus = kStatusQuery;
    s.callToLog = call;
  }
  if (call.size() < 4) {
    s.entryStatus = kStatusInvalid;
    return;
  }
  // A one-character prefix is shifted right so the digit is always third.
  if (static_cast<unsigned char>(call[2]) >= 'A') {
    if (static_cast<unsigned char>(call[1]) >= 'A') {
      s.entryStatus = kStatusInvalid;
      return;
    }
    call.insert(call.begin(), ' ');
    start = 2;
    s.charCode[1] = 0;
  }

  // Everything from the first "/" on (portable, maritime) does not count.
  std::size_t end = start;
  while (end <= call.size() && call[end - 1] != '/') {
    if (end > kPositions) {  // a seventh counted position
      s.entryStatus = kStatusInvalid;
      return;
    }
    int code = charCodeOf(static_cast<unsigned char>(call[end - 1]));
    if (code < 0) {
      s.entryStatus = kStatusInvalid;
      return;
    }
    s.charCode[end] = code;
    ++end;
  }
  if (end - start < 4) {  // prefix, digit and at least one suffix letter
    s.entryStatus = kStatusInvalid;
    return;
  }
  for (int position = 4; position <= kPositions; ++position) {
    if (s.charCode[position] > 26) {  // a digit in the suffix
      s.entryStatus = kStatusInvalid;
      return;
    }
  }

  s.packedCall.word1 =
      static_cast<int16>(s.charCode[1] * 1369 + s.charCode[2] * 37 + s.charCode[3] - 32000);
  s.packedCall.word2 =
      static_cast<int16>(s.charCode[4] * 1369 + s.charCode[5] * 37 + s.charCode[6] - 32000);
  if (s.entryStatus == kStatusQuery) return;  // the caller looks it up sheet by sheet

  s.currentSlot = static_cast<int16>(headSlot(s, s.sheet()));
  findCall(s);
}

}  // namespace qso
