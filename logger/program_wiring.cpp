#include "program_wiring.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <vector>

#include "core/command_table.h"
#include "core/entry_line.h"
#include "core/operating_time.h"
#include "contest/program_end.h"
#include "console/screen.h"
#include "core/startup.h"
#include "entry/band_mode_date.h"
#include "entry/delete_last.h"
#include "entry/edit_qso.h"
#include "entry/qso_entry.h"
#include "entry/status_display.h"
#include "contest/contest_journal.h"
#include "files/contest_log.h"
#include "files/contest_save.h"
#include "files/final_report.h"
#include "contest/state_file.h"
#include "keyer/keyer_part.h"
#include "keyer/rig_keyer.h"
#include "rig/radio_part.h"
#include "rules/rules_part.h"
#include "scp/scp_part.h"
#include "team/team_part.h"
#include "team/team_screen.h"

namespace qso {

namespace {

// Makes every change to the saved state durable before the next prompt,
// so that a run that is cut off at any moment loses at most the entry
// being typed: by one entry of the journal, and every kChangesPerSave
// changes (or kJournalBytesPerSave bytes) by a save of the whole pair,
// which empties the journal.
class AutoSave {
 public:
  AutoSave(Station& station, Disk& disk, ContestLog& log)
      : station_(station), disk_(disk), log_(log), journal_(disk) {
    log.journalTo(&journal_.pendingRecords());
  }

  // A save cut off by its own fault is not tried again.
  void save() {
    if (beforeSave) beforeSave();
    midChange_ = true;
    if (journal_.wantsSave()) saveWhole();
    else journal_.append(station_.state);
    midChange_ = false;
  }
  // The whole pair now: at the first prompt, and before a run ends.
  void saveWhole() {
    midChange_ = true;
    log_.flush();
    saveAfterChange(station_, disk_);
    journal_.saved(station_.state);
    midChange_ = false;
  }
  // The first prompt of a resume: the pair on the disk is already the
  // state resumed, so the answers of the start-up alone (a new period,
  // say) are a change for the journal, not a save.
  void firstPrompt(PairOnDisk& onDisk) {
    if (!onDisk.isResumedState) return saveWhole();
    midChange_ = true;
    bool changed = composeStateFile(station_.state) != onDisk.stateText;
    journal_.saved(station_.state, std::move(onDisk.stateText), std::move(onDisk.slotFile));
    if (changed) journal_.append(station_.state);
    midChange_ = false;
  }
  // A row saved the pair itself (SAVE, QRX): the journal starts anew.
  void savedByRow() { journal_.saved(station_.state); }

  // Wraps a row: saves when the row may have changed the saved state.  A
  // fault inside such a row may leave the state half changed, or lie in a
  // save itself: the save on the disk then stays as it is.
  std::function<void()> around(std::function<void()> run, bool (AutoSave::*changed)()) {
    return [this, run = std::move(run), changed] {
      before_ = station_.state.nextQsoNumber;
      undoBefore_ = station_.state.undoSlot;
      midChange_ = true;
      run();
      if ((this->*changed)()) save();
      midChange_ = false;
    };
  }
  // A call entry changes the state only by logging a QSO.
  bool logged() { return station_.state.nextQsoNumber != before_; }
  // X changes it only when there was something to take back.
  bool tookBack() { return undoBefore_ != 0; }
  // An edit may change the tables without changing any count.
  bool always() { return true; }
  // Rows that save by themselves.
  bool never() { return false; }
  bool savedItself() {
    savedByRow();
    return false;
  }

  // Whether the state is whole: no row that changes or saves it was cut off.
  bool stateIsWhole() const { return !midChange_; }

  // Runs first in every save; may end the run instead.
  std::function<void()> beforeSave;

