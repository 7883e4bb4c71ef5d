#include "export/formats/contest_template.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

using K = FieldKind;

// The columns of the common templates.  "Report and exchange" is the
// Cabrillo QSO-data page's template for the ARRL and CQ contests:
//   QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ****** n
ContestTemplate reportAndWord(std::string title, const std::string& label, K kind) {
  return {std::move(title),
          13,
          31,
          56,
          {{"RST", K::report, 45, 3}, {label, kind, 49, 6}},
          {{"RST", K::report, 70, 3}, {label, kind, 74, 6}},
          81};
}

// Two exchange words and no report (Field Day's class and section), in
// the same columns.
ContestTemplate twoWords(std::string title, const std::string& first, K firstKind, const std::string& second,
                         K secondKind) {
  return {std::move(title),
          13,
          31,
          56,
          {{first, firstKind, 45, 3}, {second, secondKind, 49, 6}},
          {{first, firstKind, 70, 3}, {second, secondKind, 74, 6}},
          0};
}

// A serial and a location, no report, as the serial-number state QSO
// parties have them.
ContestTemplate serialAndLocation(std::string title, int transmitterColumn) {
  return {std::move(title),
          13,
          31,
          55,
          {{"NR", K::serial, 45, 4, true}, {"LOCATION", K::location, 50, 4}},
          {{"NR", K::serial, 69, 4, true}, {"LOCATION", K::location, 74, 4}},
          transmitterColumn};
}

// The VHF contests' grid template:
//   QSO: ***** ** yyyy-mm-dd nnnn ************* ****** ************* ******
ContestTemplate grid(std::string title) {
  return {std::move(title), 13, 31, 52, {{"GRID", K::grid, 45, 6}}, {{"GRID", K::grid, 66, 6}}, 0};
}

std::vector<TemplateRow> rows() {
  return {
      // call nr p ck sec call nr p ck sec, calls 10 wide:
      //   QSO: ***** ** yyyy-mm-dd nnnn ********** nnnn a nn aaa ********** nnnn a nn aaa
      {{"ARRL-SS-CW", "ARRL-SS-SSB"},
       {"ARRL SWEEPSTAKES",
        10,
        31,
        56,
        {{"NR", K::serial, 42, 4, true},
         {"PRECEDENCE", K::precedence, 47, 1},
         {"CK", K::check, 49, 2},
         {"SECTION", K::section, 52, 3}},
        {{"NR", K::serial, 67, 4, true},
         {"PRECEDENCE", K::precedence, 72, 1},
         {"CK", K::check, 74, 2},
         {"SECTION", K::section, 77, 3}},
        0}},
      {{"ARRL-FD"}, twoWords("ARRL FIELD DAY", "CLASS", K::entryClass, "SECTION", K::section)},
      {{"WFD"}, twoWords("WINTER FIELD DAY", "CATEGORY", K::entryClass, "SECTION", K::section)},
      {{"ARRL-DX-CW", "ARRL-DX-SSB"}, reportAndWord("ARRL DX", "STATE/PROVINCE OR POWER", K::exchange)},
      {{"ARRL-10"}, reportAndWord("ARRL 10 METER", "STATE/PROVINCE OR NR", K::exchange)},
      {{"ARRL-160"}, reportAndWord("ARRL 160 METER", "SECTION OR DX", K::location)},
      {{"IARU-HF"}, reportAndWord("IARU HF CHAMPIONSHIP", "ITU ZONE OR SOCIETY", K::exchange)},
      {{"CQ-WW-CW", "CQ-WW-SSB"}, reportAndWord("CQ WORLD WIDE DX", "ZONE", K::zone)},
      // Report, zone and state or province ("DX" outside W/VE):
      //   QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ****** ************* nnn ****** ****** n
      {{"CQ-WW-RTTY"},
       {"CQ WORLD WIDE RTTY",
        13,
        31,
        63,
        {{"RST", K::report, 45, 3}, {"ZONE", K::zone, 49, 6}, {"STATE/PROVINCE OR DX", K::location, 56, 6}},
        {{"RST", K::report, 77, 3}, {"ZONE", K::zone, 81, 6}, {"STATE/PROVINCE OR DX", K::location, 88, 6}},
        95}},
      {{"CQ-WPX-CW", "CQ-WPX-SSB", "CQ-WPX-RTTY"}, reportAndWord("CQ WPX", "NR", K::serial)},
      {{"CQ-160-CW", "CQ-160-SSB"}, reportAndWord("CQ 160 METER", "STATE/PROVINCE OR PREFIX", K::location)},
      // Name and location, calls 10 wide:
      //   QSO: ***** ** yyyy-mm-dd nnnn ********** ********** *** ********** ********** ***
      {{"NAQP-CW", "NAQP-SSB", "NAQP-RTTY"},
       {"NORTH AMERICAN QSO PARTY",
        10,
        31,
        57,
        {{"NAME", K::name, 42, 10}, {"STATE/PROVINCE", K::location, 53, 3}},
        {{"NAME", K::name, 68, 10}, {"STATE/PROVINCE", K::location, 79, 3}},
        0}},
      {{"ARRL-VHF-JAN", "ARRL-VHF-JUN", "ARRL-VHF-SEP", "ARRL-222", "ARRL-UHF-AUG", "CQ-VHF"}, grid("VHF GRID")},
      // State QSO parties whose exchange is a serial and a location, no
      // report.  The California QSO Party's own page of QSO lines
      // (robot.cqp.org/cqp/qso_syntax.html), serial 4 wide, county,
      // state or DX 4 wide, the transceiver number last:
      //   QSO: ***** ** yyyy-mm-dd nnnn ************* nnnn aaaa ************* nnnn aaaa    n
      {{"CA-QSO-PARTY", "CQP"}, serialAndLocation("CALIFORNIA QSO PARTY", 82)},
      // The Pennsylvania QSO Party's rules (paqso.org: a serial, then a
      // county or an ARRL or RAC section) in the same columns.
      {{"PA-QSO-PARTY"}, serialAndLocation("PENNSYLVANIA QSO PARTY", 0)},
      // The Michigan QSO Party's rules (miqp.org, the Mad River Radio
      // Club: a QSO number, then a county, a state or province, or DX).
      {{"MI-QSO-PARTY"}, serialAndLocation("MICHIGAN QSO PARTY", 0)},
      // The others by name, before the parties' common row.
      {{"*-QSO-PARTY", "*QP"}, reportAndWord("STATE QSO PARTY", "LOCATION", K::location)},
  };
}

