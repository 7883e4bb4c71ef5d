#include "scp/call_history.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace qso::scp {
namespace {

using Fields = std::vector<std::string>;

TEST(CallHistory, OrderedFormTakesTheExchangeColumnsAndTheUserText) {
  CallHistory history = parseCallHistory(testsupport::readWholeFile(SCP_TESTDATA "/ordered_history.txt"));
  ASSERT_EQ(history.error, "");
  EXPECT_EQ(history.calls.size(), 4u);
  EXPECT_EQ(history.calls["W1AW"].exchange, (Fields{"59", "CT"}));  // Name is no part of the exchange
  EXPECT_EQ(history.calls["W1AW"].userText, "League station");
  EXPECT_EQ(history.calls["K1ABC"].exchange, (Fields{"59", "NH"}));  // typed in lower case
  EXPECT_EQ(history.calls["DL/W1AB/P"].exchange, (Fields{"59", "DL"}));
  EXPECT_EQ(exchangeLine(history.calls["N2XYZ"]), "599");  // an empty field dropped
}

TEST(CallHistory, PlainFormTakesEveryFieldAfterTheCall) {
  CallHistory history = parseCallHistory(testsupport::readWholeFile(SCP_TESTDATA "/plain_history.txt"));
  ASSERT_EQ(history.error, "");
  EXPECT_EQ(history.calls.size(), 4u);
  EXPECT_EQ(history.calls["DA0AA"].exchange, (Fields{"B06"}));
  EXPECT_EQ(history.calls["DA0BB"].exchange, (Fields{"x19"}));
  EXPECT_EQ(exchangeLine(history.calls["DA0DOM"]), "");
  EXPECT_EQ(history.calls["DF0XX"].exchange, (Fields{"F17"}));  // the slashed zero
}

TEST(CallHistory, RefusesADamagedFileNamingTheLine) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"!!Order!!,Name,Exch1\nAl,59\n", "line 1: the !!Order!! line names no Call column"},
      {"# c\nW1AW,59\nW1 AW,59\n", "line 3: \"W1 AW\" is not a call"},
      {"W1AW,5\x01" "9\n", "line 1: holds a control character"},
      {"!!Order!!,Exch1,Call\n59\n", "line 2: no call in the Call column"},
  };
  for (const Case& c : cases) {
    CallHistory history = parseCallHistory(c.text);
    EXPECT_EQ(history.error, c.error) << c.text;
    EXPECT_TRUE(history.calls.empty()) << c.text;
  }
}

TEST(CallHistory, ReadsThePackagedFile) {
  CallHistory history = parseCallHistory(testsupport::readWholeFile("/usr/share/hamradio-files/WAG_call_history.txt"));
  ASSERT_EQ(history.error, "");
  EXPECT_GT(history.calls.size(), 4000u);
  EXPECT_EQ(exchangeLine(history.calls["DA0AA"]), "B06");
  EXPECT_EQ(exchangeLine(history.calls["DR9W"]), "F17");
}

}  // namespace
}  // namespace qso::scp
