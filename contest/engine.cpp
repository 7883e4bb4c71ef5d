#include "contest/engine.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace contest {
namespace {

constexpr char kSep = '\x1f';
constexpr std::size_t kMostWords = 12;
constexpr std::size_t kLongestWord = 24;

const std::string* find(const std::vector<std::pair<std::string, std::string>>& values, std::string_view name) {
  for (const auto& [key, value] : values)
    if (key == name) return &value;
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> attributes(const std::optional<CallInfo>& info, std::string_view call,
                                                            const PrefixOf& prefixOf) {
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("call", std::string(call));
  out.emplace_back("prefix", prefixOf ? prefixOf(call) : std::string());
  if (info) {
    out.emplace_back("dxcc", info->prefix);
    out.emplace_back("entity", info->entity);
    out.emplace_back("continent", info->continent);
    out.emplace_back("cq-zone", info->cqZone > 0 ? std::to_string(info->cqZone) : std::string());
    out.emplace_back("itu-zone", info->ituZone > 0 ? std::to_string(info->ituZone) : std::string());
  }
  return out;
}

bool isTime(std::string_view w) {
  return w.size() == 4 && std::all_of(w.begin(), w.end(), [](unsigned char c) { return std::isdigit(c); }) &&
         (w[0] - '0') * 10 + (w[1] - '0') < 24 && (w[2] - '0') * 10 + (w[3] - '0') < 60;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper((unsigned char)c));
  return out;
}

// The exchange matcher: each field takes a whole word, or the part of a
// word up to a change between letters and digits ("123B74" is 123, B, 74).
struct Matcher {
  const std::vector<const FieldRule*>& fields;
  const ListKinds& lists;
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> taken;
  std::vector<bool> defaulted;  // beside taken: left out, its default kept
  ExchangeResult best;
  long bestDepth = -1;
  std::string time;

  void fail(long depth, ExchangeResult::Problem problem, std::string field, std::string word) {
    if (depth <= bestDepth) return;
    bestDepth = depth;
    best.problem = problem;
    best.field = std::move(field);
    best.word = std::move(word);
  }

  // A last word that is a time is the time, not a field's free word: NAQP's
  // station outside North America sends a name and no location, and
  // "HANS 2101" is a name and the time.  Kinds made of digits (a serial, a
  // check, a number) still take it.
  static std::optional<std::string> fits(const FieldRule& f, std::string_view piece, const ListKinds& lists,
                                         bool lastWordWhole) {
    for (const auto& kind : f.kinds) {
      if (kind == "word" && lastWordWhole && isTime(piece)) continue;
      if (auto v = asKind(kind, piece, lists)) return v;
    }
    return std::nullopt;
  }

  // Field `fi` as `value`, then the rest from word `w` at `off`; taken
  // back when the rest cannot be read.
  bool take(const FieldRule& f, const std::string& value, bool isDefault, std::size_t fi, std::size_t w,
            std::size_t off) {
    taken.emplace_back(f.name, value);
    defaulted.push_back(isDefault);
    if (run(fi + 1, w, off)) return true;
    taken.pop_back();
    defaulted.pop_back();
    return false;
  }

  bool run(std::size_t fi, std::size_t w, std::size_t off) {
    long depth = static_cast<long>(w * 64 + off) * 64 + static_cast<long>(fi);
    if (fi == fields.size()) {
      if (w == words.size()) return true;
      if (off == 0 && w + 1 == words.size() && isTime(words[w])) {
        time = words[w];
        return true;
      }
      fail(depth, ExchangeResult::Problem::extra, "", words[w].substr(off));
      return false;
    }
    const FieldRule& f = *fields[fi];
    if (w == words.size()) {
      if (f.optional) return take(f, f.defaultValue, true, fi, w, off);
      fail(depth, ExchangeResult::Problem::missing, f.name, "");
      return false;
    }
    const std::string& word = words[w];
    std::vector<std::size_t> ends = {word.size()};
    for (std::size_t i = off + 1; i < word.size(); ++i)
      if (std::isdigit((unsigned char)word[i]) != std::isdigit((unsigned char)word[i - 1])) ends.push_back(i);
    for (std::size_t end : ends) {
      bool lastWordWhole = off == 0 && end == word.size() && w + 1 == words.size();
      if (auto v = fits(f, std::string_view(word).substr(off, end - off), lists, lastWordWhole)) {
        bool more = end < word.size();
        if (take(f, *v, false, fi, more ? w : w + 1, more ? end : 0)) return true;
      }
    }
    if (f.optional && take(f, f.defaultValue, true, fi, w, off)) return true;
    fail(depth, ExchangeResult::Problem::wrongKind, f.name, word.substr(off));
    return false;
  }
};

}  // namespace

