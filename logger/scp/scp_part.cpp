#include "scp/scp_part.h"

#include <algorithm>
#include <unistd.h>

#include "entry/call_sign.h"
#include "scp/master_file.h"
#include "scp/safe_read.h"

namespace qso::scp {

namespace {

// Fewer typed characters match too much of the list to be of use.
constexpr std::size_t kShortestPart = 2;
constexpr std::size_t kWidth = 79;        // one line of the 80-column screen
constexpr std::size_t kNearWidth = 30;    // at most this much of it for the N+1 calls
constexpr std::size_t kMostMatches = 40;  // N+1 calls: more never fit the line
// Every call that holds the part, so that the count of those left out is true.
constexpr std::size_t kAllMatches = static_cast<std::size_t>(-1);

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// `items` after `head` while they fit in `room` characters; " +N" for
// those left out.
std::string fitted(std::string head, const std::vector<std::string>& items, std::size_t room) {
  std::string out = head;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::size_t left = items.size() - i - 1;
    std::string more = left > 0 ? " +" + std::to_string(left) : "";
    if (out.size() + 1 + items[i].size() + more.size() > room) {
      out += " +" + std::to_string(items.size() - i);
      return out;
    }
    out += " " + items[i];
  }
  return out;
}

}  // namespace

std::string_view baseCall(std::string_view call) {
  std::string_view longest;
  while (!call.empty()) {
    std::size_t slash = call.find('/');
    std::string_view part = call.substr(0, slash);
    if (part.size() > longest.size()) longest = part;
    if (slash == std::string_view::npos) break;
    call.remove_prefix(slash + 1);
  }
  return longest;
}

ScpPart::ScpPart(Station& station, ContestLog& log, ScpOptions options)
    : station_(station), log_(log), options_(std::move(options)) {}

std::vector<std::string> ScpPart::load() {
  std::vector<std::string> said;
  if (options_.scp) {
    // The file named wins, then a fresher one dropped into the folder,
    // then the packaged one.
    std::string path = options_.masterFile;
    if (path.empty()) {
      std::string inFolder = options_.folder + "/" + kMasterName;
      path = fileExists(inFolder) ? inFolder : options_.packagedMaster;
    }
    FileText file = readFieldFile(path, kLargestFile);
    MasterList list;
    if (file.error.empty()) list = parseMasterList(file.text);
    std::string why = !file.error.empty() ? file.error : list.error;
    if (!why.empty()) {
      said.push_back("SCP: " + path + ": " + why + ". GOING ON WITHOUT IT.");
    } else {
      master_ = CallIndex(std::move(list.calls));
      haveMaster_ = true;
      said.push_back("SCP: " + std::to_string(master_.size()) + " CALLS FROM " + path +
                     (list.version.empty() ? "" : " (" + list.version + ")"));
    }
  }
  if (!options_.historyFile.empty()) {
    FileText file = readFieldFile(options_.historyFile, kLargestFile);
    CallHistory history;
    if (file.error.empty()) history = parseCallHistory(file.text);
    std::string why = !file.error.empty() ? file.error : history.error;
    if (!why.empty()) {
      said.push_back("CALL HISTORY: " + options_.historyFile + ": " + why + ". GOING ON WITHOUT IT.");
    } else {
      said.push_back("CALL HISTORY: " + std::to_string(history.calls.size()) + " CALLS FROM " + options_.historyFile);
      history_ = std::move(history);
    }
  }
  return said;
}

void ScpPart::refreshLog() {
  if (!log_.isOpen()) return;
  long count = static_cast<long>(station_.state.nextQsoNumber) - 1;
  if (count == logCount_) return;
  long from = 1;
  if (logCount_ >= 0 && count > logCount_) from = logCount_ + 1;  // only QSOs logged since
  else logCalls_.clear();
  for (long n = from; n <= count; ++n) {
    int qso = static_cast<int>(n);
    // Deleted by an edit ("*") or never written: an empty call, found by nothing.
    std::string call = normalCall(log_.readQsoRecord(qso).call);
    logCalls_.push_back({std::move(call), log_.recordSheet(qso)});
  }
  logCount_ = count;
}

bool ScpPart::inLog(std::string_view call) const {
  for (const LogCall& logged : logCalls_)
    if (logged.call == call) return true;
  return false;
}

bool ScpPart::dupeHere(std::string_view call) {
  const ContestState& s = station_.state;
  for (const LogCall& logged : logCalls_)
    if (logged.call == call && logged.sheet == s.sheet()) return true;
  if (!station_.otherLogs || s.sheet() < 1 || s.sheet() >= static_cast<int>(s.bandName.size())) return false;
  std::optional<PackedCall> packed = packCall(std::string(call));
  return packed && station_.otherLogs->workedOn(s.bandName[s.sheet()], *packed);
}

