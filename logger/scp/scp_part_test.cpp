#include "scp/scp_part.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "logger/entry/testing/entry_test_fixture.h"
#include "scp/master_file.h"
#include "testsupport/temp_folder.h"

namespace qso::scp {
namespace {

using Lines = std::vector<std::string>;

ScpOptions optionsOf(bool scp, std::string master, std::string history = "", std::string folder = ".",
                     std::string packaged = kPackagedMaster) {
  ScpOptions options;
  options.scp = scp;
  options.masterFile = std::move(master);
  options.historyFile = std::move(history);
  options.folder = std::move(folder);
  options.packagedMaster = std::move(packaged);
  return options;
}

struct ScpFixture : EntryFixture {
  testsupport::TempFolder folder{"scp-part"};

  // The part on the awkward fixture (or `options` as given), loaded.
  std::unique_ptr<ScpPart> part(ScpOptions options = {}) {
    options.scp = true;
    if (options.masterFile.empty()) options.masterFile = SCP_TESTDATA "/awkward.scp";
    options.folder = folder.path();
    auto made = std::make_unique<ScpPart>(station, log, options);
    made->load();
    return made;
  }
};

TEST_F(ScpFixture, TheLogsCallsComeFirstMarkedAndDupesOnThisSheetSaySo) {
  setUp({.bands = {"20", "40"}});
  logged("W1AB 59 CT 1200");
  state.currentSheet = 2;
  logged("K1ABC 59 NH 1201");
  logged("Q9ZZ 59 NH 1202");  // in no master list
  state.currentSheet = 1;
  auto scp = part();
  EXPECT_EQ(scp->liveLine("1AB"), "SCP: K1ABC* W1AB(DUPE) DL/W1AB/P DL01ABC W1ABC");
  EXPECT_EQ(scp->liveLine("Q9Z"), "SCP: Q9ZZ*");
  EXPECT_EQ(scp->answerLines("Q9ZZ"), (Lines{"SCP: Q9ZZ*"}));  // in the log: not UNIQUE
  // A QSO logged after the part was made is searched too.
  logged("Q9ZY 59 NH 1203");
  EXPECT_EQ(scp->liveLine("Q9Z"), "SCP: Q9ZY(DUPE) Q9ZZ*");
  // X takes it back; the wiring tells the part.
  enter("X");
  scp->logChanged();
  EXPECT_EQ(scp->liveLine("Q9Z"), "SCP: Q9ZZ*");
  // After a full reading, the QSOs logged since are read as they come.
  logged("Q9ZX 59 NH 1204");
  EXPECT_EQ(scp->liveLine("Q9Z"), "SCP: Q9ZX(DUPE) Q9ZZ*");
}

TEST_F(ScpFixture, OneAwayUniqueAndPortableForms) {
  auto scp = part();
  struct Case {
    std::string typed;
    Lines lines;
  } cases[] = {
      {"W1AC", {"SCP: N+1: W1AB W1ABC W1AW UNIQUE"}},
      {"w1aw?", {"SCP: W1AW N+1: W1AB"}},             // a query, in lower case
      {"W1AW/P", {"SCP: W1AW N+1: W1AB"}},            // the call it stands on
      {"DL\xc3\x98" "1ABC", {"SCP: DL01ABC"}},  // the slashed zero as typed
      {"EA8/DK1RI/P", {"SCP: EA8/DK1RI/P"}},
      {"Q", {}},                              // too short to search
      {"W1#AB", {}},                          // no call: the entry says so
  };
  for (const Case& c : cases) EXPECT_EQ(scp->answerLines(c.typed), c.lines) << c.typed;
  // While typing, "UNIQUE" only once no call holds what was typed.
  EXPECT_EQ(scp->liveLine("W1A"), "SCP: DL/W1AB/P W1AB W1ABC W1AW");
  EXPECT_EQ(scp->liveLine("QQ9"), "SCP: UNIQUE");
  EXPECT_EQ(scp->liveLine("K1ABC 59 N"), "SCP: K1ABC N+1: W1ABC");
  EXPECT_EQ(scp->liveLine(""), "");
}

TEST_F(ScpFixture, TheLineFitsTheScreenAndCountsWhatIsLeftOut) {
  auto scp = part(optionsOf(true, kPackagedMaster));
  std::string line = scp->liveLine("W1");
  ASSERT_LE(line.size(), 79u) << line;
  std::size_t plus = line.rfind(" +");
  ASSERT_NE(plus, std::string::npos) << line;
  std::size_t shown = static_cast<std::size_t>(std::count(line.begin(), line.begin() + plus, ' '));
  CallIndex all(parseMasterList(testsupport::readWholeFile(kPackagedMaster)).calls);
  EXPECT_EQ(shown + std::stoul(line.substr(plus + 2)), all.containing("W1", 1u << 30).size());
}

TEST_F(ScpFixture, ThePackagedFileKnowsRealCalls) {
  auto scp = part(optionsOf(true, kPackagedMaster));
  EXPECT_EQ(scp->answerLines("2E0ACE")[0].find("UNIQUE"), std::string::npos);
  Lines unknown = scp->answerLines("Q9QQQ");
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0], "SCP: UNIQUE");
}

