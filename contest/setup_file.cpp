#include "contest/setup_file.h"

#include <algorithm>
#include <cctype>

namespace contest {
namespace {

constexpr std::string_view kMagic = "QSOKEEPER-RULES 1";

struct Failure {
  std::string message;
};

// A value kept on a line of its own: no line end, no other control byte.
bool oneLine(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// A block: "KEYWORD NAME BYTES", a line end, the bytes, a line end.
void block(std::string& out, std::string_view keyword, std::string_view name, std::string_view bytes) {
  out += std::string(keyword) + " " + std::string(name) + " " + std::to_string(bytes.size()) + "\n";
  out += bytes;
  out += "\n";
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool done() const { return at_ >= text_.size(); }
  int line() const { return line_; }

  std::string_view nextLine() {
    if (done()) throw Failure{"the file ends early (no \"end\")"};
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) throw Failure{"the last line has no line end"};
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++line_;
    return line;
  }

  std::string bytes(std::size_t n) {
    if (n > text_.size() - at_ || n + 1 > text_.size() - at_ || text_[at_ + n] != '\n')
      throw Failure{"a block is cut short or longer than it says"};
    std::string out(text_.substr(at_, n));
    line_ += static_cast<int>(std::count(out.begin(), out.end(), '\n')) + 1;
    at_ += n + 1;
    return out;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 0;
};

std::pair<std::string, std::string> keyAndRest(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {std::string(line), ""};
  return {std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))};
}

std::size_t number(const std::string& word) {
  if (word.empty() || word.size() > 7 || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }))
    throw Failure{"\"" + word + "\" is not a length"};
  return static_cast<std::size_t>(std::stoul(word));
}

}  // namespace

std::string writeSetup(const Rules& rules, const Station& station, std::string_view countryFileVersion) {
  std::string out = std::string(kMagic) + "\n";
  out += "call " + station.call + "\n";
  for (const auto& [key, value] : station.answers)
    if (oneLine(key) && oneLine(value) && key.find(' ') == std::string::npos) out += "answer " + key + " " + value + "\n";
  if (oneLine(countryFileVersion)) out += "country-file " + std::string(countryFileVersion) + "\n";
  block(out, "rules", rules.name, rules.text);
  for (const auto& [name, text] : rules.listTexts) block(out, "list", name, text);
  out += "end\n";
  return out;
}

std::variant<ContestSetup, RulesError> readSetup(std::string_view text, std::string_view file) {
  ContestSetup setup;
  Reader reader(text);
  std::string rulesName, rulesText;
  std::map<std::string, std::string> lists;
  try {
    if (reader.nextLine() != kMagic) throw Failure{"is not a contest's set-up of its rules"};
    while (true) {
      std::string_view line = reader.nextLine();
      if (!oneLine(line)) throw Failure{"the line holds a control character"};
      auto [key, rest] = keyAndRest(line);
      if (key == "end") break;
      if (key == "call") {
        setup.station.call = rest;
      } else if (key == "answer") {
        auto [name, value] = keyAndRest(rest);
        if (name.empty()) throw Failure{"an answer has no name"};
        setup.station.answers[name] = value;
      } else if (key == "country-file") {
        setup.countryFileVersion = rest;
      } else if (key == "rules" || key == "list") {
        auto [name, size] = keyAndRest(rest);
        std::string bytes = reader.bytes(number(size));
        if (key == "rules") {
          if (!rulesName.empty()) throw Failure{"the rules are given twice"};
          rulesName = name;
          rulesText = std::move(bytes);
        } else {
          lists[name] = std::move(bytes);
        }
      } else {
        throw Failure{"\"" + key + "\" is not understood"};
      }
    }
    if (!reader.done()) throw Failure{"there is more after \"end\""};
    if (rulesName.empty()) throw Failure{"the file holds no rules"};
  } catch (const Failure& failure) {
    return RulesError{std::string(file), reader.line(), failure.message};
  }
  auto rules = parseRules(rulesText, std::string(file) + " (the rules " + rulesName + " as set up)",
                          [&](std::string_view name) -> std::optional<std::string> {
                            auto found = lists.find(std::string(name));
                            if (found == lists.end()) return std::nullopt;
                            return found->second;
                          });
  if (auto* error = std::get_if<RulesError>(&rules)) return *error;
  setup.rules = std::get<Rules>(std::move(rules));
  if (setup.rules.name != rulesName)
    return RulesError{std::string(file), 0, "the rules name the contest " + setup.rules.name + ", not " + rulesName};
  return setup;
}

}  // namespace contest
