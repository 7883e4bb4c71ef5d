#include "export/formats/exchange_layout.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

using K = FieldKind;

std::string shown(const LaidExchange& laid) {
  std::string text;
  for (const std::string& value : laid.values) text += "[" + value + "]";
  for (std::size_t f : laid.notOfItsKind) text += " not-" + std::to_string(f);
  for (const std::string& word : laid.leftOver) text += " left:" + word;
  return text;
}

TEST(ExchangeLayout, TypedWordsLandOnTheTemplatesFieldsInOrderSplitByKind) {
  const std::vector<K> ss = {K::serial, K::precedence, K::check, K::section};
  const std::vector<K> cqww = {K::report, K::zone};
  const std::vector<K> rtty = {K::report, K::zone, K::location};
  const std::vector<K> fd = {K::entryClass, K::section};
  const std::vector<K> grid = {K::grid};
  const std::vector<K> wpx = {K::report, K::serial};
  struct Case {
    std::vector<std::string> words;
    const std::vector<K>& kinds;
    const char* laid;
  };
  const Case cases[] = {
      {{"123B74", "CT"}, ss, "[123][B][74][CT]"},
      {{"", "123B74CT"}, ss, "[123][B][74][CT]"},  // the whole exchange as one word
      {{"12B", "ENY"}, ss, "[12][B][][ENY]"},      // no check: blank
      {{"123", "SC"}, ss, "[123][][][SC]"},        // "SC" is one word, no precedence S
      {{"599", "CT"}, ss, "[599][][][CT]"},        // a report typed by habit is no precedence or check
      {{"B74", "CT"}, ss, "[][B][74][CT]"},
      {{"599", "05"}, cqww, "[599][05]"},
      {{"", "14"}, cqww, "[][14]"},              // a lone word is the multiplier: the zone
      {{"599", "CT"}, cqww, "[599][CT] not-1"},  // kept, and named as no zone
      {{"599", "05"}, rtty, "[599][05][]"},      // the zone before the any-word state
      {{"599", "05DX"}, rtty, "[599][05][DX]"},
      {{"2A", "CT"}, fd, "[2A][CT]"},
      {{"", "2A"}, fd, "[2A][]"},
      {{"", "FN31"}, grid, "[FN31]"},
      {{"59", "FN31"}, grid, "[FN31] left:59"},  // no report field: the report is left over
      {{"599", "123"}, wpx, "[599][123]"},       // a serial is no report
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(layExchange(c.words, c.kinds)), c.laid) << c.words[0] << " " << c.words[1];
}

TEST(ExchangeLayout, EachKindKnowsItsValues) {
  struct Case {
    K kind;
    std::vector<const char*> fit, notFit;
  };
  const Case cases[] = {
      {K::report, {"59", "599", "339"}, {"5", "5999", "05", "590", "5NN", "B"}},
      {K::serial, {"1", "0001", "123456"}, {"", "1234567", "12A"}},
      {K::precedence, {"A", "B", "M", "Q", "S", "U"}, {"C", "AB", "1"}},
      {K::check, {"86", "00"}, {"8", "860"}},
      {K::section, {"CT", "ENY"}, {"C", "WXYZ", "C1"}},
      {K::zone, {"5", "40"}, {"", "123", "E"}},
      {K::grid, {"FN31", "FN31PR", "RR99XX"}, {"FN3", "SN31", "FN31P", "FN31YZ", "31FN"}},
      {K::entryClass, {"2A", "12AB", "1H"}, {"A", "2", "123A", "2ABC"}},
      {K::location, {"KINGS", "VE3/ON"}, {"", "TWO WORDS"}},
  };
  for (const Case& c : cases) {
    for (const char* v : c.fit) EXPECT_TRUE(fitsKind(c.kind, v)) << v;
    for (const char* v : c.notFit) EXPECT_FALSE(fitsKind(c.kind, v)) << v;
  }
}

}  // namespace
}  // namespace qso
