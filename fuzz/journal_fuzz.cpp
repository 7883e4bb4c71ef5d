// The resume's reader of the journal, fed any bytes, replayed onto a small
// saved contest.
//
// Input: one byte, then the journal.  When the byte is odd, every entry
// the bytes' own size fields mark out is sealed with its right check
// first, so that the fuzzer reaches what lies behind the check.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "contest_invariants.h"
#include "contest/contest_journal.h"
#include "contest/qso_companion.h"
#include "contest/slot_file.h"
#include "contest/state_file.h"

namespace {

using namespace qso;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "journal: %s\n", what);
  std::abort();
}

ContestState smallContest() {
  ContestState s;
  createNewContest(s, 2, 6.0 * 60 + 2000 + 800.0 * 2);
  s.bandName[1] = "20";
  s.bandName[2] = "40";
  s.pointsPerQso[1] = s.pointsPerQso[2] = 1;
  s.contestName = "BEFORE";
  return s;
}

std::uint32_t get(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void seal(std::string& journal) {
  std::size_t at = 0;
  while (at + 8 <= journal.size()) {
    std::uint32_t size = get(journal, at + 4);
    if (size < 8 || size > journal.size() - at) return;
    uLong check = crc32(0, reinterpret_cast<const Bytef*>(journal.data() + at), static_cast<uInt>(size - 4));
    for (int i = 0; i < 4; ++i) journal[at + size - 4 + i] = static_cast<char>((check >> (8 * i)) & 0xff);
    at += size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string journal(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) seal(journal);

  static const ContestState before = smallContest();
  static const std::string beforeState = composeStateFile(before);
  static const std::string beforeSlots = composeSlotFile(before);

  // The team's reader of the outbox lines the entries carry: only ever
  // bytes of the journal itself.
  std::string outbox = journalOutboxLines(journal, contestCheckOf(before));
  require(outbox.size() <= journal.size(), "outbox lines longer than the journal");

  ContestState state = before;
  std::vector<JournalRecord> records;
  DiskStatus result = replayJournal(journal, state, &records);
  if (!result.ok()) {
    require(result.file() == kJournalFileName, "a refusal names another file");
    require(composeStateFile(state) == beforeState && composeSlotFile(state) == beforeSlots,
            "a refused journal changed the state");
    require(records.empty(), "a refused journal gave records");
    return 0;
  }
  state.firstOverflowSlot = static_cast<real>(kHeadsPerSheet * state.sheets() + 1);
  state.currentSheet = 1;
  state.undoSlot = 0;
  requireHolds(brokenInvariant(state), "after a replay");
  // What was replayed saves and loads back as a save would.
  ContestState again = before;
  require(readSavedContest(composeStateFile(state), composeSlotFile(state), again).ok(),
          "a replayed contest does not load back");
  for (const JournalRecord& record : records) {
    require(record.qso >= 1, "a record of no QSO");
    require(record.logRecord.size() == 47, "a log record of another size");
  }
  return 0;
}