 private:
  Station& station_;
  Disk& disk_;
  ContestLog& log_;
  real before_ = 0;
  int16 undoBefore_ = 0;
  bool midChange_ = false;
  ContestJournal journal_;
};

// What a part of its own asks to be told of each change to the log, once
// the change is saved (each hook may be empty).
struct ChangeHooks {
  std::function<void(real qsoBefore)> qsoEntered;  // a call entry; nextQsoNumber before it
  std::function<void(real qsoBefore)> tookBack;    // X
  std::function<void()> edited;                    // EDIT
  std::function<void()> closing;                   // QRT
};

// The whole logger around one contest: the state, the outside world, and
// what every folder's rows and start-up steps are entered into.
struct Program {
  Program(Console& console, Clock& clock, Printer& printer, Disk& disk)
      : screen(console),
        station{state, screen, clock, printer},
        disk(disk),
        log(disk, state),
        autoSave(station, disk, log) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ContestState state;
  Screen screen;
  Station station;
  Disk& disk;
  ContestLog log;
  AutoSave autoSave;
  PairOnDisk pairOnDisk;  // what the resume found
  CommandTable table;
  StartupSteps steps;
  bool contestExists = false;
  // The folder's lock, and whether another qsokeeper took the folder.
  FolderLock* lock = nullptr;
  bool folderLost = false;
  // The parts told of each change once it is saved, in this order.
  std::vector<ChangeHooks> toldOfChanges;
  // Parts of their own; last, so that they end before what they refer to.
  std::unique_ptr<RadioPart> radio;
  std::unique_ptr<team::TeamPart> team;
  std::unique_ptr<scp::ScpPart> scp;
  std::unique_ptr<keyer::RigKeyer> rigKeyer;
  std::unique_ptr<keyer::KeyerPart> keyer;
  std::unique_ptr<rules::RulesPart> rules;
};

// Two programs on one contest would write over each other's records and
// saves: before anything of the folder is read or written, it is ours.
bool takeFolder(FolderLock& lock, Screen& screen) {
  LockResult locked = lock.take(LockKind::alone);
  if (locked.status == LockStatus::taken) return true;
  if (locked.status == LockStatus::heldAlone) screen.line("ANOTHER QSOKEEPER IS USING THE CONTEST IN THIS FOLDER.");
  else if (locked.status == LockStatus::heldShared)
    screen.line("QSOEXPORT IS READING THE CONTEST IN THIS FOLDER. START AGAIN WHEN IT HAS ENDED.");
  else screen.line(locked.fault);
  return false;
}

// The operator's console, with a check after every line typed (at the
// prompt and at every question of an entry), before the line is used.
class CheckedConsole : public Console {
 public:
  explicit CheckedConsole(Console& console) : console_(console) {}
  void write(std::string_view text) override { console_.write(text); }
  std::optional<std::string> readLine() override {
    std::optional<std::string> line = console_.readLine();
    if (line && afterLine) afterLine();
    return line;
  }
  void clearScreen() override { console_.clearScreen(); }
  void reverseVideo() override { console_.reverseVideo(); }
  void normalVideo() override { console_.normalVideo(); }

  std::function<void()> afterLine;

