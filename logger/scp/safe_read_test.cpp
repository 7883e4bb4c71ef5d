#include "scp/safe_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/temp_folder.h"

namespace qso::scp {
namespace {

TEST(FieldFile, ReadsOnlyARegularFileWithinTheLimit) {
  testsupport::TempFolder folder("scp-read");
  folder.write("MASTER.SCP", "W1AW\n");
  ASSERT_EQ(::symlink(folder.file("MASTER.SCP").c_str(), folder.file("link").c_str()), 0);
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);  // nobody writes: a plain open would wait
  struct Case {
    std::string name;
    std::size_t limit;
    std::string text, error;
  } cases[] = {
      {"MASTER.SCP", 100, "W1AW\n", ""},
      {"MASTER.SCP", 4, "", "is larger than 4 bytes"},
      {"link", 100, "", "is a link; name the file itself"},
      {"fifo", 100, "", "is not a regular file"},
      {"missing", 100, "", "No such file or directory"},
      {".", 100, "", "is not a regular file"},
  };
  for (const Case& c : cases) {
    FileText file = readFieldFile(folder.file(c.name), c.limit);
    EXPECT_EQ(file.text, c.text) << c.name;
    EXPECT_EQ(file.error, c.error) << c.name;
  }
}

}  // namespace
}  // namespace qso::scp
