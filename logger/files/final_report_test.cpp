#include "files/final_report.h"

#include <gtest/gtest.h>

#include "contest/program_end.h"
#include "files/contest_save.h"
#include "contest/state_file.h"
#include "contest/testing/memory_disk.h"
#include "logger/testing/report_contest.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

using To = ReportLine::To;

const std::string kDashes(21, '-');
const std::string kColumns = "  M'PLIER/QSOS   M'PLIER/QSOS   M'PLIER/QSOS   M'PLIER/QSOS   M'PLIER/QSOS ";
const std::string kHeading = "BAND      QSO'S X Q-PTS = POINTS  M'PLRS";
const std::string kUnderline = "          -----           ------    ---";

std::vector<std::string> textOf(const std::vector<ReportLine>& report, To to) {
  std::vector<std::string> lines;
  for (const ReportLine& line : report)
    if (line.to == to) lines.push_back(line.text);
  return lines;
}

TEST(FinalReport, FileLinesByteForByte) {
  std::string sheet1 = "20" + blanks(8) + " 10 " + blanks(5) + " 1 " + blanks(4) + " 10 " + blanks(6) + " 6 ";
  std::string sheet2 = "40" + blanks(8) + " 3 " + blanks(6) + " 2 " + blanks(4) + " 6 " + blanks(7) + " 0 ";
  std::string total = "TOTAL" + blanks(5) + " 13 " + blanks(12) + " 16 " + blanks(6) + " 6 ";
  std::string expected = "\a\r\n" + blanks(26) +
                         "* MULTIPLIER SUMMARY *\r\n"
                         " \r\n \r\n \r\n" +
                         kDashes + "  MULTIPLIERS WORKED ON 20  " + kDashes +
                         "\r\n"
                         " \r\n" +
                         kColumns + "\r\n" + blanks(5) + "ENY/ 1 " + blanks(9) + "CT/ 2 " + blanks(8) + "MDC/ 3 " +
                         blanks(8) + "WWA/ 1 " + blanks(8) +
                         "STX/ 1 \r\n"
                         "ABCDEFGH/ 2  \r\n"
                         " \r\n \r\n \r\n" +
                         kDashes + "  MULTIPLIERS WORKED ON 40  " + kDashes +
                         "\r\n"
                         " \r\n" +
                         kColumns +
                         "\r\n"
                         " \r\n"
                         "\a\r\n" +
                         blanks(13) +
                         "SCORE SUMMARY\r\n"
                         "\r\n" +
                         kHeading + "\r\n" + sheet1 + "\r\n" + sheet2 + "\r\n" + kUnderline + "\r\n" + total +
                         "\r\n"
                         "\r\n" +
                         blanks(24) + "***********\r\n" + blanks(24) +
                         "*         *\r\n"
                         "SCORE =  16  X  6 " +
                         blanks(6) + "*  96 " + blanks(4) + "*\r\n" + blanks(24) + "*         *\r\n" + blanks(24) +
                         "***********\r\n";
  EXPECT_EQ(reportFileText(finalReport(reportContest())), expected);
}

TEST(FinalReport, PrinterLinesInterleaveWithTheFileInOrder) {
  ContestState s = reportContest();
  std::vector<ReportLine> report = finalReport(s);
  std::string sheet1 = "20" + blanks(8) + " 10 " + blanks(5) + " 1 " + blanks(4) + " 10 " + blanks(6) + " 6 ";
  std::string sheet2 = "40" + blanks(8) + " 3 " + blanks(6) + " 2 " + blanks(4) + " 6 " + blanks(7) + " 0 ";
  std::string total = "TOTAL" + blanks(5) + " 13 " + blanks(12) + " 16 " + blanks(6) + " 6 ";
  // From the file's table heading on, who gets which line, in order.
  std::size_t from = 0;
  while (!(report[from].to == To::file && report[from].text == kHeading)) ++from;
  std::vector<std::pair<To, std::string>> tail;
  for (std::size_t i = from; i < report.size(); ++i) tail.emplace_back(report[i].to, report[i].text);
  std::vector<std::pair<To, std::string>> expected = {
      {To::file, kHeading},
      {To::printer, ""},
      {To::printer, blanks(13) + "SCORE SUMMARY"},
      {To::printer, ""},
      {To::printer, kHeading},
      {To::file, sheet1},
      {To::printer, sheet1},
      {To::file, sheet2},
      {To::printer, sheet2},
      {To::file, kUnderline},
      {To::file, total},
      {To::file, ""},
      {To::printer, kUnderline},
      {To::printer, total},
      {To::printer, ""},
      {To::file, blanks(24) + "***********"},
      {To::file, blanks(24) + "*         *"},
      {To::file, "SCORE =  16  X  6 " + blanks(6) + "*  96 " + blanks(4) + "*"},
      {To::file, blanks(24) + "*         *"},
      {To::file, blanks(24) + "***********"},
      {To::printer, "SCORE =  96 "},
  };
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(textOf(std::vector<ReportLine>(report.begin(), report.begin() + static_cast<long>(from)), To::printer),
            std::vector<std::string>{});
}

