// The built program following hamlib's dummy radio through a real
// rigctld, opening the dummy itself, and riding out a rigctld that is
// gone, slow or talking nonsense.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "contest/file_names.h"
#include "contest/qso_companion.h"
#include "logger/rig/testing/fake_rigctld.h"
#include "logger/rig/testing/rigctld_process.h"
#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;
using testsupport::readWholeFile;

// Sheets 20 and 40, typed band 20 and mode SSB, times typed.
std::vector<std::string> newContest(const std::string& sheet2 = "40") {
  return {"N", "N", "N", "RADIO TEST", "2", "20", "1", sheet2, "1", "N", "N", "06/25/26", "20", "SSB", "", "1800"};
}
const std::vector<std::string> kResume = {"N", "R", "06/25/26", "20", "SSB", "", "1900"};

std::uint64_t frequencyOf(const std::string& folder, int n) {
  std::string companions = readWholeFile(folder + "/" + kCompanionFileName);
  std::size_t at = kCompanionHeaderSize + static_cast<std::size_t>(n - 1) * kCompanionRecordSize;
  if (companions.size() < at + kCompanionRecordSize) return 1;
  std::optional<QsoCompanion> companion =
      parseQsoCompanion(std::string_view(companions).substr(at, kCompanionRecordSize));
  return companion && companion->qso == n ? companion->frequencyHz : 1;
}

int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

std::string prompt(int qso, const std::string& sheetAndMode) {
  return "LOGGER READY FOR QSO # " + std::to_string(qso) + " -" + sheetAndMode + "\n";
}

void typeInto(ChildProgram& keeper, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) keeper.send(line);
}

// Sends RIG until the radio is linked again; false when it never is.
bool waitUntilLinked(ChildProgram& keeper) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // between two asks
    std::size_t before = keeper.output().size();
    keeper.send("RIG");
    if (!keeper.waitFor("COMMAND OR CALL:", 10)) return false;
    if (keeper.output().find("\nLINKED: ", before) != std::string::npos) return true;
  }
  return false;
}

