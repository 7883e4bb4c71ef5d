#include "contest/testing/memory_disk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace qso {
namespace {

using Files = std::map<std::string, std::string>;

// A power cut keeps what was flushed and nothing else.
TEST(MemoryDisk, APowerCutDropsWhatWasNotFlushed) {
  struct Case {
    const char* what;
    std::function<void(MemoryDisk&)> run;
    Files afterCut;
  };
  const Files before = {{"OLD", "old"}};  // on the disk as the test starts
  const Case cases[] = {
      {"a new file, nothing flushed", [](MemoryDisk& d) { d.writeFile("NEW", "x"); }, before},
      {"a new file flushed, not its name",
       [](MemoryDisk& d) {
         d.writeFile("NEW", "x");
         d.flushFile("NEW");
       },
       before},
      {"a new name flushed, not its contents",
       [](MemoryDisk& d) {
         d.writeFile("NEW", "x");
         d.flushFolder();
       },
       {{"OLD", "old"}, {"NEW", ""}}},
      {"a new file and its name flushed",
       [](MemoryDisk& d) {
         d.writeFile("NEW", "x");
         d.flushFile("NEW");
         d.flushFolder();
         d.writeFile("NEW", "later");
       },
       {{"OLD", "old"}, {"NEW", "x"}}},
      {"an old file written over", [](MemoryDisk& d) { d.overwriteFile("OLD", "new"); }, before},
      {"an appended line", [](MemoryDisk& d) { d.appendFile("OLD", "+"); }, before},
      {"a rename and a removal not flushed",
       [](MemoryDisk& d) {
         d.rename("OLD", "MOVED");
         d.writeFile("OLD", "again");
         d.flushFile("OLD");
         d.remove("MOVED");
       },
       before},
      {"a rename flushed keeps the contents with the name",
       [](MemoryDisk& d) {
         d.rename("OLD", "MOVED");
         d.flushFolder();
       },
       {{"MOVED", "old"}}},
      {"a flush through a second name",
       [](MemoryDisk& d) {
         d.link("OLD", "SECOND");
         d.remove("OLD");
         d.overwriteFile("SECOND", "new");
         d.flushFile("SECOND");
         d.flushFolder();
       },
       {{"SECOND", "new"}}},
      {"record writes, one of them flushed",
       [](MemoryDisk& d) {
         std::unique_ptr<RecordFile> file;
         d.openRecordFile("OLD", &file);
         file->writeAt(0, "O");
         file->flush();
         file->writeAt(1, "X");
       },
       {{"OLD", "Old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDisk disk;
    disk.files = before;
    c.run(disk);
    EXPECT_EQ(disk.allFlushed(), disk.files == c.afterCut);
    disk.powerCut();
    EXPECT_EQ(disk.files, c.afterCut);
  }
}

TEST(MemoryDisk, ThePowerFailsRightAfterTheOperationItWasToldOf) {
  MemoryDisk disk;
  disk.writeFile("A", "a");
  disk.flushFile("A");
  disk.cutPowerAfter(disk.operations() + 2);
  disk.flushFolder();
  EXPECT_THROW(disk.writeFile("B", "b"), PowerCut);
  EXPECT_EQ(disk.files, (Files{{"A", "a"}}));
  EXPECT_EQ(disk.log.back(), "power cut");
  disk.writeFile("C", "c");  // the power is back
  EXPECT_EQ(disk.files.count("C"), 1u);
}

}  // namespace
}  // namespace qso