std::string ScpPart::scpLine(const std::string& typed, bool whole) {
  if (!options_.scp || typed.size() < kShortestPart) return "";
  refreshLog();
  std::string part = typed;
  auto logHolding = [this](const std::string& text) {
    std::vector<std::string> hits;
    for (const LogCall& logged : logCalls_)
      if (logged.call.find(text) != std::string::npos) hits.push_back(logged.call);
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
  };
  std::vector<std::string> logHits = logHolding(part);
  std::vector<std::string_view> masterHits =
      haveMaster_ ? master_.containing(part, kAllMatches) : std::vector<std::string_view>{};
  // A portable form no list holds as typed: the call it stands on.
  if (whole && logHits.empty() && masterHits.empty() && baseCall(typed) != typed &&
      baseCall(typed).size() >= kShortestPart) {
    part = std::string(baseCall(typed));
    logHits = logHolding(part);
    if (haveMaster_) masterHits = master_.containing(part, kAllMatches);
  }

  std::vector<std::string> items;
  for (const std::string& call : logHits) items.push_back(call + (dupeHere(call) ? "(DUPE)" : "*"));
  for (std::string_view call : masterHits)
    if (!inLog(call)) items.emplace_back(call);

  std::vector<std::string> near;
  auto addNear = [&](std::string_view call) {
    if (call.find(part) == std::string_view::npos) near.emplace_back(call);
  };
  if (haveMaster_)
    for (std::string_view call : master_.oneAway(part, kMostMatches)) addNear(call);
  for (const LogCall& logged : logCalls_)
    if (oneCharacterApart(part, logged.call)) addNear(logged.call);
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());

  bool unique;
  if (whole) {
    std::string_view base = baseCall(typed);
    auto known = [&](std::string_view call) {
      if ((haveMaster_ && master_.has(call)) || inLog(call)) return true;
      if (!station_.otherLogs) return false;
      std::optional<PackedCall> packed = packCall(std::string(call));
      const ContestState& s = station_.state;
      for (int p = 1; packed && p <= s.sheets() && p < static_cast<int>(s.bandName.size()); ++p)
        if (station_.otherLogs->workedOn(s.bandName[p], *packed)) return true;
      return false;
    };
    unique = !known(typed) && !known(base);
  } else {
    unique = items.empty();
  }

  std::string tail = unique ? " UNIQUE" : "";
  std::string nearText = near.empty() ? "" : fitted(" N+1:", near, kNearWidth);
  std::string line = fitted("SCP:", items, kWidth - nearText.size() - tail.size());
  if (items.empty() && nearText.empty() && !unique) return "";
  return line + nearText + tail;
}

std::string ScpPart::expectedExchange(std::string_view call) const {
  if (!history_) return "";
  std::string normal = normalCall(call);
  auto found = history_->calls.find(normal);
  if (found == history_->calls.end()) found = history_->calls.find(std::string(baseCall(normal)));
  if (found == history_->calls.end()) return "";
  return exchangeLine(found->second);
}

std::string ScpPart::historyLine(const std::string& call) const {
  if (!history_) return "";
  auto found = history_->calls.find(call);
  if (found == history_->calls.end()) found = history_->calls.find(std::string(baseCall(call)));
  if (found == history_->calls.end()) return "";
  std::string expected = exchangeLine(found->second);
  const std::string& text = found->second.userText;
  if (expected.empty() && text.empty()) return "";
  return "HISTORY: " + expected + (text.empty() ? "" : "  (" + text + ")");
}

std::string ScpPart::liveLine(std::string_view typed) {
  std::string_view first = typed.substr(0, typed.find(' '));
  if (!first.empty() && first.back() == '?') first.remove_suffix(1);
  std::string call = normalCall(first);
  if (call.empty()) return "";
  std::string line = scpLine(call, false);
  std::string history = historyLine(call);
  if (!history.empty()) line += (line.empty() ? "" : "  ") + history;
  if (line.size() > kWidth) line.resize(kWidth);
  return line;
}

std::vector<std::string> ScpPart::answerLines(std::string_view token) {
  std::vector<std::string> lines;
  if (!token.empty() && token.back() == '?') token.remove_suffix(1);
  std::string call = normalCall(token);
  if (call.empty()) return lines;
  if (std::string line = scpLine(call, true); !line.empty()) lines.push_back(line);
  if (std::string line = historyLine(call); !line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace qso::scp