std::string NewMultiplier::text() const { return name + " " + value; }

Engine::Engine(Rules rules, Station station, CallLookup lookup, PrefixOf prefixOf)
    : rules_(std::move(rules)), station_(std::move(station)), lookup_(std::move(lookup)), prefixOf_(std::move(prefixOf)) {
  station_.call = upper(station_.call);
  std::optional<CallInfo> info = lookup_ ? lookup_(station_.call) : std::nullopt;
  Values own = attributes(info, station_.call, prefixOf_);
  Values classes = classValues(info, station_.call);
  for (const auto& answer : station_.answers) mine_.push_back(answer);
  mine_.insert(mine_.end(), classes.begin(), classes.end());
  mine_.insert(mine_.end(), own.begin(), own.end());
  for (const auto& field : rules_.fields)
    if (holds(field.when, {}, nullptr)) fields_.push_back(&field);
}

Engine::Values Engine::classValues(const std::optional<CallInfo>& info, std::string_view call) const {
  Values self = attributes(info, call, prefixOf_);
  Values out;
  for (const auto& rule : rules_.classes) {
    if (find(out, rule.key)) continue;  // the first rule that holds decides
    if (holds(rule.when, self, nullptr)) out.emplace_back(rule.key, rule.value);
  }
  return out;
}

Engine::Values Engine::theirValues(const Qso& qso) const {
  std::optional<CallInfo> info = lookup_ ? lookup_(qso.call) : std::nullopt;
  Values out;
  // A field received counts over what the call says (a zone sent).
  for (const auto& field : qso.fields)
    if (!field.second.empty()) out.push_back(field);
  Values classes = classValues(info, qso.call);
  out.insert(out.end(), classes.begin(), classes.end());
  Values own = attributes(info, qso.call, prefixOf_);
  out.insert(out.end(), own.begin(), own.end());
  return out;
}

std::string Engine::value(const Value& v, const Values& theirs, const Qso* qso) const {
  std::string out;
  switch (v.source) {
    case Value::Source::literal: out = v.name; break;
    case Value::Source::mine:
      if (const std::string* found = find(mine_, v.name)) out = *found;
      break;
    case Value::Source::theirs:
    case Value::Source::self:
      if (const std::string* found = find(theirs, v.name)) out = *found;
      break;
    case Value::Source::band: out = qso ? qso->band : std::string(); break;
    case Value::Source::mode: out = qso ? qso->mode : std::string(); break;
  }
  if (v.cut > 0 && out.size() > static_cast<std::size_t>(v.cut)) out.resize(static_cast<std::size_t>(v.cut));
  return out;
}

bool Engine::holds(const Condition& c, const Values& theirs, const Qso* qso) const {
  if (c.always()) return true;
  for (const auto& all : c.anyOf) {
    bool ok = true;
    for (const auto& test : all) {
      std::string left = value(test.left, theirs, qso);
      bool result = false;
      switch (test.op) {
        case Test::Op::equal: result = left == value(test.right, theirs, qso); break;
        case Test::Op::notEqual: result = left != value(test.right, theirs, qso); break;
        case Test::Op::in:
        case Test::Op::notIn:
          result = std::find(test.words.begin(), test.words.end(), left) != test.words.end();
          if (test.op == Test::Op::notIn) result = !result;
          break;
        case Test::Op::is:
        case Test::Op::isNot:
          result = std::any_of(test.words.begin(), test.words.end(),
                               [&](const std::string& kind) { return asKind(kind, left, rules_.lists).has_value(); });
          if (test.op == Test::Op::isNot) result = !result;
          break;
      }
      if (!result) {
        ok = false;
        break;
      }
    }
    if (ok) return true;
  }
  return false;
}

