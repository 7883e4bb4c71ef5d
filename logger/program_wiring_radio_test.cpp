// The whole program in process with a radio of the test's own: what the
// wiring plugs in, and what it leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "program_wiring.h"
#include "logger/rig/testing/scripted_radio.h"
#include "logger/testing/fixed_clock.h"
#include "contest/testing/memory_disk.h"
#include "contest/testing/memory_folder_lock.h"
#include "logger/testing/recording_printer.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

// A keyboard that lets the test act at the moment a line is typed, before
// the program reads the radio for it.
class TimedConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  std::map<std::string, std::function<void()>> whenTyped;
  std::optional<std::string> readLine() override {
    std::optional<std::string> line = ScriptedConsole::readLine();
    if (line && whenTyped.count(*line)) whenTyped[*line]();
    return line;
  }
};

// Sheets 20, 40 and FD (no band: answered with <CR>), hard copy on.
const std::vector<std::string> kNewContest = {"N",  "N", "Y", "",  "FIELD DAY", "3", "20", "1",   "40", "1",
                                              "FD", "1", "N", "N", "06/25/26",  "",  "20", "SSB", "",   "1200"};
const std::vector<std::string> kResume = {"N", "R", "06/25/26", "20", "SSB", "", "1300"};

struct RadioRun {
  std::string screen;
  std::vector<std::string> printed;
};

RadioRun play(MemoryDisk& disk, ScriptedRadio* radio, std::vector<std::string> script, std::vector<std::string> input,
              std::map<std::string, std::function<void()>> whenTyped = {}) {
  script.insert(script.end(), input.begin(), input.end());
  TimedConsole console(script);
  console.whenTyped = std::move(whenTyped);
  FixedClock clock;
  RecordingPrinter printer;
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ProgramParts parts;
  parts.radio = radio;
  parts.radioTiming = {std::chrono::milliseconds(300), std::chrono::milliseconds(5)};
  runQsokeeper(
      console, clock, printer, disk, lock, 1e9, [] { return false; }, parts);
  return {console.transcript(), printer.lines};
}

std::uint64_t frequencyOf(MemoryDisk& disk, int n) {
  std::optional<QsoCompanion> companion =
      parseQsoCompanion(std::string_view(disk.files[kCompanionFileName])
                            .substr(kCompanionHeaderSize + (n - 1) * kCompanionRecordSize, kCompanionRecordSize));
  return companion ? companion->frequencyHz : 1;
}

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(WholeProgramWithARadio, TheSheetAndModeFollowTheRadioAndEachQsoKeepsItsFrequency) {
  MemoryDisk disk;
  ScriptedRadio radio(7'025'000, "CW");
  RadioRun run =
      play(disk, &radio, kNewContest,
           {"W1AB 59 CT 1201", "K3AX 59 MD 1202", "QSY 40", "N2BB 59 NY 1203", "RIG", "?", "STAT", "W4CC 59 GA 1204"},
           {
               {"K3AX 59 MD 1202", [&radio] { radio.put(14'200'000, "USB"); }},
               {"STAT", [&radio] { radio.answer(false); }},
           });
  const std::string& screen = run.screen;
  // The sheet of a band without one is asked at start-up, the radio in use.
  EXPECT_NE(screen.find("WHAT BAND IS LOG SHEET FD ON THE RADIO\n (E.G. 40 OR 10GHZ; <CR> FOR NONE) ? \n"),
            std::string::npos);
  // The first prompt: the radio's band and mode, not the typed 20 and SSB.
  EXPECT_NE(screen.find("RADIO IN CW: MODE CW\n\nLOGGER READY FOR QSO # 1 -40-CW\n"), std::string::npos) << screen;
  // Moved to 20 m USB while K3AX was typed: K3AX is on 20, in SSB, with QSY's lines.
  EXPECT_NE(screen.find("K3AX 59 MD 1202\n[CLS]\nDATE= 06/25/26  BAND= 20  MODE= SSB\n"), std::string::npos);
  // On the printer: the start-up's 20, the radio's move to 40 and to 20, the typed QSY 40.
  EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), "    QSY TO: 20"), 2);
  EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), "    QSY TO: 40"), 2);
  EXPECT_EQ(radio.told(), (std::vector<std::string>{"TUNE 7200000", "MODE LSB"}));
  EXPECT_NE(screen.find("RIG\n\nRADIO SCRIPTED RADIO\nLINKED: 7200.000 KHZ LSB, LOG SHEET 40\n"), std::string::npos);
  EXPECT_NE(screen.find(" 'RIG' SHOWS THE RADIO'S STATE         \n <> DENOTES OPTIONAL ENTRIES"), std::string::npos);
  // Gone when STAT was typed: W4CC is logged as typed, on 40 without a frequency.
  EXPECT_EQ(count(screen, "RADIO NOT ANSWERING - BAND AND MODE AS TYPED\n"), 1);
  EXPECT_NE(screen.find("LOGGER READY FOR QSO # 5 -40-SSB\n"), std::string::npos);

  EXPECT_EQ(frequencyOf(disk, 1), 7'025'000u);
  EXPECT_EQ(frequencyOf(disk, 2), 14'200'000u);
  EXPECT_EQ(frequencyOf(disk, 3), 7'200'000u);
  EXPECT_EQ(frequencyOf(disk, 4), 0u);
  EXPECT_EQ(disk.files[kRadioBandsFileName].substr(disk.files[kRadioBandsFileName].find('\n') + 1), "NONE FD\r\n");

  // A resume asks nothing new, keeps each frequency, and follows the radio again.
  radio.answer(true);
  radio.put(14'030'000, "CW");
  RadioRun resumed = play(disk, &radio, kResume, {"K9DD 59 IL 1301"});
  EXPECT_EQ(resumed.screen.find("ON THE RADIO"), std::string::npos);
  EXPECT_NE(resumed.screen.find("LOGGER READY FOR QSO # 5 -20-CW\n"), std::string::npos);
  for (int n = 1; n <= 3; ++n) EXPECT_NE(frequencyOf(disk, n), 0u) << n;
  EXPECT_EQ(frequencyOf(disk, 5), 14'030'000u);
}