TEST_F(ScpFixture, TheFileUsedIsSaidAndABadOneLeftOutNamingWhy) {
  folder.write("MASTER.SCP", "W9FOLDER\n");
  folder.write("broken.scp", "W1AW\n\nW1 AW\n");
  ASSERT_EQ(::symlink(folder.file("MASTER.SCP").c_str(), folder.file("link.scp").c_str()), 0);
  struct Case {
    std::string named, packaged;
    std::string said;
  } cases[] = {
      {"", SCP_TESTDATA "/awkward.scp", "SCP: 1 CALLS FROM " + folder.file("MASTER.SCP")},  // the folder's wins
      {SCP_TESTDATA "/awkward.scp", "", "SCP: 9 CALLS FROM " SCP_TESTDATA "/awkward.scp (VER20261201)"},
      {folder.file("broken.scp"), "",
       "SCP: " + folder.file("broken.scp") + ": line 3: not a call (letters, digits and / only). GOING ON WITHOUT IT."},
      {folder.file("link.scp"), "",
       "SCP: " + folder.file("link.scp") + ": is a link; name the file itself. GOING ON WITHOUT IT."},
  };
  for (const Case& c : cases) {
    ScpOptions options = optionsOf(true, c.named, "", folder.path(), c.packaged);
    ScpPart scp(station, log, options);
    EXPECT_EQ(scp.load(), Lines{c.said});
  }
  // Without the folder's file, the packaged one.
  ::unlink(folder.file("MASTER.SCP").c_str());
  ScpPart packaged(station, log, optionsOf(true, "", "", folder.path(), SCP_TESTDATA "/awkward.scp"));
  EXPECT_EQ(packaged.load(), Lines{"SCP: 9 CALLS FROM " SCP_TESTDATA "/awkward.scp (VER20261201)"});
  // A broken list: the contest goes on, with nothing to show.
  ScpPart broken(station, log, optionsOf(true, folder.file("broken.scp")));
  broken.load();
  EXPECT_EQ(broken.liveLine("W1AW"), "SCP: UNIQUE");
}

TEST_F(ScpFixture, TheCallHistoryGivesTheExpectedExchange) {
  auto scp = part(optionsOf(true, "", SCP_TESTDATA "/ordered_history.txt"));
  EXPECT_EQ(scp->answerLines("W1AW"), (Lines{"SCP: W1AW N+1: W1AB", "HISTORY: 59 CT  (League station)"}));
  EXPECT_EQ(scp->expectedExchange("K1ABC"), "59 NH");
  EXPECT_EQ(scp->expectedExchange("W1XX"), "");
  EXPECT_EQ(scp->liveLine("K1ABC"), "SCP: K1ABC N+1: W1ABC  HISTORY: 59 NH");
  EXPECT_EQ(scp->liveLine("DL/W1AB/P"), "SCP: DL/W1AB/P  HISTORY: 59 DL  (on holiday)");  // with the user text
  // The history alone, without --scp.
  ScpPart history(station, log, optionsOf(false, "", SCP_TESTDATA "/plain_history.txt"));
  EXPECT_EQ(history.load(), Lines{"CALL HISTORY: 4 CALLS FROM " SCP_TESTDATA "/plain_history.txt"});
  EXPECT_EQ(history.answerLines("DA0AA"), Lines{"HISTORY: B06"});
  EXPECT_EQ(history.liveLine("DA0AA"), "HISTORY: B06");
}

}  // namespace
}  // namespace qso::scp