std::string Engine::where(Scope per, const Qso& qso) {
  switch (per) {
    case Scope::contest: return "";
    case Scope::band: return qso.band;
    case Scope::mode: return qso.mode;
    case Scope::bandMode: return qso.band + " " + qso.mode;
  }
  return "";
}

std::string Engine::dupeKey(const Qso& qso) const { return upper(qso.call) + kSep + where(rules_.dupe, qso); }

Engine::Credit Engine::creditOf(const Qso& qso) const {
  Credit credit;
  Values theirs = theirValues(qso);
  credit.valid = std::all_of(rules_.valid.begin(), rules_.valid.end(),
                             [&](const Condition& c) { return holds(c, theirs, &qso); });
  if (!credit.valid) return credit;
  for (const auto& rule : rules_.points)
    if (holds(rule.when, theirs, &qso)) {
      credit.points = rule.points;
      break;
    }
  for (const auto& rule : rules_.mults) {
    if (!holds(rule.when, theirs, &qso)) continue;
    std::string v = value(rule.value, theirs, &qso);
    if (v.empty()) continue;
    std::string key = rule.name + kSep + where(rule.per, qso) + kSep + v;
    if (std::find(credit.multKeys.begin(), credit.multKeys.end(), key) == credit.multKeys.end())
      credit.multKeys.push_back(std::move(key));
  }
  return credit;
}

void Engine::apply(const Credit& credit, int sign, std::vector<NewMultiplier>* news) {
  points_ += sign * credit.points;
  for (const auto& key : credit.multKeys) {
    int& count = multCounts_[key];
    count += sign;
    std::size_t a = key.find(kSep), b = key.find(kSep, a + 1);
    std::string name = key.substr(0, a);
    if (sign > 0 && count == 1) {
      ++multTotals_[name];
      if (news) news->push_back({name, key.substr(b + 1), key.substr(a + 1, b - a - 1)});
    } else if (sign < 0 && count == 0) {
      --multTotals_[name];
      multCounts_.erase(key);
    }
  }
}

Outcome Engine::preview(const Qso& qso) const {
  Outcome outcome;
  auto group = groups_.find(dupeKey(qso));
  outcome.dupe = group != groups_.end() && !group->second.empty();
  if (outcome.dupe) return outcome;
  Credit credit = creditOf(qso);
  outcome.counts = credit.valid;
  outcome.points = credit.points;
  for (const auto& key : credit.multKeys) {
    auto found = multCounts_.find(key);
    if (found != multCounts_.end() && found->second > 0) continue;
    std::size_t a = key.find(kSep), b = key.find(kSep, a + 1);
    outcome.newMultipliers.push_back({key.substr(0, a), key.substr(b + 1), key.substr(a + 1, b - a - 1)});
  }
  return outcome;
}

Outcome Engine::add(std::uint32_t id, const Qso& qso) {
  if (entries_.count(id)) remove(id);
  Entry entry{qso, dupeKey(qso), creditOf(qso)};
  auto& ids = groups_[entry.dupeKey];
  auto at = std::lower_bound(ids.begin(), ids.end(), id);
  bool first = at == ids.begin();
  Outcome outcome;
  std::vector<NewMultiplier> news;
  if (first) {
    // An earlier QSO it now stands before (an edit made it so) gives way.
    if (!ids.empty()) apply(entries_.at(ids.front()).credit, -1, nullptr);
    apply(entry.credit, +1, &news);
    outcome.counts = entry.credit.valid;
    outcome.points = entry.credit.points;
    outcome.newMultipliers = std::move(news);
  } else {
    outcome.dupe = true;
  }
  ids.insert(at, id);
  entries_.emplace(id, std::move(entry));
  return outcome;
}