// The radio moves just as a line is typed.  A QSO line goes on the radio's
// sheet, and the screen that QSY's status clears shows the line again; a
// typed QSY or MODE wins without a line or a hard-copy QSY of the radio's.
TEST(WholeProgramWithARadio, ALineTypedAsTheRadioMovesIsShownAndWhatItTypesWins) {
  MemoryDisk disk;
  ScriptedRadio radio(14'025'000, "CW");
  RadioRun run = play(disk, &radio, kNewContest, {"W1AB 59 CT 1201", "QSY 20 CW", "QSY 40", "QSY FD"},
                      {
                          {"W1AB 59 CT 1201", [&radio] { radio.put(7'025'000, "CW"); }},
                          {"QSY 20 CW", [&radio] { radio.put(7'025'000, "LSB"); }},
                          {"QSY 40", [&radio] { radio.put(7'030'000, "CW"); }},
                          {"QSY FD", [&radio] { radio.put(14'030'000, "CW"); }},
                      });
  const std::string& screen = run.screen;
  EXPECT_NE(screen.find("[CLS]\nDATE= 06/25/26  BAND= 40  MODE= CW\n SECTIONS WORKED=  0   CONTACTS=  0 \n\n\n"
                        "LOGGER READY FOR QSO # 1 -40-CW\nCOMMAND OR CALL:W1AB 59 CT 1201\n"),
            std::string::npos)
      << screen;
  EXPECT_EQ(frequencyOf(disk, 1), 7'025'000u);
  EXPECT_EQ(screen.find("RADIO IN LSB"), std::string::npos) << "CW was typed";
  EXPECT_NE(screen.find("LOGGER READY FOR QSO # 2 -20-CW\n"), std::string::npos);
  // The start-up's 20, the radio's 40 under W1AB, then only what was typed.
  EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), "    QSY TO: 20"), 2);
  EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), "    QSY TO: 40"), 2);
  EXPECT_EQ(std::count(run.printed.begin(), run.printed.end(), "    QSY TO: FD"), 1);
  EXPECT_EQ(radio.told(), (std::vector<std::string>{"TUNE 14025000", "MODE CW"}));
}

// A radio of no sheet's band at the first prompt: said, and the typed
// sheet logs, without a frequency.
TEST(WholeProgramWithARadio, ARadioOnNoSheetsBandLeavesTheTypedSheet) {
  MemoryDisk disk;
  ScriptedRadio radio(21'025'000, "CW");
  RadioRun run = play(disk, &radio, kNewContest, {"W1AB 59 CT 1201"});
  EXPECT_NE(run.screen.find("RADIO ON 15 M: NO LOG SHEET FOR THAT BAND\n\nLOGGER READY FOR QSO # 1 -20-CW\n"),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(count(run.screen, "NO LOG SHEET"), 1);
  EXPECT_EQ(frequencyOf(disk, 1), 0u);
}

}  // namespace
}  // namespace qso
