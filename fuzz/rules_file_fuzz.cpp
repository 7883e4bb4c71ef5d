// The contest rules file's reader, and the engine on whatever it accepts.
//
// Input: a rules file, then optionally a line "%%" and lines of exchange
// as typed, each logged on the first band and mode when it is taken.  The
// reader must name a line or give rules; an exchange taken must fill every
// field the station hears; and once every QSO is taken back the score is
// empty again.  Rules that need no country file score the same without
// one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "contest/engine.h"
#include "contest/rules.h"

namespace {

std::optional<contest::CallInfo> lookup(std::string_view call) {
  if (call.empty()) return std::nullopt;
  return contest::CallInfo{"Land", std::string(call.substr(0, 1)), call[0] < 'M' ? "EU" : "NA",
                           1 + call[0] % 40, 1 + call[0] % 90};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find("\n%%\n");
  std::string_view text = input.substr(0, split);
  std::string_view lines = split == std::string_view::npos ? std::string_view() : input.substr(split + 4);
  auto parsed = contest::parseRules(text, "fuzz.rules", [](std::string_view name) -> std::optional<std::string> {
    if (name == "c.list") return std::string("ADAM\nALLE\n");
    return std::nullopt;
  });
  if (auto* error = std::get_if<contest::RulesError>(&parsed)) {
    if (error->message.empty() || error->line < 0) std::abort();
    return 0;
  }
  const contest::Rules& rules = std::get<contest::Rules>(parsed);
  if (rules.bands.empty() || rules.modes.empty() || rules.points.empty() || rules.score.empty()) std::abort();
  contest::Engine engine(rules, contest::Station{"W1AW", {}}, lookup,
                         [](std::string_view call) { return std::string(call.substr(0, 2)); });
  // Rules that say they look no call up score alike with no lookup at all.
  bool lookupFree = !contest::needsCountryFile(rules);
  contest::Engine without(rules, contest::Station{"W1AW", {}}, contest::CallLookup(),
                          [](std::string_view call) { return std::string(call.substr(0, 2)); });
  std::uint32_t id = 0;
  std::size_t start = 0;
  while (start < lines.size() && id < 64) {
    std::size_t end = lines.find('\n', start);
    std::string_view line = lines.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? lines.size() : end + 1;
    contest::ExchangeResult exchange = engine.parseExchange(line);
    if (!exchange.ok()) continue;
    if (exchange.fields.size() != engine.fields().size()) std::abort();
    std::string call = "K" + std::to_string(id % 7) + "AB";
    contest::Qso qso{call, rules.bands[0], rules.modes[0], exchange.fields};
    contest::Outcome outcome = engine.add(++id, qso);
    engine.preview(qso);
    if (lookupFree) {
      contest::Outcome alone = without.add(id, qso);
      if (alone.points != outcome.points || alone.counts != outcome.counts ||
          alone.newMultipliers.size() != outcome.newMultipliers.size())
        std::abort();
    }
  }
  if (lookupFree && without.score().claimed != engine.score().claimed) std::abort();
  for (std::uint32_t n = 1; n <= id; ++n) engine.remove(n);
  contest::Score score = engine.score();
  if (score.points != 0 || score.multipliers != 0) std::abort();
  return 0;
}
