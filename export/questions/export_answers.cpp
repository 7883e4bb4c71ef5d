#include "export/questions/export_answers.h"

namespace qso {

std::optional<std::string> ExportAnswers::find(const std::string& key) const {
  auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

ExportAnswers parseExportAnswers(std::string_view file) {
  ExportAnswers answers;
  while (!file.empty()) {
    std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string key;
    std::size_t i = 0;
    for (; i < line.size() && line[i] != '='; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        ++i;
        key += line[i] == 'r' ? '\r' : line[i] == 'n' ? '\n' : line[i];
      } else {
        key += line[i];
      }
    }
    if (i < line.size() && !key.empty()) answers.values[key] = std::string(line.substr(i + 1));
  }
  return answers;
}

std::string composeExportAnswers(const ExportAnswers& answers) {
  std::string file;
  for (const auto& [key, value] : answers.values) {
    for (char c : key) {
      // A line end in a key (a damaged log's date) would end its line.
      if (c == '\r' || c == '\n') {
        file += c == '\r' ? "\\r" : "\\n";
        continue;
      }
      if (c == '=' || c == '\\') file += '\\';
      file += c;
    }
    file += "=" + value + "\r\n";
  }
  return file;
}

}  // namespace qso
