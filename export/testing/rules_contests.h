// Contests logged with the rules they were set up with: the logger's own
// files from a run of it, and beside them the set-up the rules library
// writes, as a contest set up with --contest keeps it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "contest/qso_record.h"
#include "contest/rules_library.h"
#include "contest/setup_file.h"
#include "export/testing/fixture_contests.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {

struct RulesQso {
  std::string band;  // as the logger's sheet and the rules name it
  std::string call;
  std::string exchange;   // as typed after the call
  std::string mode = "";  // the logger's mode, when it changes here
};

// On two bands at least: the set-up of one sheet asks otherwise.
struct RulesContest {
  std::string name;  // the rules' Cabrillo name, also the logger's
  std::string mode;  // the logger's mode at the start
  contest::Station station;
  std::vector<RulesQso> qsos;
};

// Every band the QSOs are on, in order of first use.
inline std::vector<std::string> bandsOf(const RulesContest& c) {
  std::vector<std::string> bands;
  for (const RulesQso& q : c.qsos)
    if (std::find(bands.begin(), bands.end(), q.band) == bands.end()) bands.push_back(q.band);
  return bands;
}

// The folder's files after the contest, QSORULES.TXT among them.  The
// logger of this branch logs each QSO under a stand-in call of its own
// (it takes neither every call a rules contest logs, "KH6/W1AB", nor a
// dupe on its sheet); each record and its companion then get the QSO's
// call and exchange, the companion's checks made again, as a logger set
// up with the rules writes them.
inline MemoryDisk loggedWithRules(const RulesContest& c) {
  std::vector<std::string> bands = bandsOf(c);
  std::vector<std::string> typed = contestSetUp(c.name, bands, "06/01/26", c.mode);
  std::string band = bands[0];
  int minute = 1;
  for (const RulesQso& q : c.qsos) {
    if (q.band != band) typed.push_back("QSY " + (band = q.band));
    if (!q.mode.empty()) typed.push_back("MODE " + q.mode);
    char line[40];
    std::snprintf(line, sizeof line, "W%d%c%c%c 599 X %02d%02d", minute % 10, 'A' + minute / 676 % 26,
                  'A' + minute / 26 % 26, 'A' + minute % 26, minute / 60 % 24, minute % 60);
    ++minute;
    typed.push_back(line);
  }
  MemoryDisk disk;
  logContest(disk, typed);
  std::string& log = disk.files[kLogFileName];
  std::string& companions = disk.files[kCompanionFileName];
  const CompanionLayout layout;
  for (std::size_t i = 0; i < c.qsos.size(); ++i) {
    const std::string& exchange = c.qsos[i].exchange;
    std::size_t blank = exchange.find(' ');
    std::string report = blank == std::string::npos ? "" : exchange.substr(0, blank);
    std::string multiplier = blank == std::string::npos ? exchange : exchange.substr(blank + 1);
    QsoRecord record = parseQsoRecord(std::string_view(log).substr(i * kQsoRecordSize, kQsoRecordSize));
    record.call = c.qsos[i].call;
    record.exchange = exchangeText(report, "-", multiplier);
    std::string bytes = formatQsoRecord(record);
    log.replace(i * kQsoRecordSize, kQsoRecordSize, bytes);
    std::size_t at = layout.recordOffset(static_cast<int>(i) + 1);
    std::optional<QsoCompanion> companion =
        parseQsoCompanion(std::string_view(companions).substr(at, kCompanionRecordSize));
    if (!companion) return {};
    companion->logCheck = logRecordCheck(bytes);
    companion->report = report;
    companion->multiplier = multiplier;
    companions.replace(at, kCompanionRecordSize, formatQsoCompanion(*companion));
  }
  auto rules = contest::loadRules(c.name, contest::rulesFolders(""));
  disk.files[kContestRulesFileName] = contest::writeSetup(std::get<contest::Rules>(rules), c.station, "VER20230502");
  return disk;
}

// The header's answers after the call and the contest name, which the
// rules give.
inline std::vector<std::string> categoryAnswers(const std::string& mode) {
  std::vector<std::string> all = headerAnswers("", "", "ALL", mode);
  return {all.begin() + 2, all.end()};
}

struct Exported {
  testsupport::ProgramRun run;
  std::string cabrillo;
};

// The folder's files exported through the built qsoexport, `answers` its
// input; the Cabrillo log it wrote, if any.
inline Exported exportThrough(const MemoryDisk& disk, const std::vector<std::string>& answers,
                              std::vector<std::string> environment = {}) {
  testsupport::TempFolder folder("qsoexport-rules");
  for (const auto& [name, contents] : disk.files) folder.write(name, contents);
  Exported e;
  e.run = testsupport::ChildProgram::run(QSOEXPORT_PATH, folder.path(), answers,
                                         programEnvironment(std::move(environment)));
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().extension() == ".LOG") e.cabrillo = testsupport::readWholeFile(entry.path().string());
  return e;
}

}  // namespace qso
