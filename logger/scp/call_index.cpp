#include "scp/call_index.h"

#include <algorithm>
#include <cstring>

namespace qso::scp {

CallIndex::CallIndex(std::vector<std::string> calls) {
  std::sort(calls.begin(), calls.end());
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  std::size_t bytes = 1;
  for (const std::string& call : calls) bytes += call.size() + 1;
  buffer_.reserve(bytes);
  buffer_ += '\n';
  places_.reserve(calls.size());
  for (const std::string& call : calls) {
    if (call.empty()) continue;
    std::size_t i = places_.size();
    places_.push_back({static_cast<std::uint32_t>(buffer_.size()), static_cast<std::uint32_t>(call.size())});
    buffer_ += call;
    buffer_ += '\n';
    if (byLength_.size() <= call.size()) byLength_.resize(call.size() + 1);
    byLength_[call.size()].push_back(static_cast<std::uint32_t>(i));
  }
}

bool CallIndex::has(std::string_view wanted) const {
  std::size_t low = 0, high = places_.size();
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (call(middle) < wanted) low = middle + 1;
    else high = middle;
  }
  return low < places_.size() && call(low) == wanted;
}

std::vector<std::string_view> CallIndex::containing(std::string_view part, std::size_t most) const {
  std::vector<std::string_view> found;
  if (part.empty() || part.find('\n') != std::string_view::npos || buffer_.empty()) return found;
  const char* at = buffer_.data();
  const char* end = buffer_.data() + buffer_.size();
  while (found.size() < most) {
    const void* hit = ::memmem(at, static_cast<std::size_t>(end - at), part.data(), part.size());
    if (!hit) break;
    const char* h = static_cast<const char*>(hit);
    const char* first = h;
    while (first[-1] != '\n') --first;  // the buffer begins with a line end
    const char* last = static_cast<const char*>(std::memchr(h, '\n', static_cast<std::size_t>(end - h)));
    found.emplace_back(first, static_cast<std::size_t>(last - first));
    at = last;  // on past this call, so it is found once
  }
  return found;
}

bool oneCharacterApart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() == b.size()) return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
  return a.substr(i) == b.substr(i + 1);
}

std::vector<std::string_view> CallIndex::oneAway(std::string_view typed, std::size_t most) const {
  std::vector<std::string_view> found;
  if (typed.empty()) return found;
  for (std::size_t length = typed.size() - 1; length <= typed.size() + 1; ++length) {
    if (length == 0 || length >= byLength_.size()) continue;
    for (std::uint32_t i : byLength_[length])
      if (oneCharacterApart(typed, this->call(i))) found.push_back(this->call(i));
  }
  std::sort(found.begin(), found.end());
  if (found.size() > most) found.resize(most);
  return found;
}

}  // namespace qso::scp
