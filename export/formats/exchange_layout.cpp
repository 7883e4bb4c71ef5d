#include "export/formats/exchange_layout.h"

#include <cctype>
#include <optional>
#include <tuple>

namespace qso {
namespace {

// Where a word may be split: between a letter and a digit.
std::vector<std::string> pieces(const std::string& word) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < word.size(); ++i) {
    bool split = i > 0 && std::isalnum(static_cast<unsigned char>(word[i - 1])) &&
                 std::isalnum(static_cast<unsigned char>(word[i])) &&
                 (std::isdigit(static_cast<unsigned char>(word[i - 1])) != 0) !=
                     (std::isdigit(static_cast<unsigned char>(word[i])) != 0);
    if (parts.empty() || split) parts.emplace_back();
    parts.back() += word[i];
  }
  return parts;
}

struct Search {
  const std::vector<std::vector<std::string>>& words;  // each word's pieces
  const std::vector<FieldKind>& kinds;
  LaidExchange current, best;
  std::optional<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, std::vector<bool>>> bestScore;

  auto score(const LaidExchange& laid) const {
    std::size_t blank = 0, weak = 0;
    std::vector<bool> filled;
    for (std::size_t f = 0; f < kinds.size(); ++f) {
      filled.push_back(!laid.values[f].empty());
      if (laid.values[f].empty()) ++blank;
      else if (takesAnyWord(kinds[f])) ++weak;
    }
    return std::make_tuple(laid.leftOver.size(), laid.notOfItsKind.size(), blank, weak, filled);
  }

  void consider() {
    auto s = score(current);
    if (!bestScore || s < *bestScore) {
      bestScore = s;
      best = current;
    }
  }

  // Word `w`, from its piece `p` on, onto fields `f` and later.
  void place(std::size_t w, std::size_t p, std::size_t f) {
    if (w == words.size()) return consider();
    const std::vector<std::string>& parts = words[w];
    if (p == parts.size()) return place(w + 1, 0, f);
    if (p == 0) {
      // The whole word left out, or put whole where it does not fit.
      std::string whole;
      for (const std::string& part : parts) whole += part;
      current.leftOver.push_back(whole);
      place(w + 1, 0, f);
      current.leftOver.pop_back();
      for (std::size_t g = f; g < kinds.size(); ++g) {
        if (fitsKind(kinds[g], whole)) continue;  // found by the split below
        current.values[g] = whole;
        current.notOfItsKind.push_back(g);
        place(w + 1, 0, g + 1);
        current.notOfItsKind.pop_back();
        current.values[g].clear();
      }
    }
    // The next pieces, joined, onto a field of their kind.
    for (std::size_t g = f; g < kinds.size(); ++g) {
      std::string value;
      for (std::size_t q = p; q < parts.size(); ++q) {
        value += parts[q];
        if (!fitsKind(kinds[g], value)) continue;
        current.values[g] = value;
        place(w, q + 1, g + 1);
        current.values[g].clear();
      }
    }
  }
};

}  // namespace

LaidExchange layExchange(const std::vector<std::string>& words, const std::vector<FieldKind>& kinds) {
  std::vector<std::vector<std::string>> split;
  for (const std::string& word : words)
    if (!word.empty()) split.push_back(pieces(word));
  Search search{split, kinds, {}, {}, std::nullopt};
  search.current.values.assign(kinds.size(), "");
  search.place(0, 0, 0);
  return search.best;
}

}  // namespace qso