TEST(FinalReport, SharedGroupOfFiveEntriesWithoutHardCopy) {
  ContestState s = reportContest();
  s.hardCopyAnswer = "y";
  s.separateMultipliers = 0;
  s.multiplierCount[1] = 5;
  std::vector<ReportLine> report = finalReport(s);
  EXPECT_TRUE(textOf(report, To::printer).empty());
  std::vector<std::string> file = textOf(report, To::file);
  std::vector<std::string> summary(file.begin(), file.begin() + 10);
  std::vector<std::string> expected = {
      "\a",
      blanks(26) + "* MULTIPLIER SUMMARY *",
      " ",
      " ",
      " ",
      kDashes + "  MULTIPLIERS  " + kDashes,
      " ",
      kColumns,
      blanks(5) + "ENY/ 1 " + blanks(9) + "CT/ 2 " + blanks(8) + "MDC/ 3 " + blanks(8) + "WWA/ 1 " + blanks(8) +
          "STX/ 1 ",
      " ",  // the fifth entry ended the line: the closing blank stands alone
  };
  EXPECT_EQ(summary, expected);
  EXPECT_EQ(file[10], "\a");
  EXPECT_EQ(file[13], kHeading);
  EXPECT_EQ(file[14], "20" + blanks(8) + " 10 " + blanks(5) + " 1 " + blanks(4) + " 10 ");
}

TEST(FinalReport, LongNamesAndLongScoresMoveToNewLines) {
  ContestState s;
  createResumedContest(s, 1, 100);
  s.bandName[1] = "20";
  s.pointsPerQso[1] = 41;
  s.sheetQsoCount[1] = 30000;
  s.multiplierCount[1] = 150;
  for (int j = 1; j <= 150; ++j) {
    s.multiplierName[1][j] = "M";
    s.multiplierQsos[1][j] = 1;
  }
  s.multiplierName[1][2] = "LONGNAME123456";  // would start inside the entry before it
  std::vector<std::string> file = textOf(finalReport(s), To::file);
  EXPECT_EQ(file[8], blanks(7) + "M/ 1 ");
  EXPECT_EQ(file[9],
            blanks(9) + "LONGNAME123456/ 1 " + blanks(10) + "M/ 1 " + blanks(10) + "M/ 1 " + blanks(10) + "M/ 1 ");
  std::size_t box = file.size() - 5;
  EXPECT_EQ(file[box], "SCORE =  1230000  X  150 ");
  EXPECT_EQ(file[box + 1], blanks(24) + "*  1.845E+08 ");
  EXPECT_EQ(file[box + 2], blanks(34) + "*");
}

struct Rig : StationRig {
  Rig() : StationRig({"1900"}) { state = reportContest(); }
};

TEST(QrtCommand, ClosesThePeriodSavesWithTheReportPrintsAndFinishes) {
  MemoryDisk disk;
  Rig rig;
  ContestLog log(disk, rig.state);
  log.open();
  rig.state.periodCount = 1;
  rig.state.periodStart[1] = "1800";
  rig.state.nextQsoNumber = 14;
  CommandTable table;
  addScoreCommands(table, rig.station, log, disk);
  table.find("QRT")->run();

  EXPECT_TRUE(rig.station.finished);
  EXPECT_FALSE(log.isOpen());
  EXPECT_NE(rig.console.transcript().find("SCORE SUMMARY\n"), std::string::npos);

  ContestState back;
  DiskStatus loaded = readSavedContest(disk.files["DUPELOGA"], disk.files["DUPELOGB"], back);
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(back.periodStop[1], "1900");
  EXPECT_EQ(back.elapsedHours, 1);
  std::vector<ReportLine> report = finalReport(back);
  EXPECT_EQ(disk.files["DUPELOGA"], composeStateFile(back) + reportFileText(report));
  EXPECT_EQ(rig.printer.lines, textOf(report, To::printer));
  EXPECT_EQ(rig.printer.lines.back(), "SCORE =  96 ");
}

TEST(QrtCommand, APrinterFaultComesOnlyAfterTheSave) {
  struct BrokenPrinter : Printer {
    void printLine(std::string_view) override { fault("Out of paper"); }
  };
  MemoryDisk disk;
  BrokenPrinter printer;
  StationRig rig({}, {}, &printer);
  ContestState& state = rig.state;
  state = reportContest();
  try {
    writeFinalReport(rig.station, disk);
    ADD_FAILURE() << "no fault";
  } catch (const ProgramEnd& end) {
    EXPECT_STREQ(end.what(), "Out of paper");
  }
  EXPECT_EQ(disk.files["DUPELOGA"], composeStateFile(state) + reportFileText(finalReport(state)));
}

TEST(ScoreCommand, ShowsTheScoreAndChangesNothing) {
  MemoryDisk disk;
  Rig rig;
  ContestLog log(disk, rig.state);
  CommandTable table;
  addScoreCommands(table, rig.station, log, disk);
  table.find("SCORE")->run();
  EXPECT_NE(rig.console.transcript().find(blanks(9) + "SCORE = 96 \n"), std::string::npos);
  EXPECT_TRUE(disk.files.empty());
  EXPECT_FALSE(rig.station.finished);
}

}  // namespace
}  // namespace qso
