#include "contest/rules.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace contest {
namespace {

const std::set<std::string, std::less<>> kAttributes = {"call",     "dxcc",     "entity", "continent",
                                                        "cq-zone", "itu-zone", "prefix"};

struct Failure {
  std::string message;
};

// The words of a line; a word in double quotes may hold blanks.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) throw Failure{"a quotation mark is not closed"};
      out.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && !std::isspace((unsigned char)line[i])) ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

std::string restOf(std::string_view line, std::string_view keyword) {
  std::size_t at = line.find(keyword) + keyword.size();
  std::string_view rest = line.substr(at);
  while (!rest.empty() && std::isspace((unsigned char)rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && std::isspace((unsigned char)rest.back())) rest.remove_suffix(1);
  return std::string(rest);
}

std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(by, start);
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper((unsigned char)c));
  return out;
}

Scope scopeOf(std::string_view word) {
  if (word == "contest") return Scope::contest;
  if (word == "band") return Scope::band;
  if (word == "mode") return Scope::mode;
  if (word == "band-mode") return Scope::bandMode;
  throw Failure{"\"" + std::string(word) + "\" is no scope (contest, band, mode or band-mode)"};
}

class Parser {
 public:
  Parser(Rules& rules, const ListReader& readList) : rules_(rules), readList_(readList) {}

  void line(std::string_view text) {
    std::vector<std::string> w = words(text);
    if (w.empty()) return;
    const std::string& key = w[0];
    if (key == "contest") {
      need(w, 2, 2, "contest NAME");
      if (!rules_.name.empty()) throw Failure{"the contest is named twice"};
      rules_.name = upper(w[1]);
    } else if (key == "title") {
      rules_.title = restOf(text, "title");
    } else if (key == "source") {
      rules_.sources.push_back(restOf(text, "source"));
    } else if (key == "bands" || key == "modes") {
      need(w, 2, 64, key + " NAME...");
      auto& to = key == "bands" ? rules_.bands : rules_.modes;
      for (std::size_t i = 1; i < w.size(); ++i) {
        std::string v = upper(w[i]);
        if (std::find(to.begin(), to.end(), v) != to.end()) throw Failure{"\"" + v + "\" is listed twice"};
        to.push_back(v);
      }
    } else if (key == "dupe") {
      need(w, 2, 2, "dupe contest|band|mode|band-mode");
      rules_.dupe = scopeOf(w[1]);
    } else if (key == "countries") {
      need(w, 2, 2, "countries cq|dxcc");
      if (rules_.countriesSaid) throw Failure{"the country list is said twice"};
      if (w[1] == "cq") rules_.countries = CountryList::cq;
      else if (w[1] == "dxcc") rules_.countries = CountryList::dxcc;
      else throw Failure{"\"" + w[1] + "\" is no country list (cq: DXCC and WAE entities, as CQ counts them; dxcc: the DXCC list)"};
      rules_.countriesSaid = true;
    } else if (key == "sheets") {
      need(w, 2, 2, "sheets band|band-mode");
      rules_.sheets = scopeOf(w[1]);
      if (rules_.sheets != Scope::band && rules_.sheets != Scope::bandMode)
        throw Failure{"sheets are by band or by band-mode"};
    } else if (key == "list") {
      need(w, 3, 3, "list KIND FILE");
      if (isKnownKind(w[1], rules_.lists)) throw Failure{"the kind \"" + w[1] + "\" is already known"};
      std::optional<std::string> text = readList_ ? readList_(w[2]) : std::nullopt;
      if (!text) throw Failure{"the list file \"" + w[2] + "\" cannot be read"};
      auto list = parseList(*text, w[2]);
      if (auto* error = std::get_if<RulesError>(&list)) throw Failure{"in the list: " + error->text()};
      rules_.lists[w[1]] = std::get<std::set<std::string>>(std::move(list));
      rules_.listTexts[w[2]] = *text;
    } else if (key == "ask") {
      // ask KEY KIND "PROMPT" [when CONDITION]
      if (w.size() < 4) throw Failure{"expected: ask KEY KIND \"PROMPT\" [when CONDITION]"};
      Ask ask{w[1], w[2], w[3], {}};
      checkKind(ask.kind);
      checkNewName(ask.key);
      ask.when = conditionFrom(w, 4, false);
      rules_.asks.push_back(std::move(ask));
      mine_.insert(w[1]);
    } else if (key == "class") {
      // class KEY VALUE [when CONDITION]
      need(w, 3, 999, "class KEY VALUE [when CONDITION]");
      if (!mine_.count(w[1]) && kAttributes.count(w[1])) throw Failure{"\"" + w[1] + "\" is a call's own attribute"};
      if (std::any_of(rules_.asks.begin(), rules_.asks.end(), [&](const Ask& a) { return a.key == w[1]; }))
        throw Failure{"\"" + w[1] + "\" is already asked"};
      ClassRule rule{w[1], upper(w[2]), conditionFrom(w, 3, true)};
      rules_.classes.push_back(std::move(rule));
      mine_.insert(w[1]);
      theirs_.insert(w[1]);
    } else if (key == "field") {
      // field NAME KIND[|KIND...] [optional] [default VALUE] [when CONDITION]
      need(w, 3, 999, "field NAME KIND [optional] [default VALUE] [when CONDITION]");
      FieldRule field;
      field.name = w[1];
      field.kinds = split(w[2], '|');
      for (const auto& kind : field.kinds) checkKind(kind);
      std::size_t i = 3;
      for (; i < w.size() && w[i] != "when"; ++i) {
        if (w[i] == "optional") {
          field.optional = true;
        } else if (w[i] == "default" && i + 1 < w.size()) {
          field.optional = true;
          field.defaultValue = upper(w[++i]);
        } else {
          throw Failure{"\"" + w[i] + "\" is not understood here (optional, default VALUE or when)"};
        }
      }
      field.when = conditionFrom(w, i, false);
      checkMineOnly(field.when, "a field's condition");
      rules_.fields.push_back(std::move(field));
      theirs_.insert(w[1]);
    } else if (key == "valid") {
      if (w.size() < 3 || w[1] != "when") throw Failure{"expected: valid when CONDITION"};
      rules_.valid.push_back(conditionFrom(w, 1, false));
    } else if (key == "points") {
      need(w, 2, 999, "points N [when CONDITION]");
      PointsRule rule{number(w[1]), conditionFrom(w, 2, false)};
      rules_.points.push_back(std::move(rule));
    } else if (key == "mult") {
      // mult NAME VALUE per SCOPE [when CONDITION]
      if (w.size() < 5 || w[3] != "per") throw Failure{"expected: mult NAME VALUE per SCOPE [when CONDITION]"};
      MultRule rule{upper(w[1]), valueOf(w[2], false), scopeOf(w[4]), conditionFrom(w, 5, false)};
      if (rule.value.source == Value::Source::literal) throw Failure{"a multiplier counts a value, not \"" + w[2] + "\""};
      rules_.mults.push_back(std::move(rule));
    } else if (key == "score") {
      need(w, 2, 999, "score EXPRESSION");
      score(w);
      rules_.scoreText = restOf(text, "score");
    } else {
      throw Failure{"\"" + key + "\" is no keyword of a rules file"};
    }
  }

