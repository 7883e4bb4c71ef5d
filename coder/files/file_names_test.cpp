#include "files/file_names.h"

#include <gtest/gtest.h>

namespace coder {

namespace {

TEST(HeaderScan, OutputNameFromTheHeader) {
  struct Case {
    const char* header;
    const char* name;
  } cases[] = {
      {"btoa Begin A:PROG.COM\r\n", "PROG.COM"},
      {"btoa Begin C:\\UTIL\\Prog.Com more words\r\n", "Prog.Com"},
      {"btoa Begin ../../etc/passwd\r\n", "passwd"},
      {"btoa Begin\r\n", ""},
      {"btoa Begin   \t\r\n", ""},
      {"btoa Begin A:\\DIR\\\r\n", ""},
      {"btoa Begin ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r\n", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      // Control characters (below 32, and 127) never reach a file name.
      {"btoa Begin \x1b]0;owned\x07.bin\r\n", "_]0;owned_.bin"},
      {"btoa Begin a\x7f\x08"
       "b\r\n",
       "a__b"},
  };
  for (const Case& c : cases) EXPECT_EQ(output_name_from_header(c.header), c.name) << c.header;
}

TEST(HeaderScan, OutputNameTellsWhenControlsWereReplaced) {
  bool replaced = true;
  EXPECT_EQ(output_name_from_header("btoa Begin A:PR\x1bOG\r\n", &replaced), "PR_OG");
  EXPECT_TRUE(replaced);
  EXPECT_EQ(output_name_from_header("btoa Begin A:\x1b/PROG \x1b\r\n", &replaced), "PROG");
  EXPECT_FALSE(replaced);  // only what is left of the name counts
  // A NUL would have cut the name short where the file is created.
  EXPECT_EQ(output_name_from_header(std::string("btoa Begin nul\0cut\r\n", 20), &replaced), "nul_cut");
  EXPECT_TRUE(replaced);
}

}  // namespace

}  // namespace coder
