#include "conversion/read_ahead.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

// What a reader gets, read by read: the bytes of each, then "<end>" or
// "<error>".
std::vector<std::string> reads_of(ByteSource& source, bool lending, size_t stop_after = SIZE_MAX) {
  std::vector<std::string> reads;
  std::vector<uint8_t> buf(ByteReader::block_size);
  while (reads.size() < stop_after) {
    const uint8_t* data = buf.data();
    long got = lending ? source.lend(data) : source.read_some(buf.data(), buf.size());
    if (got <= 0) {
      reads.push_back(got == 0 ? "<end>" : "<error>");
      // It stays at the end or the error.
      long again = lending ? source.lend(data) : source.read_some(buf.data(), buf.size());
      EXPECT_EQ(again, got);
      break;
    }
    reads.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(got));
  }
  return reads;
}

std::string random_bytes(size_t n) {
  std::mt19937 rng(static_cast<unsigned>(n));
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

struct Case {
  size_t size, chunk;
  long fail_after;  // -1: never
};

// The reads are the source's own, in the same pieces, lent or copied out,
// with the end or the error where it came: at a read's boundary, inside
// one, at the start; through a ring that fills and wraps.
TEST(ReadAhead, GivesTheSourcesReadsAndItsEndOrError) {
  const size_t block = ByteReader::block_size;
  const std::vector<Case> cases = {
      {0, block, -1},
      {1, block, -1},
      {5 * block + 17, block, -1},
      {5 * block, block, -1},
      {300000, 7777, -1},  // short reads
      {1000, 1, -1},
      {5 * block, block, 0},
      {5 * block, block, static_cast<long>(2 * block)},
      {5 * block, block, static_cast<long>(2 * block + block / 2)},
      {5 * block, block, static_cast<long>(5 * block)},
      {300000, 7777, 7777 * 20},
      {300000, 7777, 7777 * 20 + 5},
  };
  for (const Case& c : cases) {
    std::string bytes = random_bytes(c.size);
    MemorySource direct(bytes, c.chunk, c.fail_after);
    std::vector<std::string> expected = reads_of(direct, false);
    for (size_t blocks : {2, 8}) {
      std::string what = "size " + std::to_string(c.size) + " chunk " + std::to_string(c.chunk) + " fail " +
                         std::to_string(c.fail_after) + " blocks " + std::to_string(blocks);
      ReadAheadSource lent(std::make_unique<MemorySource>(bytes, c.chunk, c.fail_after), blocks);
      EXPECT_EQ(reads_of(lent, true), expected) << what;
      ReadAheadSource copied(std::make_unique<MemorySource>(bytes, c.chunk, c.fail_after), blocks);
      EXPECT_EQ(reads_of(copied, false), expected) << what;
    }
  }
}

// Read in smaller pieces than the source's, the same bytes come, and then
// the same error.
TEST(ReadAhead, SmallReadsTakeEachBlockInPieces) {
  std::string bytes = random_bytes(200000);
  ReadAheadSource source(std::make_unique<MemorySource>(bytes, 50000, 150001), 2);
  std::string got;
  uint8_t buf[999];
  long n;
  while ((n = source.read_some(buf, sizeof buf)) > 0) got.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
  EXPECT_EQ(n, -1);
  EXPECT_EQ(got, bytes.substr(0, 150001));
}

// What is left to read, as of the file; and a reader that stops early
// stops the thread, which is waiting for room in a full ring.
TEST(ReadAhead, TellsWhatIsLeftAndStopsEarly) {
  std::string bytes = random_bytes(10 * ByteReader::block_size);
  auto source = std::make_unique<ReadAheadSource>(std::make_unique<MemorySource>(bytes), 2);
  EXPECT_EQ(source->size(), bytes.size());
  EXPECT_EQ(reads_of(*source, true, 3).size(), 3u);
  EXPECT_EQ(source->size(), bytes.size() - 3 * ByteReader::block_size);
  source.reset();  // returns: the thread is stopped, not left waiting
}

}  // namespace

}  // namespace coder
