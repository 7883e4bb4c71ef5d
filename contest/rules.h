// A contest's rules as its rules file states them: the bands and modes,
// what the station is asked at set-up, the exchange's fields in the
// sponsor's order, which QSOs are dupes, the points, the multipliers and
// the score's formula.  The form of the file is in rules/README.md and in
// qsokeeper-rules(5).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "contest/country_file.h"
#include "contest/field_kind.h"

namespace contest {

// What a contest counts once: a call once per contest, per band, per mode
// or per band and mode.
enum class Scope { contest, band, mode, bandMode };

// A value in a condition, a multiplier or the score: a literal, one of the
// station's own (my.X), one of the worked station's (their.X), the QSO's
// band or mode, or in a class rule the station being classed (X).
struct Value {
  enum class Source { literal, mine, theirs, self, band, mode };
  Source source = Source::literal;
  std::string name;  // the attribute, field, class or answer; the literal's text
  int cut = 0;       // ":4" keeps the first four characters (grid squares)
};

struct Test {
  enum class Op { equal, notEqual, in, notIn, is, isNot };
  Value left;
  Op op = Op::equal;
  Value right;                     // equal, notEqual
  std::vector<std::string> words;  // in, notIn: the set; is, isNot: the kinds
};

// Tests joined by "and", those groups joined by "or"; empty holds always.
struct Condition {
  std::vector<std::vector<Test>> anyOf;
  bool always() const { return anyOf.empty(); }
};

struct Ask {  // a question of the set-up, its answer kept as my.KEY
  std::string key;
  std::string kind;
  std::string prompt;
  Condition when;  // asked only when it holds (on earlier answers)
};

struct ClassRule {  // KEY is VALUE for a station that meets the condition
  std::string key;
  std::string value;
  Condition when;
};

struct FieldRule {
  std::string name;
  std::vector<std::string> kinds;  // any of them
  bool optional = false;
  std::string defaultValue;  // kept when an optional field is not given
  Condition when;            // on the station's own values: which side sends it
};

struct PointsRule {
  int points = 0;
  Condition when;
};

struct MultRule {
  std::string name;  // rules of one name count into one multiplier
  Value value;
  Scope per = Scope::band;
  Condition when;
};

// The score: a sum of products of "points", "mults", numbers and my.KEY.
struct ScoreFactor {
  enum class Kind { points, mults, number, answer };
  Kind kind = Kind::number;
  long long number = 0;
  std::string key;
};
using ScoreTerm = std::vector<ScoreFactor>;

struct Rules {
  std::string file;  // where they were read from, for messages
  std::string name;  // the Cabrillo contest name: "CQ-WW-CW"
  std::string title;
  std::vector<std::string> sources;
  std::vector<std::string> bands;
  std::vector<std::string> modes;
  Scope dupe = Scope::band;
  Scope sheets = Scope::band;  // band or bandMode
  // Which countries count ("countries cq" or "countries dxcc"); a file that
  // does not say takes the list its name implied before the statement was
  // there (CQ's for a CQ- contest), so a contest kept with older rules
  // scores the same on resume.
  CountryList countries = CountryList::dxcc;
  bool countriesSaid = false;
  ListKinds lists;
  std::vector<Ask> asks;
  std::vector<ClassRule> classes;
  std::vector<FieldRule> fields;
  std::vector<Condition> valid;  // all must hold for a QSO to count
  std::vector<PointsRule> points;
  std::vector<MultRule> mults;
  std::vector<ScoreTerm> score;
  std::string scoreText;  // as written, for the claimed-score line
  // The file's text and the texts of the lists it names, by the names it
  // gives them, so that a contest keeps the rules it was set up with.
  std::string text;
  std::map<std::string, std::string> listTexts;
};

struct RulesError {
  std::string file;
  int line = 0;  // 0: the file as a whole
  std::string message;
  std::string text() const;  // "FILE:LINE: MESSAGE"
};

// Reads a list file a rules file names ("list county oh-counties.list"):
// its text, or nothing when it cannot be read.
using ListReader = std::function<std::optional<std::string>(std::string_view fileName)>;

// The rules of TEXT, read from FILE (named in every message), or the first
// line it cannot take.
std::variant<Rules, RulesError> parseRules(std::string_view text, std::string_view file, const ListReader& readList);

// The entries of a list file: the first word of each line in capitals,
// blank lines and "#" comments skipped; or the line that is not one.
std::variant<std::set<std::string>, RulesError> parseList(std::string_view text, std::string_view file);

std::string_view scopeName(Scope scope);

// The list of countries the rules count, for both programs' country lookups.
CountryList countryListOf(const Rules& rules);

// Whether the rules look a call up in the country file: a country, a
// continent or a zone of the call (ours or the worked station's, in a
// condition, a class, a question, the points or a multiplier) that no
// exchange field always sent stands in for.  The call itself and its WPX
// prefix need no file.
bool needsCountryFile(const Rules& rules);

}  // namespace contest