void Engine::remove(std::uint32_t id) {
  auto found = entries_.find(id);
  if (found == entries_.end()) return;
  auto group = groups_.find(found->second.dupeKey);
  auto& ids = group->second;
  bool first = ids.front() == id;
  if (first) apply(found->second.credit, -1, nullptr);
  ids.erase(std::find(ids.begin(), ids.end(), id));
  if (first && !ids.empty()) apply(entries_.at(ids.front()).credit, +1, nullptr);
  if (ids.empty()) groups_.erase(group);
  entries_.erase(found);
}

Outcome Engine::replace(std::uint32_t id, const Qso& qso) {
  remove(id);
  return add(id, qso);
}

Outcome Engine::edit(std::uint32_t id, const Qso& qso) {
  std::unordered_map<std::string, int> before = multCounts_;
  Outcome outcome = replace(id, qso);
  std::erase_if(outcome.newMultipliers, [&](const NewMultiplier& news) {
    std::string key = news.name + kSep + news.where + kSep + news.value;
    auto found = before.find(key);
    return found != before.end() && found->second > 0;
  });
  return outcome;
}

Score Engine::score() const {
  Score score;
  score.points = points_;
  for (const auto& rule : rules_.mults) {
    if (std::any_of(score.byMultiplier.begin(), score.byMultiplier.end(),
                    [&](const auto& m) { return m.first == rule.name; }))
      continue;
    auto found = multTotals_.find(rule.name);
    long long n = found == multTotals_.end() ? 0 : found->second;
    score.byMultiplier.emplace_back(rule.name, n);
    score.multipliers += n;
  }
  for (const auto& term : rules_.score) {
    long long product = 1;
    for (const auto& factor : term) {
      switch (factor.kind) {
        case ScoreFactor::Kind::points: product *= score.points; break;
        case ScoreFactor::Kind::mults: product *= score.multipliers; break;
        case ScoreFactor::Kind::number: product *= factor.number; break;
        case ScoreFactor::Kind::answer: {
          const std::string* answer = find(mine_, factor.key);
          long long n = 0;
          if (answer && !answer->empty() && answer->size() < 10 &&
              std::all_of(answer->begin(), answer->end(), [](unsigned char c) { return std::isdigit(c); }))
            n = std::stoll(*answer);
          product *= n;
          break;
        }
      }
    }
    score.claimed += product;
  }
  return score;
}

std::string Engine::claimedScoreLine() const {
  Score s = score();
  std::string line = "CLAIMED SCORE BY THE " + rules_.name + " RULES: " + std::to_string(s.claimed) + " = ";
  if (rules_.scoreText == "points x mults")
    return line + std::to_string(s.points) + " QSO POINTS X " + std::to_string(s.multipliers) + " MULTIPLIERS";
  // The contest's own formula, each of its words given its figure.
  return line + formula(s, true);
}

std::string Engine::formulaInFigures() const { return formula(score(), false); }

std::string Engine::formula(const Score& s, bool named) const {
  std::string formula;
  for (std::size_t t = 0; t < rules_.score.size(); ++t) {
    if (t > 0) formula += " + ";
    for (std::size_t f = 0; f < rules_.score[t].size(); ++f) {
      const ScoreFactor& factor = rules_.score[t][f];
      if (f > 0) formula += " X ";
      switch (factor.kind) {
        case ScoreFactor::Kind::points: formula += std::to_string(s.points) + (named ? " QSO POINTS" : ""); break;
        case ScoreFactor::Kind::mults: formula += std::to_string(s.multipliers) + (named ? " MULTIPLIERS" : ""); break;
        case ScoreFactor::Kind::number: formula += std::to_string(factor.number); break;
        case ScoreFactor::Kind::answer: {
          const std::string* answer = find(mine_, factor.key);
          formula += answer && !answer->empty() ? *answer : std::string("0");
          if (named) formula += " " + upper(factor.key);
          break;
        }
      }
    }
  }
  return formula;
}

