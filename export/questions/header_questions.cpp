#include "export/questions/header_questions.h"

#include <cmath>

#include "contest/amateur_bands.h"
#include "files/score_table.h"
#include "export/formats/logged_qso.h"
#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

constexpr std::size_t kTextWidth = 70;  // a header line stays well inside any reader's line

std::optional<std::string> plainCallAnswer(const std::string& text) {
  if (isPlainCall(text)) return text;
  return std::nullopt;
}

std::optional<std::string> contestNameAnswer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return std::nullopt;
  return text;
}

// Printable text of one line, or nothing.
std::optional<std::string> textAnswer(const std::string& text) {
  if (text.size() > kTextWidth) return std::nullopt;
  for (char c : text)
    if (c < ' ' || c > '~') return std::nullopt;
  return trimmed(text);
}

std::optional<std::string> emailAnswer(const std::string& text) {
  std::size_t at = text.find('@');
  if (text.empty()) return text;
  if (text.size() > kTextWidth || at == 0 || at == std::string::npos || at + 1 == text.size() ||
      text.find('@', at + 1) != std::string::npos)
    return std::nullopt;
  for (char c : text)
    if (c <= ' ' || c > '~') return std::nullopt;
  return text;
}

// Calls separated by blanks, "@" before the host station's.
std::optional<std::string> operatorsAnswer(const std::string& text) {
  std::string list;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string call = text.substr(start, end - start);
    start = end + 1;
    if (call.empty()) continue;
    if (!isPlainCall(call.starts_with('@') ? call.substr(1) : call)) return std::nullopt;
    list += (list.empty() ? "" : " ") + call;
  }
  if (list.size() > kTextWidth) return std::nullopt;
  return list;
}

Question choice(const std::string& tag, const std::string& prompt, std::set<std::string> allowed,
                const std::string& list) {
  return {tag, prompt + " (" + list + ")", oneOf(std::move(allowed)), "ONE OF " + list + "."};
}

void put(ExportStation& station, const std::string& tag, const std::string& value) {
  if (!value.empty()) station.tags.emplace_back(tag, value);
}

