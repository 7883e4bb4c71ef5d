#include "sent_exchange.h"

namespace qso {

std::vector<std::string> askSentExchange(Questions& ask, const ContestTemplate& layout) {
  std::vector<std::string> answers;
  for (const TemplateField& field : layout.sent) {
    bool serial = field.kind == FieldKind::serial;
    std::string takes = (serial ? "# FOR THE QSO NUMBER, OR " : "") + whatKindTakes(field.kind);
    std::size_t width = static_cast<std::size_t>(field.width);
    AnswerCheck check = [field, serial, width](const std::string& text) -> std::optional<std::string> {
      if (serial && text == "#") return text;
      if (!fitsKind(field.kind, text) || text.size() > width) return std::nullopt;
      return text;
    };
    answers.push_back(ask.answer({"SENT " + field.label, "SENT " + field.label + " (" + takes + ")", check,
                                  takes + ", AT MOST " + std::to_string(width) + " CHARACTERS."}));
  }
  return answers;
}

std::vector<std::string> sentInQso(const std::vector<std::string>& answers, int number) {
  std::vector<std::string> values = answers;
  for (std::string& value : values)
    if (value == "#") value = std::to_string(number);
  return values;
}

}  // namespace qso
