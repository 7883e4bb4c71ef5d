// The calls of a list, searched as the operator types: every call that
// holds the typed text anywhere, and every call one character away from
// it.  The calls lie sorted in one buffer, one a line, so that a search
// is one pass of memmem over half a megabyte rather than a walk through
// 85,000 strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qso::scp {

class CallIndex {
 public:
  CallIndex() = default;
  // `calls` as normalCall gives them; doubles are kept once.
  explicit CallIndex(std::vector<std::string> calls);
  CallIndex(CallIndex&&) = default;
  CallIndex& operator=(CallIndex&&) = default;

  std::size_t size() const { return calls_.size(); }
  bool has(std::string_view call) const;
  // The calls holding `part`, in sorted order, at most `most` of them.
  std::vector<std::string_view> containing(std::string_view part, std::size_t most) const;
  // The calls one character away from `call` (one changed, added or
  // dropped), in sorted order, at most `most`.
  std::vector<std::string_view> oneAway(std::string_view call, std::size_t most) const;

 private:
  std::string buffer_;                     // "\nCALL\nCALL\n"
  std::vector<std::string_view> calls_;    // sorted, into buffer_
  std::vector<std::vector<std::uint32_t>> byLength_;  // indices into calls_
};

// Whether `a` and `b` are exactly one change, insertion or deletion apart.
bool oneCharacterApart(std::string_view a, std::string_view b);

}  // namespace qso::scp
