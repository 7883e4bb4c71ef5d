// The export's questions: each one asked once and its answer remembered
// in the answers file, so that a second run asks only what is new or no
// longer valid.  A question that refuses an answer says what it takes.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/screen.h"
#include "export/questions/export_answers.h"

namespace qso {

// The answer as it is kept, or none when it is not valid.
using AnswerCheck = std::function<std::optional<std::string>(const std::string&)>;

struct Question {
  std::string key;     // in the answers file
  std::string prompt;  // "? " follows
  AnswerCheck check;
  std::string refusal;   // what the question takes, said after a refused answer
  bool asTyped = false;  // free text keeps its case; every other answer is upper case
};

class Questions {
 public:
  Questions(Screen& screen, ExportAnswers& answers) : screen_(screen), answers_(answers) {}

  std::string answer(const Question& question);
  // Up to `most` lines, an empty one ending them; kept as "KEY 1", "KEY 2"
  // ... and "KEY LINES" (their count).  The prompt gets the line's number.
  std::vector<std::string> lines(const Question& question, int most);

  bool changed() const { return changed_; }

 private:
  std::string ask(const Question& question);

  Screen& screen_;
  ExportAnswers& answers_;
  bool changed_ = false;
};

// Answers that must be one of `allowed` (an empty answer too, when
// `allowed` holds "").
AnswerCheck oneOf(std::set<std::string> allowed);

}  // namespace qso