TEST(QsokeeperWithARadio, FollowsRigctldLosesItAndFindsItAgain) {
  testsupport::TempFolder temp("qsokeeper-radio");
  const std::string folder = temp.path();
  Rigctld rigctld;
  rigctld.tune(7'025'000);
  rigctld.setMode("CW");
  {
    ChildProgram keeper(QSOKEEPER_PATH, folder, programEnvironment({"QSOKEEPER_RIG=" + rigctld.address()}), true);
    typeInto(keeper, newContest());
    ASSERT_TRUE(keeper.waitFor(prompt(1, "40-CW"))) << keeper.recentOutput();
    keeper.send("W1AB 59 CT 1801");
    ASSERT_TRUE(keeper.waitFor(prompt(2, "40-CW")));

    // On 17 m, in USB: said at the prompt; K3AX stays on the sheet shown.
    rigctld.tune(18'100'000);
    rigctld.setMode("USB");
    keeper.send("K3AX 59 MD 1802");
    ASSERT_TRUE(
        keeper.waitFor("RADIO IN USB: MODE SSB\nRADIO ON 17 M: NO LOG SHEET FOR THAT BAND\n\n" + prompt(3, "40-SSB")))
        << keeper.recentOutput();

    // On 20 m: N2BB goes on sheet 20, with QSY's status lines.
    rigctld.tune(14'200'000);
    keeper.send("N2BB 59 NY 1803");
    ASSERT_TRUE(keeper.waitFor("DATE= 06/25/26  BAND= 20  MODE= SSB\n"));
    ASSERT_TRUE(keeper.waitFor("...LOGGING\n\n" + prompt(4, "20-SSB")));

    // A typed QSY sets the radio: 40 m, the phone offset, the lower sideband.
    keeper.send("QSY 40");
    ASSERT_TRUE(keeper.waitFor(prompt(4, "40-SSB")));
    EXPECT_EQ(rigctld.frequency(), 7'200'000u);
    EXPECT_EQ(rigctld.mode(), "LSB");
    keeper.send("RIG");
    ASSERT_TRUE(keeper.waitFor("\nRADIO " + rigctld.address() +
                               " (HAMLIB NET RIGCTL)\n"
                               "LINKED: 7200.000 KHZ LSB, LOG SHEET 40\n"));

    // Gone: said once, and the contest goes on as typed.
    rigctld.kill();
    keeper.send("W4CC 59 GA 1804");
    ASSERT_TRUE(keeper.waitFor("RADIO NOT ANSWERING - BAND AND MODE AS TYPED\n\n" + prompt(5, "40-SSB")));
    keeper.send("QSY 20");
    ASSERT_TRUE(keeper.waitFor(prompt(5, "20-SSB")));

    // Back, on 40: the radio's band wins again.
    rigctld.restart();
    rigctld.tune(7'030'000);
    rigctld.setMode("LSB");
    ASSERT_TRUE(waitUntilLinked(keeper));
    keeper.send("K9DD 59 IL 1805");
    ASSERT_TRUE(keeper.waitFor(prompt(6, "40-SSB"))) << keeper.recentOutput();
    keeper.finish();
    EXPECT_EQ(count(keeper.output(), "RADIO NOT ANSWERING"), 1);
    EXPECT_EQ(count(keeper.output(), "RADIO BACK - BAND AND MODE FROM THE RADIO\n"), 1);
    EXPECT_EQ(keeper.errors(), "") << "nothing of hamlib on the operator's screen";
  }
  EXPECT_EQ(frequencyOf(folder, 1), 7'025'000u);
  EXPECT_EQ(frequencyOf(folder, 2), 0u) << "17 m is no sheet's band";
  EXPECT_EQ(frequencyOf(folder, 3), 14'200'000u);
  EXPECT_EQ(frequencyOf(folder, 4), 0u) << "logged while the radio was gone";
  EXPECT_EQ(frequencyOf(folder, 5), 7'030'000u);
  EXPECT_EQ(readWholeFile(folder + "/" + kLogFileName).substr(4 * 47 + 22, 2), "40");

  // A resume keeps every QSO's frequency and follows the radio from its first prompt.
  rigctld.tune(14'030'000);
  rigctld.setMode("CW");
  testsupport::ProgramRun resumed = ChildProgram::run(
      QSOKEEPER_PATH, folder,
      [] {
        std::vector<std::string> lines = kResume;
        lines.push_back("W9EE 59 WI 1901");
        return lines;
      }(),
      programEnvironment({"QSOKEEPER_RIG=" + rigctld.address()}));
  EXPECT_NE(resumed.output.find(prompt(6, "20-CW")), std::string::npos) << resumed.output;
  const std::uint64_t before[] = {7'025'000, 0, 14'200'000, 0, 7'030'000};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(frequencyOf(folder, n), before[n - 1]) << n;
  EXPECT_EQ(frequencyOf(folder, 6), 14'030'000u);

  // The export writes them: Cabrillo in kHz, ADIF's FREQ in MHz; without
  // one, Cabrillo has the band edge and ADIF no FREQ.
  testsupport::ProgramRun exported =
      ChildProgram::run(QSOEXPORT_PATH, folder,
                        {"W1AW", "RADIO-TEST", "SINGLE-OP", "NON-ASSISTED", "ALL", "MIXED", "LOW", "FIXED", "ONE", "",
                         "", "", "", "", "", "", "", "59", "CT"},
                        programEnvironment());
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  std::string cabrillo = readWholeFile(folder + "/RADIO_TEST.LOG"), adif = readWholeFile(folder + "/RADIO_TEST.ADI");
  std::vector<std::string> kilohertz, megahertz;
  for (std::size_t at = cabrillo.find("\nQSO: "); at != std::string::npos; at = cabrillo.find("\nQSO: ", at + 1))
    kilohertz.push_back(cabrillo.substr(at + 6, cabrillo.find(' ', at + 7) - at - 6));
  for (std::size_t at = adif.find("<FREQ:"); at != std::string::npos; at = adif.find("<FREQ:", at + 1))
    megahertz.push_back(adif.substr(adif.find('>', at) + 1, adif.find(' ', at) - adif.find('>', at) - 1));
  EXPECT_EQ(kilohertz, (std::vector<std::string>{" 7025", " 7000", "14200", " 7000", " 7030", "14030"})) << cabrillo;
  EXPECT_EQ(megahertz, (std::vector<std::string>{"7.025", "14.2", "7.03", "14.03"})) << adif;
}

