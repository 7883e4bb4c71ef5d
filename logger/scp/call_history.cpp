#include "scp/call_history.h"

#include <algorithm>
#include <cctype>

#include "scp/master_file.h"

namespace qso::scp {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    std::size_t comma = line.find(',');
    out.push_back(trimmed(line.substr(0, comma)));
    if (comma == std::string_view::npos) return out;
    line.remove_prefix(comma + 1);
  }
}

bool printable(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return false;
  return true;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What each column of the "!!Order!!" header is.
enum class Column { ignored, call, exchange, userText };

}  // namespace

CallHistory parseCallHistory(std::string_view text) {
  CallHistory history;
  bool headerSeen = false, ordered = false;
  std::vector<Column> columns;
  std::size_t lineNumber = 0;
  auto refuse = [&](const std::string& why) {
    history.calls.clear();
    history.error = "line " + std::to_string(lineNumber) + ": " + why;
    return history;
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    if (!printable(line)) return refuse("holds a control character");
    std::vector<std::string_view> row = fields(line);
    if (!headerSeen) {
      headerSeen = true;
      if (lowered(row[0]) == "!!order!!") {
        ordered = true;
        bool anyExch = false;
        for (std::size_t i = 1; i < row.size(); ++i) anyExch |= lowered(row[i]).rfind("exch", 0) == 0;
        // The marker itself names no column: the next name is the first's.
        for (std::size_t i = 1; i < row.size(); ++i) {
          std::string name = lowered(row[i]);
          if (name == "call") columns.push_back(Column::call);
          else if (name == "usertext") columns.push_back(Column::userText);
          else if (!anyExch || name.rfind("exch", 0) == 0) columns.push_back(Column::exchange);
          else columns.push_back(Column::ignored);
        }
        if (std::find(columns.begin(), columns.end(), Column::call) == columns.end())
          return refuse("the !!Order!! line names no Call column");
        continue;
      }
    }
    HistoryEntry entry;
    std::string call;
    for (std::size_t i = 0; i < row.size(); ++i) {
      Column column = ordered ? (i < columns.size() ? columns[i] : Column::ignored)
                              : (i == 0 ? Column::call : Column::exchange);
      if (column == Column::call) {
        call = normalCall(row[i]);
        if (call.empty()) return refuse("\"" + std::string(row[i].substr(0, 30)) + "\" is not a call");
      } else if (column == Column::exchange && !row[i].empty()) {
        entry.exchange.emplace_back(row[i]);
      } else if (column == Column::userText) {
        entry.userText = std::string(row[i]);
      }
    }
    if (call.empty()) return refuse("no call in the Call column");
    history.calls.insert_or_assign(std::move(call), std::move(entry));
  }
  return history;
}

std::string exchangeLine(const HistoryEntry& entry) {
  std::string line;
  for (const std::string& field : entry.exchange) line += (line.empty() ? "" : " ") + field;
  return line;
}

}  // namespace qso::scp
