#include "conversion/write_behind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

constexpr size_t block = 1000;  // small blocks, so that the ring wraps

std::string pattern(size_t n, size_t from) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((from + i) * 7 % 251);
  return s;
}

TEST(WriteBehind, WritesEveryByteInOrderAndFinishes) {
  auto* sink = new MemorySink;
  WriteBehindSink behind(std::unique_ptr<ByteSink>(sink), 2, block);
  std::string all;
  for (size_t n : {size_t{0}, size_t{1}, block - 1, block, block + 1, 3 * block + 5, size_t{17}}) {
    std::string piece = pattern(n, all.size());
    EXPECT_TRUE(behind.write_all(reinterpret_cast<const uint8_t*>(piece.data()), n));
    all += piece;
  }
  EXPECT_TRUE(behind.settle(all.size()));
  EXPECT_TRUE(behind.finish());
  EXPECT_FALSE(behind.write_failed());
  EXPECT_EQ(sink->bytes(), all);
}

// A full disk at every block boundary and inside blocks: the same bytes
// reach the sink as when writing at once; finish tells the failure, and
// settle tells whether the bytes before a point were all written.
TEST(WriteBehind, AFailedWriteIsToldLaterAndNothingIsWrittenAfterIt) {
  // A codec's writes: a short one, whole blocks, a short one at the end.
  const std::vector<size_t> writes = {40, block, block, block, block, 300};
  size_t total = 0;
  for (size_t n : writes) total += n;
  std::vector<long> capacities;
  for (long c : {0L, 1L, 39L, 40L, 41L}) capacities.push_back(c);
  for (size_t at = 40; at <= total; at += block)
    for (long d : {-1L, 0L, 1L, static_cast<long>(block / 2)}) capacities.push_back(static_cast<long>(at) + d);

  // A ring of blocks, and none: writing as asked, as for a small file.
  for (size_t blocks : {size_t{2}, size_t{0}})
    for (long capacity : capacities) {
      SCOPED_TRACE("blocks " + std::to_string(blocks));
      MemorySink direct(capacity);
      std::vector<bool> direct_ok;
      auto* sink = new MemorySink(capacity);
      WriteBehindSink behind(std::unique_ptr<ByteSink>(sink), blocks, block);
      size_t at = 0;
      for (size_t n : writes) {
        std::string piece = pattern(n, at);
        direct_ok.push_back(direct.write_all(reinterpret_cast<const uint8_t*>(piece.data()), n));
        behind.write_all(reinterpret_cast<const uint8_t*>(piece.data()), n);
        at += n;
      }
      bool failed = capacity < static_cast<long>(total);
      // The bytes before the start of each write were all written unless an
      // earlier write failed.
      size_t start = 0;
      for (size_t w = 0; w < writes.size(); ++w) {
        bool before_ok = w == 0 || direct_ok[w - 1];
        EXPECT_EQ(behind.settle(start), before_ok) << "capacity " << capacity << " write " << w;
        start += writes[w];
      }
      EXPECT_EQ(behind.finish(), !failed) << capacity;
      EXPECT_EQ(behind.write_failed(), failed) << capacity;
      EXPECT_EQ(sink->bytes(), direct.bytes()) << capacity;
    }
}

// A sink whose one write fails, taking the others again.
class OnceFailingSink : public MemorySink {
 public:
  explicit OnceFailingSink(int failing) : failing_(failing) {}
  bool write_all(const uint8_t* buf, size_t n) override {
    return writes_++ != failing_ && MemorySink::write_all(buf, n);
  }

 private:
  int failing_, writes_ = 0;
};

TEST(WriteBehind, NothingIsWrittenAfterAFailedWrite) {
  auto* sink = new OnceFailingSink(2);
  WriteBehindSink behind(std::unique_ptr<ByteSink>(sink), 2, block);
  std::string bytes = pattern(6 * block, 0);
  for (size_t at = 0; at < bytes.size(); at += block)
    behind.write_all(reinterpret_cast<const uint8_t*>(bytes.data()) + at, block);
  EXPECT_FALSE(behind.finish());
  EXPECT_EQ(sink->bytes(), bytes.substr(0, 2 * block));
}

// A sink that takes every byte but cannot be closed.
class UnclosableSink : public MemorySink {
 public:
  bool finish() override { return false; }
};

TEST(WriteBehind, AFailedFinishIsNoFailedWrite) {
  WriteBehindSink behind(std::make_unique<UnclosableSink>(), 2, block);
  std::string bytes = pattern(5 * block, 0);
  EXPECT_TRUE(behind.write_all(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_FALSE(behind.finish());
  EXPECT_FALSE(behind.write_failed());
}

}  // namespace

}  // namespace coder
