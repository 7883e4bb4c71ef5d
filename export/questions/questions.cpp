#include "export/questions/questions.h"

#include "export/formats/text_cleanup.h"

namespace qso {

std::string Questions::ask(const Question& q) {
  for (;;) {
    // Both files are ASCII: a letter with a mark is taken as its plain
    // letter and a TAB as a blank; anything else the answer's check refuses.
    std::string typed = plainLetters(screen_.ask(q.prompt + " "));
    if (std::optional<std::string> value = q.check(q.asTyped ? typed : upperCase(typed))) return *value;
    screen_.print(q.refusal);
    screen_.bellLine();
  }
}

std::string Questions::answer(const Question& q) {
  if (std::optional<std::string> kept = answers_.find(q.key))
    if (std::optional<std::string> value = q.check(*kept)) return *value;
  std::string value = ask(q);
  answers_.values[q.key] = value;
  changed_ = true;
  return value;
}

std::vector<std::string> Questions::lines(const Question& q, int most) {
  std::vector<std::string> kept;
  std::optional<std::string> count = answers_.find(q.key + " LINES");
  bool whole = count && count->size() == 1 && (*count)[0] >= '0' && (*count)[0] - '0' <= most;
  for (int n = 1; whole && n <= (*count)[0] - '0'; ++n) {
    std::optional<std::string> line = answers_.find(q.key + " " + std::to_string(n));
    std::optional<std::string> value = line ? q.check(*line) : std::nullopt;
    if (!value || value->empty()) whole = false;
    else kept.push_back(*value);
  }
  if (whole) return kept;

  std::vector<std::string> typed;
  while (static_cast<int>(typed.size()) < most) {
    Question line = q;
    line.prompt = q.prompt + " " + std::to_string(typed.size() + 1) + " (EMPTY WHEN DONE)";
    std::string value = ask(line);
    if (value.empty()) break;
    typed.push_back(value);
    answers_.values[q.key + " " + std::to_string(typed.size())] = value;
  }
  answers_.values[q.key + " LINES"] = std::to_string(typed.size());
  changed_ = true;
  return typed;
}

AnswerCheck oneOf(std::set<std::string> allowed) {
  return [allowed](const std::string& text) -> std::optional<std::string> {
    if (allowed.count(text)) return text;
    return std::nullopt;
  };
}

}  // namespace qso