  void finish() {
    if (rules_.name.empty()) throw Failure{"the file names no contest (contest NAME)"};
    if (rules_.bands.empty()) throw Failure{"the file lists no bands (bands NAME...)"};
    if (rules_.modes.empty()) throw Failure{"the file lists no modes (modes NAME...)"};
    if (rules_.points.empty()) throw Failure{"the file gives no points (points N)"};
    if (!rules_.countriesSaid)
      rules_.countries = rules_.name.rfind("CQ-", 0) == 0 ? CountryList::cq : CountryList::dxcc;
    if (rules_.score.empty()) {
      rules_.score = {{{ScoreFactor::Kind::points, 0, {}}, {ScoreFactor::Kind::mults, 0, {}}}};
      rules_.scoreText = "points x mults";
    }
  }

 private:
  static void need(const std::vector<std::string>& w, std::size_t least, std::size_t most, const std::string& form) {
    if (w.size() < least || w.size() > most) throw Failure{"expected: " + form};
  }

  static int number(const std::string& word) {
    if (word.empty() || word.size() > 6 || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }))
      throw Failure{"\"" + word + "\" is not a number"};
    return std::stoi(word);
  }

  void checkKind(const std::string& kind) {
    if (!isKnownKind(kind, rules_.lists)) throw Failure{"\"" + kind + "\" is no kind of field"};
  }

  void checkNewName(const std::string& key) {
    if (mine_.count(key) || kAttributes.count(key)) throw Failure{"\"" + key + "\" is already a name"};
  }

  static void checkMineOnly(const Condition& condition, const std::string& what) {
    for (const auto& all : condition.anyOf)
      for (const auto& test : all)
        for (const Value* v : {&test.left, &test.right})
          if (v->source != Value::Source::mine && v->source != Value::Source::literal)
            throw Failure{what + " may only test the station's own values (my.X)"};
  }

  Value valueOf(const std::string& word, bool classing) {
    Value v;
    std::string text = word;
    if (auto colon = text.rfind(':'); colon != std::string::npos && colon + 1 < text.size() &&
                                      std::isdigit((unsigned char)text[colon + 1])) {
      v.cut = number(text.substr(colon + 1));
      text.resize(colon);
    }
    if (text.rfind("my.", 0) == 0) {
      // A class is worked out for our station too, before our values are.
      if (classing) throw Failure{"a class rule tests the station being classed (no my.)"};
      v.source = Value::Source::mine;
      v.name = text.substr(3);
      if (!kAttributes.count(v.name) && !mine_.count(v.name)) throw Failure{"\"" + text + "\" names nothing the station has"};
    } else if (text.rfind("their.", 0) == 0) {
      if (classing) throw Failure{"a class rule tests the station being classed (no their.)"};
      v.source = Value::Source::theirs;
      v.name = text.substr(6);
      if (!kAttributes.count(v.name) && !theirs_.count(v.name)) throw Failure{"\"" + text + "\" names no field, class or attribute"};
    } else if (text == "band") {
      v.source = Value::Source::band;
    } else if (text == "mode") {
      v.source = Value::Source::mode;
    } else if (classing && kAttributes.count(text)) {
      v.source = Value::Source::self;
      v.name = text;
    } else {
      v.source = Value::Source::literal;
      v.name = upper(text);
    }
    return v;
  }

  // "when A = B and C in X,Y or D is state|province" from w[at] on.
  Condition conditionFrom(const std::vector<std::string>& w, std::size_t at, bool classing) {
    Condition condition;
    if (at >= w.size()) return condition;
    if (w[at] != "when") throw Failure{"\"" + w[at] + "\" is not understood here (when CONDITION)"};
    std::size_t i = at + 1;
    if (i >= w.size()) throw Failure{"\"when\" without a condition"};
    condition.anyOf.emplace_back();
    while (true) {
      if (i + 3 > w.size()) throw Failure{"a test is VALUE OPERATOR VALUE"};
      Test test;
      test.left = valueOf(w[i], classing);
      const std::string& op = w[i + 1];
      const std::string& right = w[i + 2];
      if (op == "=" || op == "!=") {
        test.op = op == "=" ? Test::Op::equal : Test::Op::notEqual;
        test.right = valueOf(right, classing);
      } else if (op == "in" || op == "not-in") {
        test.op = op == "in" ? Test::Op::in : Test::Op::notIn;
        for (auto& word : split(right, ',')) test.words.push_back(upper(word));
      } else if (op == "is" || op == "is-not") {
        test.op = op == "is" ? Test::Op::is : Test::Op::isNot;
        test.words = split(right, '|');
        for (const auto& kind : test.words) checkKind(kind);
      } else {
        throw Failure{"\"" + op + "\" is no operator (=, !=, in, not-in, is, is-not)"};
      }
      condition.anyOf.back().push_back(std::move(test));
      i += 3;
      if (i >= w.size()) break;
      if (w[i] == "or") condition.anyOf.emplace_back();
      else if (w[i] != "and") throw Failure{"\"" + w[i] + "\" where \"and\" or \"or\" was expected"};
      ++i;
      if (i >= w.size()) throw Failure{"a condition ends in \"" + w[i - 1] + "\""};
    }
    return condition;
  }

  void score(const std::vector<std::string>& w) {
    rules_.score.clear();
    rules_.score.emplace_back();
    bool wantFactor = true;
    for (std::size_t i = 1; i < w.size(); ++i) {
      const std::string& t = w[i];
      if (!wantFactor) {
        if (t == "+") rules_.score.emplace_back();
        else if (t != "x" && t != "*") throw Failure{"\"" + t + "\" where x or + was expected"};
        wantFactor = true;
        continue;
      }
      ScoreFactor f;
      if (t == "points") f.kind = ScoreFactor::Kind::points;
      else if (t == "mults") f.kind = ScoreFactor::Kind::mults;
      else if (t.rfind("my.", 0) == 0) {
        f.kind = ScoreFactor::Kind::answer;
        f.key = t.substr(3);
        if (!std::any_of(rules_.asks.begin(), rules_.asks.end(), [&](const Ask& a) { return a.key == f.key; }))
          throw Failure{"\"" + t + "\" is asked nowhere"};
      } else {
        f.kind = ScoreFactor::Kind::number;
        f.number = number(t);
      }
      rules_.score.back().push_back(std::move(f));
      wantFactor = false;
    }
    if (wantFactor) throw Failure{"the score ends in an operator"};
  }

  Rules& rules_;
  const ListReader& readList_;
  std::set<std::string, std::less<>> mine_;    // asked and classed names
  std::set<std::string, std::less<>> theirs_;  // fields and classes
};

}  // namespace