// The built program with `arguments`, through a script in `folder`.
std::string withArguments(const std::string& folder, const std::string& arguments) {
  std::string wrapper = folder + "/qsokeeper-with-arguments";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << QSOKEEPER_PATH << "' " << arguments << "\n";
  EXPECT_EQ(chmod(wrapper.c_str(), 0755), 0);
  return wrapper;
}

// --rig-model: hamlib opens the radio itself, here its dummy (145 MHz FM).
TEST(QsokeeperWithARadio, OpensTheRadioByItsModelNumber) {
  testsupport::TempFolder temp("qsokeeper-radio");
  const std::string folder = temp.path();
  std::vector<std::string> lines = newContest("2");
  lines.insert(lines.end(), {"W1AB 59 CT 1801", "RIG"});
  testsupport::ProgramRun run =
      ChildProgram::run(withArguments(folder, "--rig-model 1"), folder, lines, programEnvironment());
  EXPECT_NE(run.output.find(prompt(1, "2-FM")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nRADIO MODEL 1 (HAMLIB DUMMY)\nLINKED: 145000.000 KHZ FM, LOG SHEET 2\n"),
            std::string::npos);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(frequencyOf(folder, 1), 145'000'000u);

  // A radio hamlib cannot set up is refused before anything is asked.
  for (const char* refused :
       {"--rig-model 99999", "--rig-model 1 --rig-speed 9600", "--rig-model 2014 --rig-device /dev/no-such-tty9"}) {
    testsupport::TempFolder empty("qsokeeper-radio");
    run = ChildProgram::run(withArguments(empty.path(), refused), empty.path(), {}, programEnvironment());
    EXPECT_EQ(run.exitCode, 2) << refused;
    EXPECT_EQ(run.output, "") << refused;
    EXPECT_EQ(run.errors.rfind("qsokeeper: ", 0), 0u) << run.errors;
  }
}

// A rigctld across a network: each answer 150 ms late, a whole reading
// 300 ms, the limit.  It is followed, and each QSO keeps its frequency.
TEST(QsokeeperWithARadio, FollowsARigctldThatAnswersIn150Ms) {
  testsupport::TempFolder temp("qsokeeper-radio");
  const std::string folder = temp.path();
  FakeRigctld fake;  // on 14.025 MHz CW
  fake.answerReads(FakeRigctld::Reads::late, std::chrono::milliseconds(150));
  ChildProgram keeper(QSOKEEPER_PATH, folder, programEnvironment({"QSOKEEPER_RIG=" + fake.address()}));
  typeInto(keeper, newContest());
  ASSERT_TRUE(keeper.waitFor("COMMAND OR CALL:", 10)) << keeper.recentOutput();
  ASSERT_TRUE(waitUntilLinked(keeper)) << keeper.recentOutput();
  for (const char* line : {"W1AB 59 CT 1801", "K3AX 59 MD 1802", "RIG"}) {
    keeper.send(line);
    ASSERT_TRUE(keeper.waitFor("COMMAND OR CALL:", 10)) << line;
  }
  keeper.finish();
  EXPECT_EQ(count(keeper.output(), "NOT ANSWERING"), 0) << keeper.output();
  EXPECT_NE(keeper.output().find(prompt(3, "20-CW")), std::string::npos) << keeper.output();
  EXPECT_EQ(frequencyOf(folder, 1), 14'025'000u);
  EXPECT_EQ(frequencyOf(folder, 2), 14'025'000u);
}

// Nothing listening, an answer that never comes in time, nonsense, a
// hang-up: the contest goes on and no QSO gets a wrong frequency.
TEST(QsokeeperWithARadio, ARigctldThatFailsNeverStopsTheContest) {
  testsupport::TempFolder temp("qsokeeper-radio");
  const std::string folder = temp.path();
  {
    // A port where nothing listens: the fake's, once it is gone.
    std::string nowhere = FakeRigctld().address();
    std::vector<std::string> lines = newContest();
    lines.insert(lines.end(), {"W1AB 59 CT 1801", "RIG", "K3AX 59 MD 1802"});
    testsupport::ProgramRun run =
        ChildProgram::run(QSOKEEPER_PATH, folder, lines, programEnvironment({"QSOKEEPER_RIG=" + nowhere}));
    EXPECT_EQ(count(run.output, "RADIO NOT ANSWERING - BAND AND MODE AS TYPED\n"), 1);
    EXPECT_NE(run.output.find("\nNOT LINKED (CONNECTION REFUSED) - BAND AND MODE AS TYPED\n"), std::string::npos);
    EXPECT_NE(run.output.find(prompt(3, "20-SSB") + "COMMAND OR CALL:\nEND OF INPUT. CONTEST SAVED.\n"),
              std::string::npos);
    EXPECT_EQ(frequencyOf(folder, 1), 0u);
  }

  FakeRigctld fake;  // on 14.025 MHz CW
  ChildProgram keeper(QSOKEEPER_PATH, folder, programEnvironment({"QSOKEEPER_RIG=" + fake.address()}));
  typeInto(keeper, kResume);
  ASSERT_TRUE(keeper.waitFor(prompt(3, "20-CW"))) << keeper.recentOutput();
  int qso = 3;
  auto logOne = [&](const std::string& call) {
    keeper.send(call + " 59 CT 1901");
    // The limit is 0.3 s: ten seconds is only there so that a hang ends the test.
    return keeper.waitFor("...LOGGING\n", 10) &&
           keeper.waitFor("LOGGER READY FOR QSO # " + std::to_string(++qso) + " -", 10);
  };
  ASSERT_TRUE(logOne("W2AA"));
  fake.answerReads(FakeRigctld::Reads::late, std::chrono::milliseconds(60'000));
  ASSERT_TRUE(logOne("W2BB")) << "a read that never comes back held the prompt";
  fake.answerReads(FakeRigctld::Reads::asTheDummy);
  ASSERT_TRUE(waitUntilLinked(keeper));
  fake.answerReads(FakeRigctld::Reads::nonsense);
  fake.setNonsense({"banana\n", "1e999\n", "\x7f\x80\n", "nan\n", "-14025000\n", "RPRT -9\n", "\n"});
  ASSERT_TRUE(logOne("W2CC"));
  ASSERT_TRUE(logOne("W2DD"));
  fake.answerReads(FakeRigctld::Reads::asTheDummy);
  ASSERT_TRUE(waitUntilLinked(keeper));
  fake.answerReads(FakeRigctld::Reads::hangUp);
  ASSERT_TRUE(logOne("W2EE"));
  keeper.finish();
  EXPECT_NE(keeper.output().find("END OF INPUT. CONTEST SAVED.\n"), std::string::npos);
  EXPECT_EQ(frequencyOf(folder, 3), 14'025'000u);
  for (int n = 4; n <= 7; ++n) {
    std::uint64_t frequency = frequencyOf(folder, n);
    EXPECT_TRUE(frequency == 0 || frequency == 14'025'000u) << "QSO " << n << " on " << frequency;
  }
}

}  // namespace
}  // namespace qso
