// The operator's answers to the export's questions, kept in a small text
// file beside the log so that a second run asks nothing new.
//
// One answer a line, ended by CR LF: the question's key, "=", the answer.
// A "=" or "\" inside a key is written with a "\" before it, because keys
// carry log sheet and mode names, which may hold any character; a CR or
// LF is written "\r" or "\n".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qso {

struct ExportAnswers {
  std::map<std::string, std::string> values;

  std::optional<std::string> find(const std::string& key) const;
};

// Lines it cannot read are left out: their questions are asked again.
ExportAnswers parseExportAnswers(std::string_view file);
std::string composeExportAnswers(const ExportAnswers& answers);

}  // namespace qso