void askCategories(Questions& ask, ExportStation& s) {
  put(s, "CATEGORY-OPERATOR",
      ask.answer(choice("CATEGORY-OPERATOR", "OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                        "SINGLE-OP, MULTI-OP, CHECKLOG")));
  put(s, "CATEGORY-ASSISTED",
      ask.answer(choice("CATEGORY-ASSISTED", "ASSISTED", {"ASSISTED", "NON-ASSISTED"}, "ASSISTED, NON-ASSISTED")));
  put(s, "CATEGORY-BAND",
      ask.answer({"CATEGORY-BAND", "BAND CATEGORY (ALL, ONE BAND SUCH AS 20M OR 432, VHF-3-BAND, VHF-FM-ONLY)",
                  categoryBand,
                  "ONE OF ALL, 160M, 80M, 40M, 20M, 15M, 10M, 6M, 4M, 2M, 222, 432, 902, 1.2G, 2.3G, 3.4G, 5.7G, "
                  "10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT, VHF-3-BAND, VHF-FM-ONLY, OR A BAND."}));
  put(s, "CATEGORY-MODE",
      ask.answer(choice("CATEGORY-MODE", "MODE CATEGORY", {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"},
                        "CW, DIGI, FM, RTTY, SSB, MIXED")));
  put(s, "CATEGORY-POWER", ask.answer(choice("CATEGORY-POWER", "POWER", {"HIGH", "LOW", "QRP"}, "HIGH, LOW, QRP")));
  put(s, "CATEGORY-STATION",
      ask.answer(choice("CATEGORY-STATION", "STATION",
                        {"FIXED", "MOBILE", "PORTABLE", "ROVER", "ROVER-LIMITED", "ROVER-UNLIMITED", "EXPEDITION", "HQ",
                         "SCHOOL", "EXPLORER", "DISTRIBUTED"},
                        "FIXED, MOBILE, PORTABLE, ROVER, ROVER-LIMITED, ROVER-UNLIMITED, EXPEDITION, HQ, SCHOOL, "
                        "EXPLORER, DISTRIBUTED")));
  put(s, "CATEGORY-TRANSMITTER",
      ask.answer(choice("CATEGORY-TRANSMITTER", "TRANSMITTERS", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"},
                        "ONE, TWO, LIMITED, UNLIMITED, SWL")));
  put(s, "CATEGORY-OVERLAY",
      ask.answer(choice("CATEGORY-OVERLAY", "OVERLAY",
                        {"", "CLASSIC", "ROOKIE", "TB-WIRES", "YOUTH", "NOVICE-TECH", "YL"},
                        "CLASSIC, ROOKIE, TB-WIRES, YOUTH, NOVICE-TECH, YL, EMPTY FOR NONE")));
}

// With calls offered, the empty answer takes them and "-" is none; a
// kept "-" stays none.
Question operatorsQuestion(const std::string& offered) {
  const std::string refusal = "CALL SIGNS WITH BLANKS BETWEEN THEM, SUCH AS W1AW @K1ABC.";
  if (offered.empty())
    return {"OPERATORS", "OPERATORS (CALLS WITH BLANKS BETWEEN, @ BEFORE THE HOST'S; EMPTY FOR NONE)", operatorsAnswer,
            refusal};
  AnswerCheck check = [offered](const std::string& text) -> std::optional<std::string> {
    if (text == "-") return text;
    return operatorsAnswer(text.empty() ? offered : text);
  };
  return {"OPERATORS",
          "OPERATORS (CALLS WITH BLANKS BETWEEN, @ BEFORE THE HOST'S; EMPTY FOR " + offered + ", - FOR NONE)", check,
          refusal + " - FOR NONE."};
}

void askWhoSends(Questions& ask, ExportStation& s, const std::string& offeredOperators) {
  const std::string text = "AT MOST 70 CHARACTERS, ASCII LETTERS, DIGITS AND PUNCTUATION ONLY.";
  std::string operators = ask.answer(operatorsQuestion(offeredOperators));
  put(s, "OPERATORS", operators == "-" ? "" : operators);
  put(s, "CLUB", ask.answer({"CLUB", "CLUB (EMPTY FOR NONE)", textAnswer, text, true}));
  put(s, "LOCATION",
      ask.answer({"LOCATION", "LOCATION (ARRL SECTION, STATE OR DX; EMPTY FOR NONE)", textAnswer, text}));
  put(s, "NAME", ask.answer({"NAME", "YOUR NAME (EMPTY FOR NONE)", textAnswer, text, true}));
  for (const std::string& line : ask.lines({"ADDRESS", "ADDRESS LINE", textAnswer, text, true}, 6))
    put(s, "ADDRESS", line);
  put(s, "EMAIL",
      ask.answer({"EMAIL", "EMAIL (EMPTY FOR NONE)", emailAnswer, "AN ADDRESS SUCH AS W1AW@EXAMPLE.ORG.", true}));
  for (const std::string& line : ask.lines({"SOAPBOX", "SOAPBOX LINE", textAnswer, text, true}, 9))
    put(s, "SOAPBOX", line);
}

}  // namespace

std::optional<std::string> categoryBand(const std::string& answer) {
  static const std::set<std::string> kOthers = {"ALL", "VHF-3-BAND", "VHF-FM-ONLY"};
  if (kOthers.count(answer)) return answer;
  for (const AmateurBand& band : amateurBands())
    if (answer == band.cabrilloCategory && *band.cabrilloCategory) return answer;
  if (const AmateurBand* band = bandNamed(answer)) return *band->cabrilloCategory ? band->cabrilloCategory : "ALL";
  return std::nullopt;
}

ExportStation askHeader(Questions& ask, const ContestState& state) {
  return askHeader(ask, HeaderFacts{std::llround(scoreFigures(state, true).score)});
}

ExportStation askHeader(Questions& ask, const HeaderFacts& facts) {
  ExportStation s;
  s.callsign = ask.answer({"CALLSIGN", "YOUR CALL SIGN", plainCallAnswer, "A CALL SIGN SUCH AS W1AW OR W1AW/3."});
  s.contest = ask.answer(
      {"CONTEST", "CABRILLO CONTEST NAME (E.G. ARRL-SS-CW)", contestNameAnswer, "LETTERS, DIGITS AND - ONLY."});
  askCategories(ask, s);
  if (facts.claimedScore) put(s, "CLAIMED-SCORE", std::to_string(*facts.claimedScore));
  askWhoSends(ask, s, facts.operators);
  return s;
}

}  // namespace qso
