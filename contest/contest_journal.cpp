#include "contest/contest_journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "contest/qso_companion.h"
#include "contest/qso_record.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace qso {

namespace {

constexpr std::string_view kMagic = "QSOJ";
constexpr std::string_view kSaveMagic = "QSOS";
constexpr std::size_t kSaveMarkSize = 16;
constexpr std::size_t kHeaderSize = 24;  // up to the state text
constexpr std::uint64_t kGrowBy = kJournalChunk;

std::uint32_t crcOf(std::string_view bytes, std::uint32_t from = 0) {
  uLong value = from;
  while (!bytes.empty()) {
    uInt part = static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30));
    value = crc32(value, reinterpret_cast<const Bytef*>(bytes.data()), part);
    bytes.remove_prefix(part);
  }
  return static_cast<std::uint32_t>(value);
}

void put(std::string& bytes, std::uint32_t value, int width = 4) {
  for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t get(std::string_view bytes, std::size_t at, int width = 4) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}


// Reads an entry's fields in order; false once one would lie past its end.
class EntryReader {
 public:
  explicit EntryReader(std::string_view body) : body_(body) {}
  bool number(std::uint32_t* value, int width = 4) {
    if (body_.size() - at_ < static_cast<std::size_t>(width)) return false;
    *value = get(body_, at_, width);
    at_ += static_cast<std::size_t>(width);
    return true;
  }
  bool bytes(std::size_t size, std::string_view* value) {
    if (body_.size() - at_ < size) return false;
    *value = body_.substr(at_, size);
    at_ += size;
    return true;
  }
  bool atEnd() const { return at_ == body_.size(); }

 private:
  std::string_view body_;
  std::size_t at_ = 0;
};

struct SlotChange {
  int slot;
  DupeSlotRecord record;
};

struct Entry {
  std::uint32_t sequence = 0, contest = 0, save = 0;
  std::string_view stateText;
  std::vector<SlotChange> slots;
  std::vector<JournalRecord> records;
  std::string_view outbox;
};

// The fields of a whole entry whose check holds; false when they do not
// fit in its size.
bool parseEntry(std::string_view entry, Entry& out) {
  EntryReader in(entry.substr(8, entry.size() - 12));
  std::uint32_t textSize = 0, slotCount = 0, recordCount = 0;
  if (!in.number(&out.sequence) || !in.number(&out.contest) || !in.number(&out.save) || !in.number(&textSize) ||
      !in.bytes(textSize, &out.stateText) || !in.number(&slotCount))
    return false;
  for (std::uint32_t i = 0; i < slotCount; ++i) {
    std::uint32_t slot = 0;
    std::string_view record;
    if (!in.number(&slot, 2) || !in.bytes(kDupeSlotRecordSize, &record)) return false;
    out.slots.push_back({static_cast<int>(slot), parseDupeSlotRecord(record)});
  }
  if (!in.number(&recordCount)) return false;
  for (std::uint32_t i = 0; i < recordCount; ++i) {
    JournalRecord record;
    std::uint32_t qso = 0, companionSize = 0;
    std::string_view log, companion;
    if (!in.number(&qso) || !in.bytes(kQsoRecordSize, &log) || !in.number(&record.companionOffset) ||
        !in.number(&companionSize) || !in.bytes(companionSize, &companion))
      return false;
    if (qso < 1 || qso > static_cast<std::uint32_t>(kMaxSlots)) return false;
    record.qso = static_cast<int>(qso);
    record.logRecord = std::string(log);
    record.companionRecord = std::string(companion);
    out.records.push_back(std::move(record));
  }
  if (in.atEnd()) return true;
  std::uint32_t outboxSize = 0;
  if (!in.number(&outboxSize) || outboxSize == 0 || !in.bytes(outboxSize, &out.outbox)) return false;
  return in.atEnd();
}

