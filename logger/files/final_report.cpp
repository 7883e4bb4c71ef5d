#include "files/final_report.h"

#include <algorithm>

#include "console/column_rule.h"
#include "contest/number_format.h"
#include "core/operating_time.h"
#include "files/contest_save.h"
#include "files/score_table.h"

namespace qso {

namespace {

class Report {
 public:
  explicit Report(bool hardCopy) : hardCopy_(hardCopy) {}

  void file(std::vector<std::string> lines) { add(ReportLine::To::file, std::move(lines)); }
  void file(std::string line) { file(std::vector<std::string>{std::move(line)}); }
  void printer(std::vector<std::string> lines) {
    if (hardCopy_) add(ReportLine::To::printer, std::move(lines));
  }
  void printer(std::string line) { printer(std::vector<std::string>{std::move(line)}); }
  std::vector<ReportLine> take() { return std::move(lines_); }

 private:
  void add(ReportLine::To to, std::vector<std::string> lines) {
    for (std::string& text : lines) lines_.push_back({to, std::move(text)});
  }
  bool hardCopy_;
  std::vector<ReportLine> lines_;
};

void multiplierSummary(const ContestState& s, Report& report) {
  LineComposer line;
  bool separate = s.separateMultipliers == 1;
  int groups = separate ? s.sheets() : 1;
  report.file("\a");
  report.file(line.at(27, "* MULTIPLIER SUMMARY *").end().take());
  for (int g = 1; g <= groups; ++g) {
    report.file({" ", " ", " "});
    std::string title = std::string(21, '-') + "  MULTIPLIERS";
    if (separate) title += " WORKED ON " + s.bandName[g];
    report.file(title + "  " + std::string(21, '-'));
    report.file(" ");
    std::string columns;
    for (int i = 0; i < 5; ++i) columns += "  M'PLIER/QSOS ";
    report.file(columns);
    // Each name ends just before the slash, and the slashes stand in
    // columns 9, 24, 39, 54 and 69.
    int column = 9;
    int entries = std::min<int>(s.multiplierCount[g], kMaxMultipliers);
    for (int j = 1; j <= entries; ++j) {
      const std::string& name = s.multiplierName[g][j];
      line.at(column - static_cast<int>(name.size()), name + "/" + formatNumber(s.multiplierQsos[g][j]));
      column += 15;
      if (column > 74) {
        column = 9;
        line.end();
      }
    }
    report.file(line.put(" ").end().take());
  }
}

}  // namespace

namespace {

// The report from the table and the score: FORMULA in figures ("4  X  1")
// and SCORE as the box and the printer show them.
std::vector<ReportLine> reportOf(const ContestState& s, const ScoreTable& table, const std::string& formula,
                                 const std::string& score) {
  Report report(s.hardCopy());
  multiplierSummary(s, report);

  LineComposer line;
  report.file("\a");
  report.file(line.at(14, "SCORE SUMMARY").end().take());
  report.file("");
  report.file(table.heading);
  report.printer("");
  report.printer(line.at(14, "SCORE SUMMARY").end().take());
  report.printer("");
  report.printer(table.heading);
  for (const std::vector<std::string>& sheet : table.sheetLines) {
    report.file(sheet);
    report.printer(sheet);
  }
  report.file(table.underline);
  report.file(table.totalLines);
  report.file("");
  report.printer(table.underline);
  report.printer(table.totalLines);
  report.printer("");

  report.file(line.at(25, "***********").end().take());
  report.file(line.at(25, "*         *").end().take());
  line.put("SCORE = " + formula);
  line.at(25, "* " + score).at(35, "*");
  report.file(line.end().take());
  report.file(line.at(25, "*         *").end().take());
  report.file(line.at(25, "***********").end().take());

  report.printer("SCORE = " + score);
  if (!s.claimedScoreLine.empty()) {
    report.file("");
    report.file(s.claimedScoreLine);
    report.printer(s.claimedScoreLine);
  }
  return report.take();
}

}  // namespace

std::vector<ReportLine> finalReport(const ContestState& s) {
  ScoreFigures figures = scoreFigures(s, true);
  return reportOf(s, scoreTable(s, figures), formatReal(figures.totalPoints) + " X " + formatReal(figures.totalMultipliers),
                  formatReal(figures.score));
}

std::vector<ReportLine> finalReport(const ContestState& s, const RulesScore& rules) {
  return reportOf(s, scoreTable(s, rules), rules.formula, formatNumber(static_cast<long>(rules.claimed)));
}

std::string reportFileText(const std::vector<ReportLine>& report) {
  std::string text;
  for (const ReportLine& line : report) {
    if (line.to != ReportLine::To::file) continue;
    text += line.text;
    text += "\r\n";
  }
  return text;
}

namespace {

void writeReport(Station& station, Disk& disk, const std::vector<ReportLine>& report) {
  // Saved first: a printer fault then loses nothing.
  saveContest(station, disk, reportFileText(report));
  for (const ReportLine& line : report)
    if (line.to == ReportLine::To::printer) station.printer.printLine(line.text);
}

}  // namespace

void writeFinalReport(Station& station, Disk& disk) { writeReport(station, disk, finalReport(station.state)); }

void writeFinalReport(Station& station, Disk& disk, const RulesScore& rules) {
  writeReport(station, disk, finalReport(station.state, rules));
}

void quitContest(Station& station, ContestLog& log, Disk& disk, const std::function<void()>& show,
                 const RulesScore* rules) {
  closePeriod(station);
  show();
  closeAllFiles(log);
  if (rules) writeFinalReport(station, disk, *rules);
  else writeFinalReport(station, disk);
  station.finished = true;
}

void addScoreCommands(CommandTable& table, Station& station, ContestLog& log, Disk& disk) {
  table.add("SCORE", [&station] { showScore(station); });
  table.add("QRT", [&station, &log, &disk] { quitContest(station, log, disk, [&station] { showScore(station); }); });
}

}  // namespace qso
