#include "export/formats/logged_qso.h"

#include <gtest/gtest.h>

#include "contest/qso_companion.h"
#include "contest/qso_record.h"

namespace qso {
namespace {

std::string log(const std::vector<QsoRecord>& records) {
  std::string bytes;
  for (const QsoRecord& r : records) bytes += formatQsoRecord(r);
  return bytes;
}

// A contest of `qsos` QSOs on the sheets 20 and 40CW.
ContestState contestOf(int qsos) {
  ContestState state;
  createResumedContest(state, 2, 100);
  state.contestName = "TEST";
  state.contestDate = "11/08/86";
  state.bandName[1] = "20";
  state.bandName[2] = "40CW";
  state.nextQsoNumber = static_cast<real>(qsos + 1);
  return state;
}

TEST(LoggedQso, WithoutACompanionTheRecordsExchangeIsSplitAtItsNewMultiplierMark) {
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
    LoggedQsos read = readLoggedQsos(log({{"11/08/86", "2100", "W1AB", "20", "CW", c.exchange}}), "", contestOf(1));
    ASSERT_EQ(read.qsos.size(), 1u);
    EXPECT_EQ(read.qsos[0].report, c.report) << c.exchange;
    EXPECT_EQ(read.qsos[0].multiplier, c.multiplier) << c.exchange;
    EXPECT_EQ(read.qsos[0].sheet, 0) << c.exchange;
    EXPECT_TRUE(read.warnings.empty()) << c.exchange;
  }
}

// A long report pushes the mark to the record's end, where its cut
// leaves blanks or a piece of the multiplier: the mark is never part of
// the exchange, and a multiplier cut away leaves its field blank.
TEST(LoggedQso, AMarkCutByTheRecordsEndStaysOutOfTheExchange) {
  struct Case {
    const char* exchange;
    const char* report;
    const char* multiplier;
  };
  const Case cases[] = {
      {"ALEXANDER *    ", "ALEXANDER", ""},  // NAQP's "ALEXANDER IN", new state
      {"123B74 *      C", "123B74", "C"},    // Sweepstakes' "123B74 CT", new section
      {"ALEXANDERSS - I", "ALEXANDERSS", "I"},
      {"ABCDEFGHIJKL -", "ABCDEFGHIJKL", ""},
  };
  for (const Case& c : cases) {
    LoggedQsos read = readLoggedQsos(log({{"11/08/86", "2100", "W1AB", "20", "CW", c.exchange}}), "", contestOf(1));
    ASSERT_EQ(read.qsos.size(), 1u);
    EXPECT_EQ(read.qsos[0].report, c.report) << c.exchange;
    EXPECT_EQ(read.qsos[0].multiplier, c.multiplier) << c.exchange;
    std::string shown = std::string(c.exchange).substr(0, std::string(c.exchange).find_last_not_of(' ') + 1);
    EXPECT_EQ(read.warnings,
              (std::vector<ExportWarning>{{1, "EXCHANGE \"" + shown + "\" FILLS ITS 15 CHARACTERS, MAYBE CUT"}}))
        << c.exchange;
  }
}

TEST(LoggedQso, EveryPartThatCannotBeSentAsItStandsIsWarnedOfAndTheQsoKept) {
  LoggedQsos read = readLoggedQsos(log({
                                       {"DEC 9", "2400", "W1AB", "20", "CW", "599 - CT"},
                                       {"12/09/86", "2101", "w1ab", "20", "CW", "12345 *      ON"},
                                       {"12/09/86", "2102", "K1ABC", "20", "CW", "GARBLED"},
                                       {"12/09/86", "2103", "*", "20", "CW", "599 - CT"},
                                   }),
                                   "", contestOf(4));
  EXPECT_EQ(read.qsos.size(), 3u);
  EXPECT_EQ(read.deleted, 1);
  EXPECT_EQ(read.warnings, (std::vector<ExportWarning>{
                               {2, "CALL \"w1ab\" IS NOT A PLAIN CALL SIGN"},
                               {2, "EXCHANGE \"12345 *      ON\" FILLS ITS 15 CHARACTERS, MAYBE CUT"},
                               {3, "EXCHANGE \"GARBLED\" CANNOT BE SPLIT"},
                           }));
  EXPECT_FALSE(read.qsos[0].readDate) << "asked for later, not warned of";
  EXPECT_FALSE(read.qsos[0].readTime);
  EXPECT_EQ(read.qsos[2].multiplier, "GARBLED") << "nothing is dropped";
}

TEST(LoggedQso, ACompanionRecordGivesTheExchangeAsTypedOnlyBesideItsOwnLogRecord) {
  ContestState state = contestOf(2);
  const QsoRecord records[] = {{"11/08/86", "2100", "W1AB", "40CW", "CW", "123B74 *      C"},
                               {"11/08/86", "2101", "K3AX", "40CW", "CW", "5A86 - MDC"}};
  std::string logBytes = log({records[0], records[1]});
  std::string companion = formatCompanionHeader();
  for (int n = 1; n <= 2; ++n) {
    QsoCompanion c{n,
                   logRecordCheck(formatQsoRecord(records[n - 1])),
                   contestCheckOf(state),
                   2,
                   7'025'000,
                   n == 1 ? "123B74" : "9Z99",
                   n == 1 ? "CT" : "XX"};
    companion += formatQsoCompanion(c);
  }
  // Record 2 was rewritten after its companion: that one is not believed.
  logBytes.replace(47 + 12, 4, "K3AY");

  LoggedQsos read = readLoggedQsos(logBytes, companion, state);
  ASSERT_EQ(read.qsos.size(), 2u);
  EXPECT_EQ(read.qsos[0].report, "123B74");
  EXPECT_EQ(read.qsos[0].multiplier, "CT") << "the section CONTSTLG cut";
  EXPECT_EQ(read.qsos[0].sheet, 2);
  EXPECT_EQ(read.qsos[0].frequencyHz, 7'025'000u);
  EXPECT_EQ(read.qsos[1].report, "5A86");
  EXPECT_EQ(read.qsos[1].multiplier, "MDC");
  EXPECT_EQ(read.qsos[1].frequencyHz, 0u);
  EXPECT_TRUE(read.warnings.empty());
}

TEST(LoggedQso, ALogShorterThanTheCountIsAFault) {
  std::string bytes = log({{"11/08/86", "2100", "W1AB", "20", "CW", "599 - CT"}});
  EXPECT_EQ(readLoggedQsos(bytes, "", contestOf(2)).fault, "CONTSTLG HOLDS 1 RECORDS, BUT DUPELOGA COUNTS 2 QSOS");
  EXPECT_EQ(readLoggedQsos(bytes, "", contestOf(0)).qsos.size(), 0u);
}

TEST(LoggedQso, PlainCallSigns) {
  for (const char* good : {"W1AB", "VE3XYZ", "W1AB/3", "VP2E/W1AB", "3DA0XX"}) EXPECT_TRUE(isPlainCall(good)) << good;
  for (const char* bad : {"", "W1AB?", "/W1AB", "W1AB/", "W1//AB", "WAB", "1234", "w1ab", "W1 AB"})
    EXPECT_FALSE(isPlainCall(bad)) << bad;
}

}  // namespace
}  // namespace qso