// The entry's state onto `state`: its text for the saved members, its
// slots over the ones before.
DiskStatus applyEntry(const Entry& entry, ContestState& state, int number) {
  auto refuse = [number](const std::string& what) {
    return DiskStatus::damaged(kJournalFileName, "ENTRY " + std::to_string(number) + " " + what);
  };
  std::vector<int16> word1 = std::move(state.slotWord1), word2 = std::move(state.slotWord2),
                     link = std::move(state.slotLink);
  ContestState next = state;
  state.slotWord1 = std::move(word1);
  state.slotWord2 = std::move(word2);
  state.slotLink = std::move(link);
  DiskStatus read = readSavedState(entry.stateText, next);
  if (!read.ok()) return refuse("HOLDS A STATE THAT CANNOT BE READ: " + read.message());
  if (next.slotCapacity != state.slotCapacity) return refuse("HOLDS A TABLE OF ANOTHER SIZE");
  next.slotWord1 = std::move(state.slotWord1);
  next.slotWord2 = std::move(state.slotWord2);
  next.slotLink = std::move(state.slotLink);
  for (const SlotChange& change : entry.slots) {
    if (change.slot < 1 || change.slot > static_cast<int>(next.slotCapacity) ||
        change.slot >= static_cast<int>(next.slotWord1.size())) {
      state.slotWord1 = std::move(next.slotWord1);
      state.slotWord2 = std::move(next.slotWord2);
      state.slotLink = std::move(next.slotLink);
      return refuse("CHANGES SLOT " + std::to_string(change.slot) + ", OUTSIDE THE TABLE");
    }
    next.slotWord1[change.slot] = change.record.slotWord1;
    next.slotWord2[change.slot] = change.record.slotWord2;
    next.slotLink[change.slot] = change.record.slotLink;
  }
  state = std::move(next);
  return {};
}


// What begins where a reader of the journal stands, and its size: the
// framing every walk over the journal shares.
enum class Piece { end, zeros, saveMark, tornMark, noEntry, cutShort, failsCheck, entry };

Piece pieceAt(std::string_view rest, std::size_t& size) {
  // The zeros the file grew by, before a save's mark or at the end; or
  // room the file system gave a last write that its bytes never filled.
  if (rest.front() == '\0') {
    std::size_t next = rest.find_first_not_of('\0');
    if (next == std::string_view::npos) return Piece::end;
    size = next;
    return Piece::zeros;
  }
  bool markBegins = rest.substr(0, kSaveMagic.size()) == kSaveMagic;
  if (markBegins && rest.size() >= kSaveMarkSize && get(rest, 4) == kSaveMarkSize &&
      get(rest, 12) == crcOf(rest.substr(0, 12))) {
    size = kSaveMarkSize;
    return Piece::saveMark;
  }
  if (markBegins) return Piece::tornMark;
  if (rest.size() < 8 || rest.substr(0, kMagic.size()) != kMagic) return Piece::noEntry;
  size = get(rest, 4);
  if (size < kHeaderSize + 12 || size > rest.size()) return Piece::cutShort;
  if (get(rest, size - 4) != crcOf(rest.substr(0, size - 4))) return Piece::failsCheck;
  return Piece::entry;
}

}  // namespace