const ContestTemplate kGeneric = reportAndWord("REPORT AND EXCHANGE", "EXCHANGE", K::exchange);

// The words of a name or title, split at blanks and "-".
std::set<std::string> wordsOf(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c != ' ' && c != '-') {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  return words;
}

// Letters to change, add or drop to make one name the other.
std::size_t lettersApart(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

const std::vector<TemplateRow>& templateRows() {
  static const std::vector<TemplateRow> table = rows();
  return table;
}

int transmitterColumnOf(const ContestTemplate& layout) {
  if (layout.transmitterColumn > 0) return layout.transmitterColumn;
  const TemplateField& last = layout.received.back();
  return last.column + last.width + 1;
}

const ContestTemplate& templateFor(std::string_view contestName) {
  std::string name = upperCase(trimmed(contestName));
  for (const TemplateRow& row : templateRows())
    for (const std::string& n : row.names)
      if (n == name) return row.layout;
  for (const TemplateRow& row : templateRows())
    for (const std::string& n : row.names)
      if (n.starts_with('*') && name.size() > n.size() - 1 && name.ends_with(n.substr(1))) return row.layout;
  return kGeneric;
}

bool hasTemplate(std::string_view contestName) { return &templateFor(contestName) != &kGeneric; }

std::vector<std::string> closestContestNames(std::string_view contestName, std::size_t most) {
  std::string name = upperCase(trimmed(contestName));
  std::set<std::string> typedWords = wordsOf(name);
  struct Candidate {
    std::size_t shared, apart, order;
    std::string name;
  };
  std::vector<Candidate> candidates;
  for (const TemplateRow& row : templateRows())
    for (const std::string& n : row.names) {
      if (n.starts_with('*')) continue;
      std::set<std::string> words = wordsOf(n + " " + row.layout.title);
      std::size_t shared = 0;
      for (const std::string& w : typedWords) shared += words.count(w);
      candidates.push_back({shared, lettersApart(name, n), candidates.size(), n});
    }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(b.shared, a.apart, a.order) < std::tie(a.shared, b.apart, b.order);
  });
  std::vector<std::string> closest;
  for (const Candidate& c : candidates) {
    // Names that share a word with it, else only the nearest in spelling.
    if (closest.size() == most || (c.shared == 0 && candidates.front().shared > 0)) break;
    closest.push_back(c.name);
  }
  return closest;
}

}  // namespace qso