 private:
  Console& console_;
};

// A lock file removed or replaced under the run lets another qsokeeper in
// on a new one: before each prompt, after each line typed and before each
// save the lock must still be the folder's (or be taken again on a new
// file while it is free), or the run ends at once and writes nothing more.
void keepFolder(Program& p, FolderLock& lock, CheckedConsole& console) {
  p.lock = &lock;
  auto check = [&p] {
    if (!p.folderLost && p.lock->stillHeld()) return;
    p.folderLost = true;
    fault("ANOTHER QSOKEEPER TOOK THE CONTEST IN THIS FOLDER: THIS ONE ENDS WITHOUT WRITING");
  };
  p.autoSave.beforeSave = check;
  p.table.beforePrompt.insert(p.table.beforePrompt.begin(), check);
  console.afterLine = check;
}

// Every folder's command rows.  A part of its own (the radio's, say) adds
// its rows here.
void addCommandRows(Program& p) {
  addTimeCommands(p.table, p.station, [&p] {
    saveAndReopen(p.station, p.log, p.disk);
    p.autoSave.savedByRow();
  });
  addSaveCommand(p.table, p.station, p.log, p.disk);
  addScoreCommands(p.table, p.station, p.log, p.disk);
  addBandModeDateCommands(p.table, p.station);
  addStatusCommand(p.table, p.station);
  addEntryCommands(p.table, p.station, p.log);
}

// The order of effects of a row that may change the log, in one place: the
// row runs, the change is saved (when the row made one), then each part in
// p.toldOfChanges is told, in the order the parts were added.
using Tell = void (*)(const ChangeHooks& part, real qsoBefore);
void saveAfterChanges(Program& p) {
  auto row = [&p](bool (AutoSave::*changed)(), Tell tell) {
    return [&p, changed, tell](std::function<void()> run) -> std::function<void()> {
      return [&p, saved = p.autoSave.around(std::move(run), changed), tell] {
        real before = p.state.nextQsoNumber;
        saved();
        if (tell)
          for (const ChangeHooks& part : p.toldOfChanges) tell(part, before);
      };
    };
  };
  Tell entered = [](const ChangeHooks& part, real before) {
    if (part.qsoEntered) part.qsoEntered(before);
  };
  Tell tookBack = [](const ChangeHooks& part, real before) {
    if (part.tookBack) part.tookBack(before);
  };
  Tell edited = [](const ChangeHooks& part, real) {
    if (part.edited) part.edited();
  };
  Tell closing = [](const ChangeHooks& part, real) {
    if (part.closing) part.closing();
  };
  p.table.callEntry = row(&AutoSave::logged, entered)(p.table.callEntry);
  p.table.wrap("X", row(&AutoSave::tookBack, tookBack));
  p.table.wrap("EDIT", row(&AutoSave::always, edited));
  p.table.wrap("QRX", row(&AutoSave::always, nullptr));  // the new period's start
  p.table.wrap("SAVE", row(&AutoSave::savedItself, nullptr));
  p.table.wrap("QRT", row(&AutoSave::never, closing));
  // QRT's final save empties the journal: the log records it held go first.
  p.table.wrap("QRT", [&p](std::function<void()> run) {
    return [&p, run = std::move(run)] {
      p.log.flush();
      run();
    };
  });
}

// The steps start-up runs at its fixed places.  A part's own start-up step
// (the radio's connection, say) is entered here too.
void addStartupSteps(Program& p) {
  Station& station = p.station;
  p.steps.resumeContest = [&p] { resumeContest(p.station, p.disk, &p.pairOnDisk); };
  p.steps.contestExists = [&p] { p.contestExists = true; };
  p.steps.openContestLog = [&p] { p.log.open(); };
  p.steps.changeDate = [&station] { changeDate(station); };
  p.steps.printContestHeader = [&station] { printContestHeader(station); };
  p.steps.changeBand = [&station] { changeBand(station); };
  p.steps.changeMode = [&station] { changeMode(station); };
  p.steps.beforePrompt = [&p] {
    p.autoSave.firstPrompt(p.pairOnDisk);
    p.pairOnDisk = PairOnDisk{};
  };
}

// The team's QSOs as the rules count them, in the team's order.
std::vector<rules::TeamQso> teamQsosOf(team::TeamPart& part) {
  std::vector<rules::TeamQso> qsos;
  for (const team::TeamQso& qso : part.liveQsos())
    qsos.push_back({qso.position, qso.qso, qso.fields.call, qso.fields.sheet, qso.fields.report, qso.fields.multiplier});
  return qsos;
}

// The team's part, with --team: TEAM and its help row, the lines at the
// next prompt, and after each change to the log (once it is saved) its
// event.  It joins the team once the contest exists and settles its
// outbox once the log is open.
void addTeam(Program& p, const team::TeamOptions& options) {
  p.team = std::make_unique<team::TeamPart>(p.station, p.disk, p.log, options);
  team::TeamPart& part = *p.team;
  p.table.add("TEAM", [&part, &p] {
    part.showTeam();
    if (p.rules && p.rules->active()) p.rules->showTeamScore(teamQsosOf(part));
  });
  p.table.helpRows.push_back(team::kTeamHelpRow);
  p.table.beforePrompt.push_back([&part] { part.beforePrompt(); });
  p.toldOfChanges.push_back({[&part](real before) { part.qsoEntered(before); },
                             [&part](real before) { part.tookBack(before); }, [&part] { part.edited(); },
                             [&part] { part.closing(); }});
  p.steps.contestExists = [&part, exists = p.steps.contestExists] {
    exists();
    part.join();
  };
  p.steps.openContestLog = [&part, open = p.steps.openContestLog] {
    open();
    part.logOpened();
  };
}

// The contest's rules: their set-up in place of the questions they answer,
// the rules kept with a resumed contest, the call entry, X, EDIT, QSY's and
// STAT's status, SCORE and QRT's report by them.  A contest without rules goes on as without this part.
void addRulesRows(Program& p, std::optional<contest::Rules> chosen) {
  p.rules = std::make_unique<rules::RulesPart>(p.station, p.disk, p.log, std::move(chosen));
  rules::RulesPart& part = *p.rules;
  ContestState& state = p.state;
  p.table.callEntry = [&part, run = p.table.callEntry] {
    if (part.active()) part.logQso();
    else run();
  };
  p.table.wrap("X", [&part, &state](std::function<void()> run) {
    return [&part, &state, run] {
      real before = state.nextQsoNumber;
      run();
      if (part.active() && state.nextQsoNumber < before) part.tookBack(static_cast<int>(before) - 1);
    };
  });
  p.table.wrap("EDIT", [&part](std::function<void()> run) {
    return [&part, run] {
      if (part.active()) part.edit();
      else run();
    };
  });
  // The sheet's status by the rules' count, after STAT and QSY alike.
  p.table.wrap("STAT", [&part](std::function<void()> run) {
    return [&part, run] {
      if (part.active()) part.showStatus(true);
      else run();
    };
  });
  p.table.wrap("QSY", [&part, &p](std::function<void()> run) {
    return [&part, &p, run] {
      if (!part.active()) return run();
      changeBand(p.station);
      part.showStatus(false);
    };
  });
  p.table.wrap("SCORE", [&part](std::function<void()> run) {
    return [&part, run] {
      if (part.active()) part.showScore();
      else run();
    };
  });
  p.table.wrap("QRT", [&part, &state, &p](std::function<void()> run) {
    return [&part, &state, &p, run] {
      if (!part.active()) return run();
      state.claimedScoreLine = part.engine()->claimedScoreLine();
      RulesScore score = part.rulesScore();
      quitContest(p.station, p.log, p.disk, [&part] { part.showScore(); }, &score);
    };
  });
}

// The rules' start-up steps, around the steps of every folder.
void addRulesSteps(Program& p) {
  rules::RulesPart& part = *p.rules;
  p.steps.setUpByRules = [&part](double freeBytes) { return part.setUp(freeBytes); };
  p.steps.resumeContest = [&part, resume = p.steps.resumeContest] {
    resume();
    part.resumed();
  };
  p.steps.openContestLog = [&part, open = p.steps.openContestLog] {
    open();
    part.logOpened();
  };
}

// The radio, when there is one: its link starts now, its rows and hooks
// join the table, and before the start-up asks the band it asks which band
// the sheets not named for one are.  Without it nothing changes.
void addRadio(Program& p, Radio& radio, RadioTiming timing) {
  p.radio = std::make_unique<RadioPart>(p.station, p.disk, radio, timing);
  RadioPart& part = *p.radio;
  addRadioCommands(p.table, part);
  p.steps.changeBand = [&part, band = std::move(p.steps.changeBand)] {
    part.settleSheetBands();
    if (band) band();
  };
}

// Super check partial and call history: the files are read and named at
// the first prompt (the help menu before it clears the screen), and a call
// entry's answer is followed by their lines when input is no terminal or
// the entry is a query.  The live line under the prompt is liveLine().
void addScp(Program& p, const scp::ScpOptions& options) {
  p.scp = std::make_unique<scp::ScpPart>(p.station, p.log, options);
  scp::ScpPart& part = *p.scp;
  Station& station = p.station;
  p.table.beforePrompt.push_back([&part, &station, loaded = false]() mutable {
    if (loaded) return;
    loaded = true;
    for (const std::string& line : part.load()) station.screen.line(line);
  });
  p.table.callEntry = [&part, &station, run = p.table.callEntry] {
    ContestState& s = station.state;
    bool query = !s.token.empty() && s.token.back() == '?';
    // Before the entry, so that a QSO just logged is no dupe of itself.
    std::vector<std::string> lines;
    if (part.options().everyCall || query) lines = part.answerLines(s.token);
    run();
    if (s.entryStatus == kStatusInvalid) return;
    if (!lines.empty() && station.screen.column() > 0) station.screen.line();
    for (const std::string& line : lines) station.screen.line(line);
  };
  if (!options.historyFile.empty())
    station.expectedExchange = [&part](const std::string& call) { return part.expectedExchange(call); };
  for (const char* word : {"X", "EDIT"})
    p.table.wrap(word, [&part](std::function<void()> run) {
      return [&part, run] {
        run();
        part.logChanged();
      };
    });
}

// The keyer, when there is one: KEYER and its help rows, what Enter sends,
// and once the contest exists the station's call and the messages.
void addKeyer(Program& p, keyer::Keyer& keyer, const ProgramParts& parts) {
  p.keyer = std::make_unique<keyer::KeyerPart>(p.station, p.disk, keyer, parts.soundPlayer, parts.stationCall);
  keyer::KeyerPart& part = *p.keyer;
  keyer::addKeyerCommands(p.table, p.station, part);
  p.steps.contestExists = [&part, exists = p.steps.contestExists] {
    exists();
    part.start();
  };
}

// The console's line editor, when it reads the keys itself: the keyer's
// keys, and under the prompt the super check partial's line for what is
// typed (or the caller's own).
void connectLineEditor(Program& p, const ProgramParts& parts) {
  if (!parts.lineEditor) return;
  editor::EditorKeys keys;
  if (p.keyer) {
    keyer::KeyerPart& part = *p.keyer;
    keys.functionKey = [&part](int number, const std::string& line) { part.sendKey("F" + std::to_string(number), line); };
    keys.stopSending = [&part] { part.stopSending(); };
    keys.changeSpeed = [&part](int by) { part.changeSpeed(by); };
    keys.toggle = [&part] { part.toggleSet(); };
  }
  keys.lineBelow = parts.lineBelow;
  if (p.scp) {
    scp::ScpPart& part = *p.scp;
    // The program's own words (QSY, STAT, EDIT...) are no calls: looked
    // up, they would only show noise.
    keys.lineBelow = [&part, &table = p.table](const std::string& line) {
      std::string word = line.substr(0, line.find(' '));
      for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return table.find(word) ? std::string() : part.liveLine(line);
    };
  }
  parts.lineEditor->setKeys(std::move(keys));
}

// A fault outside the saving rows (the printer at start-up or at a QSY,
// say) leaves a whole state: it is saved before the run ends.  Inside
// them, the save on the disk is the last whole state.
int endByFault(Program& p, const ProgramEnd& end) {
  if (p.contestExists && p.autoSave.stateIsWhole() && !p.folderLost) {
    try {
      p.autoSave.saveWhole();
    } catch (const ProgramEnd&) {
      // The save's own fault: the message below names the first one.
    }
  }
  p.screen.line(end.what());
  return kExitFault;
}

// Input ended (or a stop signal ended it): the contest is saved, if there
// is one yet.
int endByInput(Program& p, bool stopSignalled) {
  std::string why = stopSignalled ? "STOPPED." : "END OF INPUT.";
  if (!p.contestExists) {
    p.screen.line(why + " NOTHING SAVED.");
    return kExitStopped;
  }
  try {
    if (p.autoSave.beforeSave) p.autoSave.beforeSave();
    p.log.close();
    saveContest(p.station, p.disk);
  } catch (const ProgramEnd& saveFault) {
    p.screen.line(why + " SAVE FAILED: " + saveFault.what());
    return kExitFault;
  }
  p.screen.line(why + " CONTEST SAVED.");
  return kExitStopped;
}

}  // namespace

int runQsokeeper(Console& console, Clock& clock, Printer& printer, Disk& disk, FolderLock& lock, double freeBytes,
                 const std::function<bool()>& stopSignalled, const ProgramParts& parts) {
  CheckedConsole checked(console);
  Program program(checked, clock, printer, disk);
  if (!takeFolder(lock, program.screen)) return kExitFault;
  keepFolder(program, lock, checked);
  addCommandRows(program);
  addRulesRows(program, parts.rules);
  saveAfterChanges(program);
  addStartupSteps(program);
  addRulesSteps(program);
  if (parts.radio) addRadio(program, *parts.radio, parts.radioTiming);
  if (parts.team.enabled()) addTeam(program, parts.team);
  if (parts.scp.enabled()) addScp(program, parts.scp);
  if (parts.keyerOnRadio && program.radio) {
    program.rigKeyer = std::make_unique<keyer::RigKeyer>(program.radio->link(), parts.radio->name());
    addKeyer(program, *program.rigKeyer, parts);
  } else if (parts.keyer) {
    addKeyer(program, *parts.keyer, parts);
  }
  connectLineEditor(program, parts);
  try {
    startProgram(program.station, freeBytes, program.steps, program.table);
    return kExitQrt;
  } catch (const ProgramEnd& end) {
    program.screen.print(program.screen.column() > 0 ? "\n" : "");
    if (end.kind() == ProgramEnd::Kind::fault) return endByFault(program, end);
    return endByInput(program, stopSignalled());
  }
}

}  // namespace qso
