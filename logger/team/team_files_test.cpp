#include "contest/team_files.h"

#include <gtest/gtest.h>

#include "contest/program_end.h"
#include "contest/file_names.h"
#include "contest/team_log_read.h"
#include "contest/testing/memory_disk.h"
#include "logger/testing/station_rig.h"

namespace qso::team {
namespace {

TeamEvent qso(int n, const std::string& position = "RUN1") {
  TeamEvent e;
  e.position = position;
  e.qso = n;
  e.revision = 1;
  e.fields = {"06/25/26", "1801", "W1AB", "20", "SSB", "59", "CT", 0};
  return e;
}

TEST(TeamFiles, ATornLineIsDroppedAndTheFileWrittenAnewBeforeMoreIsAppended) {
  MemoryDisk disk;
  {
    LineFile outbox(disk, kTeamOutboxFileName, kNewTeamOutboxFileName);
    EXPECT_TRUE(readOutbox(outbox).empty());
    outbox.append(encodeEvent(qso(1)) + "\n");
    outbox.flush();
    disk.failOn(MemoryDisk::Operation::write, 1, DiskFault::diskFull, 20);  // the disk fills halfway through a line
    EXPECT_EQ(faultOf([&] { outbox.append(encodeEvent(qso(2)) + "\n"); }), "Disk full - TEAMOUTB");
  }
  ASSERT_EQ(disk.files[kTeamOutboxFileName].size(), encodeEvent(qso(1)).size() + 1 + 20);
  LineFile again(disk, kTeamOutboxFileName, kNewTeamOutboxFileName);
  std::vector<TeamEvent> events = readOutbox(again);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], qso(1));
  EXPECT_EQ(disk.files[kTeamOutboxFileName], encodeEvent(qso(1)) + "\n");
  again.append(encodeEvent(qso(2)) + "\n");
  again.flush();
  EXPECT_EQ(parseOutbox(disk.files[kTeamOutboxFileName]), (std::vector<TeamEvent>{qso(1), qso(2)}));
  EXPECT_TRUE(disk.allFlushed());
}

TEST(TeamFiles, TheReceivedFileKeepsSequencesStreamsAndSkippedMessages) {
  std::string event = encodeEvent(qso(1));
  std::string contents = streamLine(1750000000123456789) + "\n" + receivedLine(1, event) + "\n" + receivedLine(2, "") +
                         "\n" + "3 not an event\n" + "x " + event + "\n" + "STREAM 0\n" + receivedLine(4, event);
  std::vector<ReceivedLine> lines = parseReceived(contents);
  ASSERT_EQ(lines.size(), 3u);  // the damaged lines and the cut-off last one left out
  EXPECT_EQ(lines[0].streamCreated, 1750000000123456789);
  EXPECT_EQ(lines[1].sequence, 1u);
  EXPECT_EQ(lines[1].text, event);
  EXPECT_EQ(*lines[1].event, qso(1));
  EXPECT_EQ(lines[2].sequence, 2u);
  EXPECT_FALSE(lines[2].event);
}

// A received file of many lines is read in pieces: lines across a piece's
// end read whole, and a damaged line among them is dropped as in a small one.
TEST(TeamFiles, ALargeFileIsReadInPiecesLineByLine) {
  MemoryDisk disk;
  std::string whole, kept;
  std::size_t lines = 0;
  for (std::uint64_t n = 1; whole.size() < (9u << 17); ++n) {
    std::string line = receivedLine(n, encodeEvent(qso(static_cast<int>(n)))) + "\n";
    if (n == 4000) {
      whole += "damaged\n";
      continue;
    }
    whole += line;
    kept += line;
    ++lines;
  }
  whole += "7";  // cut off
  disk.files[kTeamReceivedFileName] = whole;
  LineFile file(disk, kTeamReceivedFileName, kNewTeamReceivedFileName);
  std::vector<ReceivedLine> read = readReceived(file);
  EXPECT_EQ(read.size(), lines);
  EXPECT_TRUE(disk.files[kTeamReceivedFileName] == kept);
  EXPECT_EQ(read[3998].sequence, 3999u);
  EXPECT_EQ(read[3999].sequence, 4001u);
  EXPECT_EQ(read.back().sequence, read.size() + 1);
  file.append(receivedLine(99999, "") + "\n");
  EXPECT_TRUE(disk.files[kTeamReceivedFileName] == kept + "99999\n");
}

TEST(TeamFiles, AReceivedLineBelowTheLastSequenceOfItsStreamIsDroppedAndTheFileWrittenWithoutIt) {
  MemoryDisk disk;
  // A line appended with a stale sequence would add position GHOST and its QSO.
  std::string kept = streamLine(7) + "\n" + receivedLine(1, encodeEvent(qso(1))) + "\n" +
                     receivedLine(2, encodeEvent(qso(2))) + "\n";
  std::string after = receivedLine(3, encodeEvent(qso(3))) + "\n" + streamLine(8) + "\n" +
                      receivedLine(1, encodeEvent(qso(4))) + "\n";  // a new stream counts from 1 again
  std::string stale = receivedLine(2, encodeEvent(qso(1, "GHOST"))) + "\n";
  disk.files[kTeamReceivedFileName] = kept + stale + after;

  for (std::string path : {"readers", "position"}) {
    SCOPED_TRACE(path);
    std::vector<ReceivedLine> lines;
    if (path == "readers") {
      lines = parseReceived(disk.files[kTeamReceivedFileName]);
      TeamLogRead read = readTeamLog(disk);
      ASSERT_EQ(read.qsos.size(), 4u);
      for (const TeamLogEntry& e : read.qsos) EXPECT_EQ(e.position, "RUN1");
    } else {
      LineFile file(disk, kTeamReceivedFileName, kNewTeamReceivedFileName);
      lines = readReceived(file);
      EXPECT_EQ(disk.files[kTeamReceivedFileName], kept + after);
      EXPECT_TRUE(disk.allFlushed());
    }
    ASSERT_EQ(lines.size(), 6u);
    std::vector<std::uint64_t> sequences;
    for (const ReceivedLine& line : lines) sequences.push_back(line.sequence);
    EXPECT_EQ(sequences, (std::vector<std::uint64_t>{0, 1, 2, 3, 0, 1}));
  }
}

}  // namespace
}  // namespace qso::team
