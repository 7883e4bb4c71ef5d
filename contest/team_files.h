// The files a team's position keeps beside its own, written through the
// Disk like them.  Both are text, one line per entry, each ended by LF,
// and only appended to.
//
// The outbox "TEAMOUTB": every event this position made (QSO, EDIT,
// DELETE, X), one per line as team_event.h writes it, in the order made.
// A line is on the disk before its event may be sent, so the stream never
// holds an event the outbox has lost; those the stream holds are known
// from the file of received QSOs and from the stream itself.  Between
// saves of the contest the disk holds a line in the contest's journal
// (contest_journal.h) until the outbox itself is flushed, before the next
// save; a resume puts back into the outbox what it lacks of them.
//
// The file of received QSOs "TEAMRCVD": what this position read of the
// stream, in the stream's order:
//   STREAM <created>       the stream read from here on: its creation time
//                          in nanoseconds since 1970 (a stream made anew
//                          on the server starts a new part)
//   <sequence> <event>     a message of the stream that is an event
//   <sequence>             a message of the stream that is none (skipped)
// Sequences are the stream's, 1 up.  Only the part after the last STREAM
// line is of the stream in use; an event before it still tells a QSO
// that the stream made anew will hold again.
//
// Within a stream the sequences rise; a line whose sequence is not above
// the one before is dropped like a damaged one.
//
// A line cut off by a power cut, or one that is not of its file, is
// dropped when the file is read, and the file is written anew without it
// before anything is appended.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/disk.h"
#include "contest/team_event.h"

namespace qso::team {

// A file of whole lines that grows at its end.  A fault ends the run
// (files/disk.h check).
class LineFile {
 public:
  LineFile(Disk& disk, const char* name, const char* newName) : disk_(disk), name_(name), newName_(newName) {}

  // Gives `keep` the file's lines, in order, without their LF, read in
  // pieces; opens the file for appending, creating it when missing.  The
  // lines it does not take are dropped.
  void load(const std::function<bool(std::string_view)>& keep);
  // Appends whole lines, each ended by LF.
  void append(std::string_view lines);
  // Returns once what was appended is on the disk.
  void flush();
  bool isOpen() const { return file_ != nullptr; }

 private:
  Disk& disk_;
  const char* name_;
  const char* newName_;
  std::unique_ptr<RecordFile> file_;
  std::uint64_t size_ = 0;
};

// One line of the file of received QSOs.
struct ReceivedLine {
  std::int64_t streamCreated = 0;  // a STREAM line when not 0
  std::uint64_t sequence = 0;
  std::optional<TeamEvent> event;  // none for a skipped message
  std::string text;                // the event's line as the stream held it
};

std::optional<ReceivedLine> parseReceivedLine(std::string_view line);
std::string receivedLine(std::uint64_t sequence, std::string_view eventText);  // without LF
std::string streamLine(std::int64_t created);

// The outbox's events, and the received file's lines, from the file
// opened for appending.
std::vector<TeamEvent> readOutbox(LineFile& file);
std::vector<ReceivedLine> readReceived(LineFile& file);
// The same one line at a time, for a reader that keeps only what the lines
// tell (a long contest's file is not held whole).
void eachReceived(LineFile& file, const std::function<void(ReceivedLine&&)>& take);
// The outbox's events as readOutbox gives them, after the lines the
// contest's journal carries that the file lacks are appended and flushed:
// what a resume does before anything is sent, or the next save of the pair
// (which empties the journal) could take them.  `contest`: contestCheckOf.
std::vector<TeamEvent> readOutboxWithJournal(LineFile& file, Disk& disk, std::uint32_t contest);
// Of `carried` (outbox lines as the journal carries them between saves of
// the pair), the lines whose events `outbox` lacks, in order, each ended
// by LF: what a resume appends to the outbox before anything is sent.
std::string outboxLinesLacking(const std::vector<TeamEvent>& outbox, std::string_view carried);
// The same from a file's bytes, for readers that change nothing.
std::vector<TeamEvent> parseOutbox(std::string_view contents);
std::vector<ReceivedLine> parseReceived(std::string_view contents);

}  // namespace qso::team