bool Engine::scoresMultipliers() const {
  for (const auto& term : rules_.score)
    for (const auto& factor : term)
      if (factor.kind == ScoreFactor::Kind::mults) return true;
  return false;
}

std::map<std::pair<std::string, std::string>, SheetCount> Engine::countsByBandAndMode() const {
  std::map<std::pair<std::string, std::string>, SheetCount> counts;
  std::unordered_map<std::string, bool> brought;
  // entries_ is in the log's order: a multiplier goes to the sheet of the
  // first QSO that counts for it, as the live count gave it.
  for (const auto& [id, entry] : entries_) {
    const auto& ids = groups_.at(entry.dupeKey);
    if (ids.front() != id || !entry.credit.valid) continue;
    SheetCount& count = counts[{entry.qso.band, entry.qso.mode}];
    if (count.qsos == 0 || entry.credit.points < count.leastPoints) count.leastPoints = entry.credit.points;
    if (count.qsos == 0 || entry.credit.points > count.mostPoints) count.mostPoints = entry.credit.points;
    count.qsos += 1;
    count.points += entry.credit.points;
    for (const auto& key : entry.credit.multKeys)
      if (brought.emplace(key, true).second) count.multipliers += 1;
  }
  return counts;
}

std::vector<NewMultiplier> Engine::multipliersOn(const std::string& band, const std::string& mode) const {
  std::vector<NewMultiplier> out;
  for (const auto& [key, count] : multCounts_) {
    if (count <= 0) continue;
    std::size_t a = key.find(kSep), b = key.find(kSep, a + 1);
    std::string where = key.substr(a + 1, b - a - 1);
    if (!where.empty() && where != band && where != mode && where != band + " " + mode) continue;
    out.push_back({key.substr(0, a), key.substr(b + 1), where});
  }
  auto rank = [this](const std::string& name) {
    for (std::size_t i = 0; i < rules_.mults.size(); ++i)
      if (rules_.mults[i].name == name) return i;
    return rules_.mults.size();
  };
  std::sort(out.begin(), out.end(), [&](const NewMultiplier& x, const NewMultiplier& y) {
    return std::make_tuple(rank(x.name), x.value.size(), x.value) < std::make_tuple(rank(y.name), y.value.size(), y.value);
  });
  return out;
}

const Qso* Engine::logged(std::uint32_t id) const {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : &found->second.qso;
}

ExchangeResult Engine::parseExchange(std::string_view text, std::string_view mode) const {
  Matcher m{fields_, rules_.lists, {}, {}, {}, {}, -1, {}};
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace((unsigned char)text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !std::isspace((unsigned char)text[i])) ++i;
    if (i > start) m.words.push_back(upper(text.substr(start, i - start)));
  }
  // More words, or longer, than any exchange has are refused before the
  // search, which tries each way of splitting a word.
  for (std::size_t w = 0; w < m.words.size(); ++w)
    if (w >= kMostWords || m.words[w].size() > kLongestWord) {
      ExchangeResult result;
      result.problem = ExchangeResult::Problem::extra;
      result.word = m.words[w];
      return result;
    }
  ExchangeResult result;
  if (m.run(0, 0, 0)) {
    result.fields = std::move(m.taken);
    if (mode == "PH" || mode == "FM")
      for (std::size_t f = 0; f < fields_.size(); ++f)
        if (m.defaulted[f] && fields_[f]->kinds == std::vector<std::string>{"rst"} && result.fields[f].second.size() == 3)
          result.fields[f].second.resize(2);
    result.time = m.time;
    return result;
  }
  return m.best;
}

const Ask* nextQuestion(const Rules& rules, const Station& sofar, const CallLookup& lookup) {
  Engine probe(rules, sofar, lookup, nullptr);
  for (const auto& ask : rules.asks) {
    if (sofar.answers.count(ask.key)) continue;
    if (probe.stationMeets(ask.when)) {
      // The ask the rules hold, not the probe's copy, so the pointer lasts.
      return &ask;
    }
  }
  return nullptr;
}

}  // namespace contest
