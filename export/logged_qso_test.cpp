#include "logged_qso.h"

#include <gtest/gtest.h>

#include "files/qso_record.h"

namespace qso {
namespace {

std::string log(const std::vector<QsoRecord>& records) {
  std::string bytes;
  for (const QsoRecord& r : records) bytes += formatQsoRecord(r);
  return bytes;
}

TEST(LoggedQso, SplitsTheExchangeAtItsNewMultiplierMark) {
  struct Case {
    const char* exchange;
    const char* report;
    const char* multiplier;
  };
  const Case cases[] = {
      {"599 - ENY", "599", "ENY"},   {"599 *      ENY", "599", "ENY"},
      {" - NH 1234", "", "NH 1234"},                         // the whole exchange is the multiplier
      {" *      NH", "", "NH"},      {"59 - -", "59", "-"},  // a multiplier may look like a mark
  };
  for (const Case& c : cases) {
    LoggedQsos read = readLoggedQsos(log({{"11/08/86", "2100", "W1AB", "20", "CW", c.exchange}}), 1);
    ASSERT_EQ(read.qsos.size(), 1u);
    EXPECT_EQ(read.qsos[0].report, c.report) << c.exchange;
    EXPECT_EQ(read.qsos[0].multiplier, c.multiplier) << c.exchange;
    EXPECT_TRUE(read.warnings.empty()) << c.exchange;
  }
}

TEST(LoggedQso, EveryPartThatCannotBeSentAsItStandsIsWarnedOfAndTheQsoKept) {
  LoggedQsos read = readLoggedQsos(log({
                                       {"DEC 9", "2100", "W1AB", "20", "CW", "599 - CT"},
                                       {"12/09/86", "25AA", "W1AB/3", "20", "CW", "599 - CT"},
                                       {"12/09/86", "2101", "w1ab", "20", "CW", "12345 *      ON"},
                                       {"12/09/86", "2102", "K1ABC", "20", "CW", "GARBLED"},
                                       {"12/09/86", "2103", "*", "20", "CW", "599 - CT"},
                                   }),
                                   5);
  EXPECT_EQ(read.qsos.size(), 4u);
  EXPECT_EQ(read.deleted, 1);
  EXPECT_EQ(read.warnings, (std::vector<ExportWarning>{
                               {1, "DATE \"DEC 9\" CANNOT BE READ"},
                               {2, "TIME \"25AA\" CANNOT BE READ"},
                               {3, "CALL \"w1ab\" IS NOT A PLAIN CALL SIGN"},
                               {3, "EXCHANGE \"12345 *      ON\" FILLS ITS 15 CHARACTERS, MAYBE CUT"},
                               {4, "EXCHANGE \"GARBLED\" CANNOT BE SPLIT"},
                           }));
  EXPECT_EQ(read.qsos[3].multiplier, "GARBLED") << "nothing is dropped";
}

TEST(LoggedQso, ALogShorterThanTheCountIsAFault) {
  std::string bytes = log({{"11/08/86", "2100", "W1AB", "20", "CW", "599 - CT"}});
  EXPECT_EQ(readLoggedQsos(bytes, 2).fault, "CONTSTLG HOLDS 1 RECORDS, BUT DUPELOGA COUNTS 2 QSOS");
  EXPECT_EQ(readLoggedQsos(bytes, 0).qsos.size(), 0u);
}

TEST(LoggedQso, PlainCallSigns) {
  for (const char* good : {"W1AB", "VE3XYZ", "W1AB/3", "VP2E/W1AB", "3DA0XX"}) EXPECT_TRUE(isPlainCall(good)) << good;
  for (const char* bad : {"", "W1AB?", "/W1AB", "W1AB/", "W1//AB", "WAB", "1234", "w1ab", "W1 AB"})
    EXPECT_FALSE(isPlainCall(bad)) << bad;
}

TEST(LoggedQso, ChronologicalOrderKeepsAnUnreadableQsoBesideItsNeighbour) {
  LoggedQsos read = readLoggedQsos(log({
                                       {"11/09/86", "0130", "K1A", "20", "CW", "599 - CT"},
                                       {"11/08/86", "2359", "K1B", "20", "CW", "599 - CT"},
                                       {"??", "2359", "K1C", "20", "CW", "599 - CT"},
                                       {"11/08/86", "2100", "K1D", "20", "CW", "599 - CT"},
                                       {"11/08/86", "2100", "K1E", "20", "CW", "599 - CT"},
                                   }),
                                   5);
  std::string calls;
  for (const LoggedQso& q : chronological(read.qsos)) calls += q.call + " ";
  EXPECT_EQ(calls, "K1D K1E K1B K1C K1A ");
}

}  // namespace
}  // namespace qso
