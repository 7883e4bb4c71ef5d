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

  std::size_t size() const { return places_.size(); }
  bool has(std::string_view call) const;
  // The calls holding `part`, in sorted order, at most `most` of them;
  // views into the index, good while it stays as it is.
  std::vector<std::string_view> containing(std::string_view part, std::size_t most) const;
  // The calls one character away from `call` (one changed, added or
  // dropped), in sorted order, at most `most`.
  std::vector<std::string_view> oneAway(std::string_view call, std::size_t most) const;

 private:
  // Where call i lies in the buffer.  Offsets, not views: a short buffer
  // lives inside the string object, and would move with the index.
  struct Place {
    std::uint32_t start = 0, length = 0;
  };
  std::string_view call(std::size_t i) const { return {buffer_.data() + places_[i].start, places_[i].length}; }

  std::string buffer_;                                // "\nCALL\nCALL\n"
  std::vector<Place> places_;                         // sorted
  std::vector<std::vector<std::uint32_t>> byLength_;  // indices into places_
};

// Whether `a` and `b` are exactly one change, insertion or deletion apart.
bool oneCharacterApart(std::string_view a, std::string_view b);

}  // namespace qso::scp
