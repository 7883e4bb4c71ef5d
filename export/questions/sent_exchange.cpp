#include "export/questions/sent_exchange.h"

namespace qso {
namespace {

bool isPhone(const std::string& mode) { return mode == "PH" || mode == "FM"; }

// One report made to fit the mode: readability and strength on phone,
// with the tone (9 when none was given) on the others.
std::string fitted(const std::string& report, const std::string& mode) {
  if (isPhone(mode)) return report.substr(0, 2);
  return report.size() == 2 ? report + "9" : report;
}

const char* const kModes[] = {"CW", "PH", "FM", "RY", "DG"};

}  // namespace

std::optional<std::string> reportOnMode(const std::string& answer, const std::string& mode) {
  if (fitsKind(FieldKind::report, answer)) return fitted(answer, mode);
  // "CW:579 PH:57": a mode not listed takes the first report, fitted.
  std::optional<std::string> first, own;
  std::size_t start = 0;
  while (start < answer.size()) {
    std::size_t end = answer.find(' ', start);
    if (end == std::string::npos) end = answer.size();
    std::string pair = answer.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    std::size_t colon = pair.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string m = pair.substr(0, colon), report = pair.substr(colon + 1);
    bool known = false;
    for (const char* k : kModes) known = known || m == k;
    if (!known || !fitsKind(FieldKind::report, report)) return std::nullopt;
    if (!first) first = report;
    if (m == mode && !own) own = report;
  }
  if (own) return own;
  if (first) return fitted(*first, mode);
  return std::nullopt;
}

std::vector<std::string> askSentExchange(Questions& ask, const ContestTemplate& layout) {
  std::vector<std::string> answers;
  for (const TemplateField& field : layout.sent) {
    bool serial = field.kind == FieldKind::serial;
    bool report = field.kind == FieldKind::report;
    std::string takes = (serial ? "# FOR THE QSO NUMBER, OR " : "") + whatKindTakes(field.kind);
    std::size_t width = static_cast<std::size_t>(field.width);
    AnswerCheck check = [field, serial, report, width](const std::string& text) -> std::optional<std::string> {
      if (serial && text == "#") return text;
      if (report && !fitsKind(field.kind, text)) return reportOnMode(text, "CW") ? std::optional(text) : std::nullopt;
      if (!fitsKind(field.kind, text) || text.size() > width) return std::nullopt;
      return text;
    };
    std::string refusal = takes + ", AT MOST " + std::to_string(width) + " CHARACTERS.";
    if (report) refusal = takes + ", OR ONE PER MODE SUCH AS CW:579 PH:57.";
    answers.push_back(ask.answer({"SENT " + field.label, "SENT " + field.label + " (" + takes + ")", check, refusal}));
  }
  return answers;
}

std::vector<std::string> sentInQso(const std::vector<std::string>& answers, const ContestTemplate& layout, int number,
                                   const std::string& mode) {
  std::vector<std::string> values = answers;
  for (std::size_t f = 0; f < values.size(); ++f) {
    std::string& value = values[f];
    if (value == "#") value = std::to_string(number);
    else if (layout.sent[f].kind == FieldKind::report) value = reportOnMode(value, mode).value_or(value);
  }
  return values;
}

}  // namespace qso
