#include "scp/master_file.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace qso::scp {
namespace {

TEST(MasterList, TakesTheAwkwardFormsOfRealFiles) {
  MasterList list = parseMasterList(testsupport::readWholeFile(SCP_TESTDATA "/awkward.scp"));
  EXPECT_EQ(list.error, "");
  EXPECT_EQ(list.version, "VER20261201");
  // Lower case raised, blanks and CR dropped, the slashed zero a digit,
  // portable and prefix forms kept whole, comments and blank lines skipped.
  EXPECT_EQ(list.calls, (std::vector<std::string>{"W1AW", "K1ABC", "N2XYZ", "DL/W1AB/P", "W1AB", "OH0/DL1XX",
                                                  "EA8/DK1RI/P", "DL01ABC", "W1ABC"}));
}

TEST(MasterList, RefusesADamagedFileNamingTheLine) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"W1AW\nW1 AB\n", "line 2: not a call (letters, digits and / only)"},
      {"# head\n\nW1AW\n\x01\x7f\xff\n", "line 4: not a call (letters, digits and / only)"},
      {"W1AW\nABCDEFGHIJKLMNOPQRSTU\n", "line 2: too long for a call"},
      {"///\n", "line 1: not a call (letters, digits and / only)"},
      {"W1AW\nW1-AB", "line 2: not a call (letters, digits and / only)"},
  };
  for (const Case& c : cases) {
    MasterList list = parseMasterList(c.text);
    EXPECT_EQ(list.error, c.error) << c.text;
    EXPECT_TRUE(list.calls.empty()) << c.text;  // nothing half taken
  }
}

TEST(MasterList, ReadsThePackagedFile) {
  MasterList list = parseMasterList(testsupport::readWholeFile("/usr/share/hamradio-files/MASTER.SCP"));
  EXPECT_EQ(list.error, "");
  EXPECT_GT(list.calls.size(), 80000u);
  EXPECT_EQ(list.version.rfind("VER", 0), 0u);
  EXPECT_NE(std::find(list.calls.begin(), list.calls.end(), "EA8/DK1RI/P"), list.calls.end());
}

}  // namespace
}  // namespace qso::scp
