// A generated contest for the benchmark: the set-up answers and then a
// sequence of steps, each a few lines sent at once and answered by the
// next prompt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qso::bench {

enum class StepKind { qso, dupe, query, takeBack, edit, qsy };

struct Step {
  StepKind kind;
  std::vector<std::string> lines;
};

struct ContestScript {
  std::vector<std::string> setUp;  // from the first question to the first prompt
  std::vector<Step> steps;
  int loggedQsos = 0;  // QSOs on the log at the end
};

// `qsos` QSO lines over six sheets, with dupes, queries, X, EDIT and QSY
// among them; the same seed gives the same contest.
ContestScript generateContest(int qsos, std::uint32_t seed);

// The answers that resume a saved contest, up to the first prompt.
std::vector<std::string> resumeAnswers();

const char* stepName(StepKind kind);

}  // namespace qso::bench
