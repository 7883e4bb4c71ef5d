#include "testsupport/scripted_console.h"

namespace qso {

ScriptedConsole::ScriptedConsole(std::vector<std::string> input) : input_(input.begin(), input.end()) {}

std::optional<std::string> ScriptedConsole::readLine() {
  static constexpr std::string_view kPrompt = "COMMAND OR CALL:";
  if (std::string_view(transcript_).ends_with(kPrompt)) {
    ++prompts_;
    if (atPrompt) atPrompt(prompts_);
  }
  if (input_.empty()) return std::nullopt;
  std::string line = input_.front();
  input_.pop_front();
  transcript_ += line + "\n";  // the terminal echoes what is typed
  return line;
}

std::string ScriptedConsole::takeTranscript() {
  std::string fresh = transcript_.substr(taken_);
  taken_ = transcript_.size();
  return fresh;
}

}  // namespace qso