bool allZero(std::string_view bytes) {
  // Every byte equal to the one before it, and the first zero: compared
  // in blocks, since a resume looks at the whole chunk a save leaves.
  return bytes.empty() || (bytes[0] == '\0' && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

std::uint32_t saveCheckOf(const ContestState& state) {
  return saveCheckOfFiles(composeStateFile(state), composeSlotFile(state));
}

std::uint32_t saveCheckOfFiles(std::string_view stateFile, std::string_view slotFile) {
  return crcOf(slotFile, crcOf(stateFile));
}

std::string journalSaveMark(const ContestState& state, std::uint32_t saveCheck) {
  std::string mark(kSaveMagic);
  put(mark, static_cast<std::uint32_t>(kSaveMarkSize));
  put(mark, saveCheck);
  put(mark, crcOf(mark));
  (void)state;
  return mark;
}

void ContestJournal::saved(ContestState& state) {
  saved(state, composeStateFile(state), composeSlotFile(state));
  saveCheck_ = saveCheckOfFiles(savedStateFile_, savedSlotFile_);
  saveCheckKnown_ = true;
  savedStateFile_.clear();
  savedSlotFile_.clear();
}

void ContestJournal::saved(ContestState& state, std::string stateFile, std::string slotFile) {
  // Opened anew by name: the save may have made the file anew.
  file_.reset();
  end_ = 0;
  allocated_ = 0;  // what the save left: seen when the file is opened
  sequence_ = 0;
  saveCheckKnown_ = false;
  savedStateFile_ = std::move(stateFile);
  savedSlotFile_ = std::move(slotFile);
  // The save holds every slot in use as it is now.  One X left past the
  // last slot used reads as zero at a resume; a call logged into it again
  // writes it whole, so it comes back with that entry.
  state.changedSlots.clear();
  pending_.clear();
  outbox_.clear();
}

void ContestJournal::append(ContestState& state) {
  // A folder saved before there was a journal: its name is flushed with
  // the first entry.
  bool created = false;
  if (!file_) {
    created = disk_.exists(kJournalFileName) == DiskFault::notFound;
    check(disk_.openRecordFile(kJournalFileName, &file_));
    // The zeros a save left (or the journal of a resume held, all zeros)
    // are written over in place: the flush then records no new size.
    std::string held;
    check(file_->readAt(end_, static_cast<std::size_t>(kGrowBy), &held));
    allocated_ = allZero(held) ? end_ + held.size() : end_;
  }
  if (!saveCheckKnown_) {
    saveCheck_ = saveCheckOfFiles(savedStateFile_, savedSlotFile_);
    saveCheckKnown_ = true;
    savedStateFile_ = std::string();
    savedSlotFile_ = std::string();
  }
  std::string text = composeStateFile(state);
  std::string entry;
  entry.reserve(kHeaderSize + text.size() + 64 + pending_.size() * 256);
  entry += kMagic;
  put(entry, 0);  // the size, below
  put(entry, sequence_ + 1);
  put(entry, contestCheckOf(state));
  put(entry, saveCheck_);
  put(entry, static_cast<std::uint32_t>(text.size()));
  entry += text;

  // The slots the dupe table wrote since the entry before, as they are
  // now: the work of an entry stays that of its change, however full the
  // table is.
  std::vector<int16>& changed = state.changedSlots;
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  std::size_t slots = state.slotWord1.size();
  std::size_t count = 0;
  std::size_t countAt = entry.size();
  put(entry, 0);  // the count, below
  for (int16 k : changed) {
    if (k < 1 || static_cast<std::size_t>(k) >= slots) continue;
    put(entry, static_cast<std::uint32_t>(k), 2);
    entry += formatDupeSlotRecord({state.slotWord1[k], state.slotWord2[k], state.slotLink[k]});
    ++count;
  }
  for (int i = 0; i < 4; ++i) entry[countAt + i] = static_cast<char>((count >> (8 * i)) & 0xff);
  put(entry, static_cast<std::uint32_t>(pending_.size()));
  for (const JournalRecord& record : pending_) {
    put(entry, static_cast<std::uint32_t>(record.qso));
    entry += record.logRecord;
    put(entry, record.companionOffset);
    put(entry, static_cast<std::uint32_t>(record.companionRecord.size()));
    entry += record.companionRecord;
  }
  if (!outbox_.empty()) {
    put(entry, static_cast<std::uint32_t>(outbox_.size()));
    entry += outbox_;
  }
  std::uint32_t size = static_cast<std::uint32_t>(entry.size() + 4);
  for (int i = 0; i < 4; ++i) entry[4 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
  put(entry, crcOf(entry));

  // A flush that must also record a new size of the file costs twice one
  // that does not: the file grows by whole chunks of zeros, each with the
  // entry that needs it, and the entries after it are written in place.
  std::size_t entrySize = entry.size();
  if (end_ + entrySize > allocated_) {
    allocated_ = (end_ + entrySize + kGrowBy - 1) / kGrowBy * kGrowBy;
    entry.append(static_cast<std::size_t>(allocated_ - end_ - entrySize), '\0');
  }
  check(file_->writeAt(end_, entry));
  // The one flush of the change: the prompt comes back after it.
  check(file_->flush());
  if (created) check(disk_.flushFolder());
  end_ += entrySize;
  ++sequence_;
  pending_.clear();
  outbox_.clear();
  changed.clear();
}

DiskStatus replayJournal(std::string_view journal, ContestState& state, std::vector<JournalRecord>* records) {
  if (allZero(journal)) return {};
  const std::uint32_t contest = contestCheckOf(state);
  ContestState work = state;
  std::vector<JournalRecord> found;
  std::uint32_t save = 0;
  std::vector<std::uint32_t> saves;  // the saves begun after the entries
  int number = 0, changes = 0;
  std::size_t at = 0;
  while (at < journal.size()) {
    std::string_view rest = journal.substr(at);
    std::size_t size = 0;
    Piece piece = pieceAt(rest, size);
    if (piece == Piece::end) break;
    if (piece == Piece::zeros) {
      at += size;
      continue;
    }
    ++number;
    auto refuse = [number](const std::string& what) {
      return DiskStatus::damaged(kJournalFileName, "ENTRY " + std::to_string(number) + " " + what);
    };
    if (piece == Piece::saveMark) {
      saves.push_back(get(rest, 8));
      at += size;
      continue;
    }
    // Entries are only ever appended, so a cut tears the last one alone:
    // an entry that is not whole is torn when no other begins after it,
    // and damaged when one does.
    bool last = rest.find(kMagic, 1) == std::string_view::npos && rest.find(kSaveMagic, 1) == std::string_view::npos;
    if (piece != Piece::entry && last) break;
    if (piece == Piece::tornMark || piece == Piece::noEntry) return refuse("IS NO ENTRY");
    if (piece == Piece::cutShort) return refuse("IS CUT SHORT");
    if (piece == Piece::failsCheck) return refuse("FAILS ITS CHECK");
    std::string_view bytes = rest.substr(0, size);
    Entry entry;
    if (!parseEntry(bytes, entry)) return refuse("DOES NOT HOLD WHAT ITS SIZE SAYS");
    if (entry.contest != contest) return refuse("IS OF ANOTHER CONTEST");
    if (!saves.empty()) return refuse("FOLLOWS A SAVE");
    if (entry.sequence != static_cast<std::uint32_t>(++changes)) return refuse("IS OUT OF SEQUENCE");
    if (changes == 1) save = entry.save;
    else if (entry.save != save) return refuse("FOLLOWS ANOTHER SAVE");
    DiskStatus applied = applyEntry(entry, work, number);
    if (!applied.ok()) return applied;
    for (JournalRecord& record : entry.records) found.push_back(std::move(record));
    at += size;
  }
  if (changes == 0) return {};
  // The replayed state held to every check a save is held to.
  ContestState checked = state;
  DiskStatus whole = readSavedContest(composeStateFile(work), composeSlotFile(work), checked);
  if (!whole.ok()) return DiskStatus::damaged(kJournalFileName, "GIVES A TABLE THAT CANNOT BE: " + whole.message());
  std::uint32_t saved = saveCheckOf(state);
  if (save != saved) {
    // A save that counted before it could empty the journal: it marked
    // the journal first, and its records went to the log before it.
    if (std::find(saves.begin(), saves.end(), saved) != saves.end()) return {};
    return DiskStatus::damaged(kJournalFileName, "DOES NOT FOLLOW THE SAVED CONTEST");
  }
  state = std::move(work);
  *records = std::move(found);
  return {};
}

std::string journalOutboxLines(std::string_view journal, std::uint32_t contest) {
  std::string lines;
  std::size_t at = 0;
  while (at < journal.size()) {
    std::size_t size = 0;
    Piece piece = pieceAt(journal.substr(at), size);
    if (piece == Piece::zeros || piece == Piece::saveMark) {
      at += size;
      continue;
    }
    Entry entry;
    if (piece != Piece::entry || !parseEntry(journal.substr(at, size), entry) || entry.contest != contest) break;
    lines += entry.outbox;
    at += size;
  }
  return lines;
}

void overlayJournalRecords(const std::vector<JournalRecord>& records, std::string& logBytes,
                           std::string& companionBytes) {
  for (const JournalRecord& record : records) {
    std::size_t at = static_cast<std::size_t>(record.qso - 1) * kQsoRecordSize;
    if (logBytes.size() < at + kQsoRecordSize) logBytes.resize(at + kQsoRecordSize, '\0');
    logBytes.replace(at, kQsoRecordSize, record.logRecord);
    std::size_t companionAt = record.companionOffset;
    if (companionBytes.size() < companionAt + record.companionRecord.size())
      companionBytes.resize(companionAt + record.companionRecord.size(), '\0');
    companionBytes.replace(companionAt, record.companionRecord.size(), record.companionRecord);
  }
}

}  // namespace qso
