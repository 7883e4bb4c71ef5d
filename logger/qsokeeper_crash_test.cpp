// Kills the built program at random moments of a scripted contest and
// checks that a resume gives back every QSO whose next prompt had appeared.
// QSOKEEPER_KILL_TRIALS sets the number of kills (a short run by default).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;

const std::vector<std::string> kSetUp = {"N", "N", "N", "CRASH TEST", "2", "20", "1", "40", "2", "N", "N"};
const std::vector<std::string> kStart = {"06/25/26", "20", "SSB", "", "1200"};

struct Qso {
  std::string call;
  int sheet;  // 1 or 2
};

// Calls that are all different, so every line logs a QSO.
std::vector<Qso> contestQsos(int count, std::mt19937& random) {
  std::vector<Qso> qsos;
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < count; ++i) {
    std::string call = std::string(1, "KWN"[i % 3]) + std::to_string(i % 10) + letters[(i / 10) % 26] +
                       letters[(i / 260) % 26] + letters[random() % 26];
    qsos.push_back({call, (i / 25) % 2 + 1});
  }
  return qsos;
}

int promptNumber(const std::string& output) {
  std::size_t at = output.rfind("LOGGER READY FOR QSO #");
  return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + 22);
}

std::string qsoLine(const Qso& qso, int number) {
  return qso.call + " 59 S" + std::to_string(number % 7) + " " + std::to_string(1200 + number % 60);
}

int trials() {
  const char* text = std::getenv("QSOKEEPER_KILL_TRIALS");
  return text ? std::atoi(text) : 6;
}

TEST(QsokeeperKilled, EveryQsoWhoseNextPromptAppearedSurvivesTheKill) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < trials(); ++trial) {
    testsupport::TempFolder temp("qsokeeper");
    const std::string folder = temp.path();
    std::vector<Qso> qsos = contestQsos(300, random);
    int killAfter = static_cast<int>(random() % qsos.size());
    int confirmed = 0;  // QSOs whose next prompt appeared
    int sheet = 1;
    {
      ChildProgram program(QSOKEEPER_PATH, folder, programEnvironment());
      for (const std::string& line : kSetUp) program.send(line);
      for (const std::string& line : kStart) program.send(line);
      ASSERT_TRUE(program.waitFor("COMMAND OR CALL:")) << program.output();
      for (int i = 0; i <= killAfter; ++i) {
        if (qsos[i].sheet != sheet) {
          sheet = qsos[i].sheet;
          program.send(sheet == 1 ? "QSY 20" : "QSY 40");
          ASSERT_TRUE(program.waitFor("COMMAND OR CALL:"));
        }
        program.send(qsoLine(qsos[i], i + 1));
        if (i < killAfter) {
          ASSERT_TRUE(program.waitFor("COMMAND OR CALL:")) << "trial " << trial;
          confirmed = i + 1;
        }
      }
      // The last line is in flight: kill at some moment while it is handled.
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      program.kill();
    }

    ChildProgram resumed(QSOKEEPER_PATH, folder, programEnvironment());
    for (const char* line : {"N", "R", "06/25/26", "20", "SSB", "", "1300"}) resumed.send(line);
    ASSERT_TRUE(resumed.waitFor("COMMAND OR CALL:")) << "trial " << trial << ": " << resumed.output();
    int next = promptNumber(resumed.output());
    // The QSO in flight may or may not have been saved; none before it is lost.
    ASSERT_TRUE(next == confirmed + 1 || next == confirmed + 2)
        << "trial " << trial << " next " << next << " confirmed " << confirmed;
    std::string log = testsupport::readWholeFile(folder + "/CONTSTLG");
    ASSERT_GE(log.size(), static_cast<std::size_t>(next - 1) * 47);
    for (int n = 1; n < next; ++n) {
      std::string call = log.substr((n - 1) * 47 + 12, 10);
      ASSERT_EQ(call.substr(0, call.find(' ')), qsos[n - 1].call) << "record " << n;
    }
    // Every saved call is a dupe again on its sheet, and logging goes on
    // from the saved number without overwriting a record.
    int current = 1;
    for (int n = 1; n < next; n += 17) {
      if (qsos[n - 1].sheet != current) {
        current = qsos[n - 1].sheet;
        resumed.send(current == 1 ? "QSY 20" : "QSY 40");
        ASSERT_TRUE(resumed.waitFor("COMMAND OR CALL:"));
      }
      resumed.send(qsos[n - 1].call);
      ASSERT_TRUE(resumed.waitFor("IT'S A DUPE")) << "trial " << trial << " call " << qsos[n - 1].call;
      ASSERT_TRUE(resumed.waitFor("COMMAND OR CALL:"));
    }
    resumed.send("ZZ9ZZ 59 X 1301");
    ASSERT_TRUE(resumed.waitFor("LOGGER READY FOR QSO #" + std::string(" ") + std::to_string(next + 1) + " "));
    resumed.kill();
    log = testsupport::readWholeFile(folder + "/CONTSTLG");
    EXPECT_EQ(log.substr((next - 1) * 47 + 12, 5), "ZZ9ZZ");
  }
}

}  // namespace
}  // namespace qso
