// The fixture contests exported: both files byte for byte as kept in
// testdata, every question answered once, and the same again from a second
// run.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "export_run.h"
#include "export/testing/export_test_contest.h"
#include "export/testing/fixture_contests.h"
#include "contest/testing/memory_folder_lock.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

TEST(FixtureExports, EachContestGivesItsExpectedFiles) {
  for (const FixtureContest& contest : fixtureContests()) {
    MemoryDisk disk;
    logContest(disk, contest.typed);
    ScriptedConsole console(contest.answers);
    Screen screen(console);
    MemoryLockFolder folder;
    MemoryFolderLock lock(folder);
    EXPECT_EQ(runExport(screen, disk, lock), kExportDone) << console.transcript();
    EXPECT_FALSE(console.inputLeft()) << contest.base;
    EXPECT_EQ(disk.files[contest.base + ".LOG"], testdataFile(contest.base + ".LOG")) << contest.base;
    EXPECT_EQ(disk.files[contest.base + ".ADI"], testdataFile(contest.base + ".ADI")) << contest.base;

    // Run again with nothing changed: nothing asked, every file (the
    // answers too) byte for byte the same.
    std::map<std::string, std::string> first = disk.files;
    ScriptedConsole again(std::vector<std::string>{});
    Screen againScreen(again);
    MemoryFolderLock againLock(folder);
    EXPECT_EQ(runExport(againScreen, disk, againLock), kExportDone) << again.transcript();
    EXPECT_EQ(disk.files, first) << contest.base;
  }
}

}  // namespace
}  // namespace qso