std::string RulesError::text() const {
  return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

std::string_view scopeName(Scope scope) {
  switch (scope) {
    case Scope::contest: return "contest";
    case Scope::band: return "band";
    case Scope::mode: return "mode";
    case Scope::bandMode: return "band-mode";
  }
  return "band";
}

CountryList countryListOf(const Rules& rules) { return rules.countries; }

namespace {

const std::set<std::string, std::less<>> kCountryAttributes = {"dxcc", "entity", "continent", "cq-zone", "itu-zone"};

// Whether a field of NAME is in every exchange, so that their.NAME never
// falls back on the country file.
bool alwaysSent(const Rules& rules, std::string_view name) {
  return std::any_of(rules.fields.begin(), rules.fields.end(), [&](const FieldRule& f) {
    return f.name == name && !f.optional && f.when.always();
  });
}

bool looksUp(const Rules& rules, const Value& v) {
  if (!kCountryAttributes.count(v.name)) return false;
  switch (v.source) {
    case Value::Source::mine:
    case Value::Source::self: return true;
    case Value::Source::theirs: return !alwaysSent(rules, v.name);
    default: return false;
  }
}

bool looksUp(const Rules& rules, const Condition& c) {
  for (const auto& all : c.anyOf)
    for (const auto& test : all)
      if (looksUp(rules, test.left) || looksUp(rules, test.right)) return true;
  return false;
}

}  // namespace

bool needsCountryFile(const Rules& rules) {
  for (const auto& a : rules.asks)
    if (looksUp(rules, a.when)) return true;
  for (const auto& c : rules.classes)
    if (looksUp(rules, c.when)) return true;
  for (const auto& f : rules.fields)
    if (looksUp(rules, f.when)) return true;
  for (const auto& c : rules.valid)
    if (looksUp(rules, c)) return true;
  for (const auto& p : rules.points)
    if (looksUp(rules, p.when)) return true;
  for (const auto& m : rules.mults)
    if (looksUp(rules, m.value) || looksUp(rules, m.when)) return true;
  return false;
}

std::variant<std::set<std::string>, RulesError> parseList(std::string_view text, std::string_view file) {
  std::set<std::string> entries;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++number;
    std::size_t i = line.find_first_not_of(" \t\r");
    if (i != std::string_view::npos && line[i] != '#') {
      std::size_t j = line.find_first_of(" \t\r", i);
      std::string entry = upper(line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
      if (entry.size() > 12 || !std::all_of(entry.begin(), entry.end(), [](unsigned char c) { return std::isalnum(c); }))
        return RulesError{std::string(file), number, "\"" + entry + "\" is not an entry (letters and digits, at most 12)"};
      if (!entries.insert(entry).second) return RulesError{std::string(file), number, "\"" + entry + "\" is listed twice"};
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (entries.empty()) return RulesError{std::string(file), 0, "the list has no entries"};
  return entries;
}

std::variant<Rules, RulesError> parseRules(std::string_view text, std::string_view file, const ListReader& readList) {
  Rules rules;
  rules.file = std::string(file);
  rules.text = std::string(text);
  Parser parser(rules, readList);
  int number = 0;
  std::size_t start = 0;
  try {
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      ++number;
      if (line.find('\0') != std::string_view::npos) throw Failure{"the line holds a NUL byte"};
      parser.line(line);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    number = 0;
    parser.finish();
  } catch (const Failure& failure) {
    return RulesError{std::string(file), number, failure.message};
  }
  return rules;
}

}  // namespace contest
