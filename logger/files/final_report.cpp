#include "files/final_report.h"

#include <algorithm>

#include "core/column_rule.h"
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

std::vector<ReportLine> finalReport(const ContestState& s) {
  Report report(s.hardCopy());
  multiplierSummary(s, report);

  ScoreFigures figures = scoreFigures(s, true);
  ScoreTable table = scoreTable(s, figures);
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
  line.put("SCORE = " + formatReal(figures.totalPoints) + " X " + formatReal(figures.totalMultipliers));
  line.at(25, "* " + formatReal(figures.score)).at(35, "*");
  report.file(line.end().take());
  report.file(line.at(25, "*         *").end().take());
  report.file(line.at(25, "***********").end().take());

  report.printer("SCORE = " + formatReal(figures.score));
  return report.take();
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

void writeFinalReport(Station& station, Disk& disk) {
  std::vector<ReportLine> report = finalReport(station.state);
  // Saved first: a printer fault then loses nothing.
  saveContest(station, disk, reportFileText(report));
  for (const ReportLine& line : report)
    if (line.to == ReportLine::To::printer) station.printer.printLine(line.text);
}

void addScoreCommands(CommandTable& table, Station& station, ContestLog& log, Disk& disk) {
  table.add("SCORE", [&station] { showScore(station); });
  table.add("QRT", [&station, &log, &disk] {
    closePeriod(station);
    showScore(station);
    closeAllFiles(log);
    writeFinalReport(station, disk);
    station.finished = true;
  });
}

}  // namespace qso
