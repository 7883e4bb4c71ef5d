// A console for tests: input lines from a script, output kept as one
// transcript in which the typed lines appear as a person saw them and the
// screen controls show as [CLS], [REV] and [NOR].
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace qso {

class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> input = {});
  void type(const std::string& line) { input_.push_back(line); }

  void write(std::string_view text) override { transcript_ += text; }
  std::optional<std::string> readLine() override;
  void clearScreen() override { transcript_ += "[CLS]"; }
  void reverseVideo() override { transcript_ += "[REV]"; }
  void normalVideo() override { transcript_ += "[NOR]"; }

  const std::string& transcript() const { return transcript_; }
  // Everything written since the last call.
  std::string takeTranscript();
  bool inputLeft() const { return !input_.empty(); }

  // Runs each time the prompt "COMMAND OR CALL:" has been shown and its
  // line is asked for, with the prompt's count from 1: a test looks at the
  // disk as the operator would find it then.
  std::function<void(int prompt)> atPrompt;
  int prompts() const { return prompts_; }

 private:
  std::deque<std::string> input_;
  std::string transcript_;
  std::size_t taken_ = 0;
  int prompts_ = 0;
};

}  // namespace qso
