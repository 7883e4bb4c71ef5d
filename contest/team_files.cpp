#include "contest/team_files.h"

#include <set>

#include "contest/contest_journal.h"
#include "contest/file_names.h"

namespace qso::team {

namespace {

std::optional<std::uint64_t> digits(std::string_view text) {
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

namespace {

// Each whole line of `file`, read in pieces so that no more than a piece
// and a line are held at once; whether it ended in a line cut off.  A file
// larger than a contest's ends the run (files/disk.h largestFileSize).
bool eachLineOf(RecordFile& file, const char* name, const std::function<void(std::string_view)>& take) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::uint64_t largest = largestFileSize(name);
  std::string line, piece;
  std::uint64_t offset = 0;
  for (;;) {
    check(file.readAt(offset, kPiece, &piece));
    offset += piece.size();
    if (offset > largest) check(tooLarge(name, offset));
    std::size_t at = 0;
    for (std::size_t end; (end = piece.find('\n', at)) != std::string::npos; at = end + 1) {
      if (line.empty()) {
        take(std::string_view(piece).substr(at, end - at));
      } else {
        line.append(piece, at, end - at);
        take(line);
        line.clear();
      }
    }
    line.append(piece, at, std::string::npos);
    if (piece.size() < kPiece) return !line.empty();
  }
}

}  // namespace

void LineFile::load(const std::function<bool(std::string_view)>& keep) {
  DiskStatus existed = disk_.exists(name_);
  bool missing = existed == DiskFault::notFound;
  if (!missing) check(existed);
  check(disk_.openRecordFile(name_, &file_));

  // Which lines `keep` took, so that a file with lines dropped can be
  // written anew from a second reading without holding the first.
  std::vector<bool> taken;
  std::uint64_t keptSize = 0;
  bool dropped = eachLineOf(*file_, name_, [&](std::string_view line) {
    taken.push_back(keep(line));
    if (taken.back()) keptSize += line.size() + 1;
  });
  for (bool t : taken) dropped |= !t;
  if (dropped) {
    std::string kept;
    kept.reserve(static_cast<std::size_t>(keptSize));
    std::size_t n = 0;
    eachLineOf(*file_, name_, [&](std::string_view line) {
      if (n < taken.size() && taken[n++]) kept.append(line).append("\n");
    });
    file_.reset();
    check(disk_.writeFile(newName_, kept));
    check(disk_.flushFile(newName_));
    check(disk_.rename(newName_, name_));
    check(disk_.flushFolder());
    check(disk_.openRecordFile(name_, &file_));
  }
  // A new file's name must reach the disk, or its flushed lines could vanish with it.
  if (missing) check(disk_.flushFolder());
  size_ = keptSize;
}

void LineFile::append(std::string_view lines) {
  check(file_->writeAt(size_, lines));
  size_ += lines.size();
}

void LineFile::flush() { check(file_->flush()); }

std::optional<ReceivedLine> parseReceivedLine(std::string_view line) {
  ReceivedLine received;
  if (line.substr(0, 7) == "STREAM ") {
    std::optional<std::uint64_t> created = digits(line.substr(7));
    if (!created || *created == 0) return std::nullopt;
    received.streamCreated = static_cast<std::int64_t>(*created);
    return received;
  }
  std::size_t blank = line.find(' ');
  std::optional<std::uint64_t> sequence = digits(line.substr(0, blank));
  if (!sequence || *sequence == 0) return std::nullopt;
  received.sequence = *sequence;
  if (blank == std::string_view::npos) return received;
  received.text = std::string(line.substr(blank + 1));
  received.event = parseEvent(received.text);
  if (!received.event) return std::nullopt;
  return received;
}

std::string receivedLine(std::uint64_t sequence, std::string_view eventText) {
  std::string line = std::to_string(sequence);
  if (!eventText.empty()) line.append(" ").append(eventText);
  return line;
}

std::string streamLine(std::int64_t created) { return "STREAM " + std::to_string(created); }

namespace {

std::function<bool(std::string_view)> outboxLines(std::vector<TeamEvent>* events) {
  return [events](std::string_view line) {
    std::optional<TeamEvent> event = parseEvent(line);
    if (!event || !isQsoEvent(event->kind)) return false;
    events->push_back(std::move(*event));
    return true;
  };
}

// Within one stream, sequences only rise: a line that breaks the order
// was put there by something other than this position's reading (an old
// copy appended, a hand), and whatever it says of the team is not trusted.
std::function<bool(std::string_view)> receivedLines(const std::function<void(ReceivedLine&&)>& take) {
  return [&take, last = std::uint64_t{0}](std::string_view line) mutable {
    std::optional<ReceivedLine> received = parseReceivedLine(line);
    if (!received) return false;
    if (received->streamCreated != 0) {
      last = 0;
    } else {
      if (received->sequence <= last) return false;
      last = received->sequence;
    }
    take(std::move(*received));
    return true;
  };
}

// Whole lines only: one without its LF was cut off.
void eachLine(std::string_view contents, const std::function<bool(std::string_view)>& take) {
  for (std::size_t at = 0, end; (end = contents.find('\n', at)) != std::string_view::npos; at = end + 1)
    take(contents.substr(at, end - at));
}

}  // namespace

std::vector<TeamEvent> readOutbox(LineFile& file) {
  std::vector<TeamEvent> events;
  file.load(outboxLines(&events));
  return events;
}

void eachReceived(LineFile& file, const std::function<void(ReceivedLine&&)>& take) { file.load(receivedLines(take)); }

std::vector<ReceivedLine> readReceived(LineFile& file) {
  std::vector<ReceivedLine> lines;
  eachReceived(file, [&lines](ReceivedLine&& line) { lines.push_back(std::move(line)); });
  return lines;
}

std::vector<TeamEvent> parseOutbox(std::string_view contents) {
  std::vector<TeamEvent> events;
  eachLine(contents, outboxLines(&events));
  return events;
}

std::vector<TeamEvent> readOutboxWithJournal(LineFile& file, Disk& disk, std::uint32_t contest) {
  std::vector<TeamEvent> outbox = readOutbox(file);
  std::string journal;
  if (!disk.readFile(kJournalFileName, &journal).ok()) return outbox;
  std::string lacking = outboxLinesLacking(outbox, journalOutboxLines(journal, contest));
  if (lacking.empty()) return outbox;
  file.append(lacking);
  file.flush();
  for (TeamEvent& event : parseOutbox(lacking)) outbox.push_back(std::move(event));
  return outbox;
}

std::string outboxLinesLacking(const std::vector<TeamEvent>& outbox, std::string_view carried) {
  std::set<std::string> ids;
  for (const TeamEvent& event : outbox) ids.insert(eventId(event));
  std::string lacking;
  eachLine(carried, [&](std::string_view line) {
    std::optional<TeamEvent> event = parseEvent(line);
    if (!event || !isQsoEvent(event->kind) || !ids.insert(eventId(*event)).second) return false;
    lacking.append(line).append("\n");
    return true;
  });
  return lacking;
}

std::vector<ReceivedLine> parseReceived(std::string_view contents) {
  std::vector<ReceivedLine> lines;
  std::function<void(ReceivedLine&&)> take = [&lines](ReceivedLine&& line) { lines.push_back(std::move(line)); };
  eachLine(contents, receivedLines(take));
  return lines;
}

}  // namespace qso::team
