#include "contest/team_log.h"

#include <gtest/gtest.h>

#include "contest/call_packing.h"

namespace qso::team {
namespace {

TeamEvent qso(const std::string& position, int n, int revision, const std::string& call, const std::string& sheet,
              const std::string& multiplier = "CT", const std::string& time = "1200") {
  TeamEvent e;
  e.kind = revision == 1 ? EventKind::qso : EventKind::edit;
  e.position = position;
  e.qso = n;
  e.revision = revision;
  e.fields = {"06/25/26", time, call, sheet, "SSB", "59", multiplier, 0};
  return e;
}

TeamEvent gone(EventKind kind, const std::string& position, int n, int revision) {
  TeamEvent e;
  e.kind = kind;
  e.position = position;
  e.qso = n;
  e.revision = revision;
  return e;
}

PackedCall packed(const std::string& call) { return *packCall(call); }

std::string workedBy(const TeamLog& log, const std::string& sheet, const std::string& call,
                     const std::string& except = "ME") {
  const TeamQso* q = log.workedOn(sheet, packed(call), except);
  return q ? q->position + " " + std::to_string(q->qso) : "";
}

TEST(TeamLog, EachQsoNumberFollowsItsRevisionsWhateverTheirOrder) {
  TeamLog log;
  // Revision 3 (taken back) arrives before 2 (the edit): 2 changes nothing.
  EXPECT_TRUE(log.apply(qso("A", 1, 1, "W1AB", "20"), true));
  EXPECT_TRUE(log.apply(gone(EventKind::takenBack, "A", 1, 3), true));
  EXPECT_FALSE(log.apply(qso("A", 1, 2, "K3AX", "20"), true));
  EXPECT_FALSE(log.apply(qso("A", 1, 1, "W1AB", "20"), true));  // read twice
  EXPECT_EQ(workedBy(log, "20", "W1AB"), "");
  EXPECT_EQ(workedBy(log, "20", "K3AX"), "");
  // The number logged anew.
  EXPECT_TRUE(log.apply(qso("A", 1, 4, "N2BB", "20"), true));
  EXPECT_EQ(workedBy(log, "20", "N2BB"), "A 1");
  EXPECT_EQ(log.liveCount(), 1);
  // An edit that moves the QSO to another sheet and call takes it off the first.
  EXPECT_TRUE(log.apply(qso("A", 1, 5, "N2BC", "40"), true));
  EXPECT_EQ(workedBy(log, "20", "N2BB"), "");
  EXPECT_EQ(workedBy(log, "40", "N2BC/P"), "A 1");
  EXPECT_TRUE(log.apply(gone(EventKind::deleted, "A", 1, 6), true));
  EXPECT_EQ(workedBy(log, "40", "N2BC"), "");
  EXPECT_EQ(log.liveCount(), 0);
  // Its digest is of the number's last revision alone, as a log that saw only that one has it.
  TeamLog last;
  last.apply(gone(EventKind::deleted, "A", 1, 6), true);
  EXPECT_EQ(log.digestOf("A"), last.digestOf("A"));
  last.apply(gone(EventKind::deleted, "A", 1, 7), true);
  EXPECT_NE(log.digestOf("A"), last.digestOf("A"));
  EXPECT_EQ(log.digestOf("A").count, 1);
}

TEST(TeamLog, OnlyTheStreamReplacesAnEventOfTheSameRevision) {
  TeamLog log;
  log.apply(qso("ME", 1, 1, "W1AB", "20"), false);  // from the outbox
  EXPECT_FALSE(log.apply(qso("ME", 1, 1, "K3AX", "20"), false));
  EXPECT_FALSE(log.apply(qso("ME", 1, 1, "W1AB", "20"), true));  // the same, from the stream
  EXPECT_TRUE(log.apply(qso("ME", 1, 1, "K3AX", "20"), true));   // the stream has another
  EXPECT_EQ(log.find("ME", 1)->fields.call, "K3AX");
}

TEST(TeamLog, ADupeIsAnotherPositionsCallOnASheetOfTheSameName) {
  TeamLog log;
  log.apply(qso("ME", 1, 1, "W1AB", "20"), false);
  log.apply(qso("S2", 1, 1, "W1AB", "20"), true);
  log.apply(qso("S3", 7, 1, "W1AB", "20"), true);
  EXPECT_EQ(workedBy(log, "20", "W1AB"), "S2 1");  // the first logged
  EXPECT_EQ(workedBy(log, "20", "W1AB", "S2"), "ME 1");
  EXPECT_EQ(workedBy(log, "40", "W1AB"), "");
  EXPECT_EQ(workedBy(log, "20M", "W1AB"), "");
  log.apply(gone(EventKind::takenBack, "S2", 1, 2), true);
  EXPECT_EQ(workedBy(log, "20", "W1AB"), "S3 7");
}

TEST(TeamLog, CountsPositionsAndKeepsTheTeamsOrder) {
  TeamLog log;
  log.apply(qso("RUN10", 1, 1, "K3AX", "20", "MD", "1205"), true);
  log.apply(qso("RUN1", 2, 1, "N2BB", "20", "NY", "1203"), true);
  log.apply(qso("RUN1", 1, 1, "W1AB", "20", "CT", "1201"), true);
  log.apply(qso("RUN1", 2, 2, "N2BC", "20", "NY", "1203"), true);  // an edit keeps its place
  log.apply(gone(EventKind::takenBack, "RUN1", 3, 2), true);
  EXPECT_EQ(log.highestQso("RUN1"), 3);
  EXPECT_EQ(log.highestQso("RUN10"), 1);
  EXPECT_EQ(log.highestQso("RUN"), 0);
  std::vector<PositionCount> counts = log.positions();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0].position, "RUN1");
  EXPECT_EQ(counts[0].qsos, 2);
  EXPECT_EQ(counts[0].lastTime, "1203");
  EXPECT_EQ(counts[1].qsos, 1);
  std::string order;
  for (const TeamQso* q : log.liveQsos()) order += q->fields.call + " ";
  EXPECT_EQ(order, "K3AX N2BC W1AB ");
}

TEST(TeamLog, TheFirstSetUpIsTheTeamsAndScoresUnderItsRules) {
  TeamLog log;
  TeamEvent setup;
  setup.kind = EventKind::setup;
  setup.position = "RUN1";
  setup.setup = {"FD", {{"20", 1}, {"40", 2}}, false, false};
  TeamEvent later = setup;
  later.position = "S2";
  later.setup.sheets = {{"80", 5}};
  EXPECT_TRUE(log.apply(setup, true));
  EXPECT_FALSE(log.apply(later, true));
  EXPECT_EQ(log.setupPosition(), "RUN1");

  log.apply(qso("RUN1", 1, 1, "W1AB", "20", "CT"), true);
  log.apply(qso("S2", 1, 1, "W1AB/P", "20", "CT"), true);  // the team's dupe counts once
  log.apply(qso("S2", 2, 1, "W1AB", "40", "CT"), true);
  log.apply(qso("S2", 3, 1, "K3AX", "40", "MD"), true);
  log.apply(qso("S3", 1, 1, "N2BB", "15", "NY"), true);  // no such sheet in the team's set-up
  TeamScore shared = log.score(*log.setup());
  EXPECT_EQ(shared.qsos, 5);
  EXPECT_EQ(shared.dupes, 1);
  EXPECT_EQ(shared.outsideSetup, 1);
  EXPECT_EQ(shared.points, 1 + 2 + 2);
  EXPECT_EQ(shared.multipliers, 2);
  EXPECT_EQ(shared.score, 10);
  TeamSetup separate = *log.setup();
  separate.separateMultipliers = true;
  EXPECT_EQ(log.score(separate).multipliers, 3);  // CT on 20, CT and MD on 40
}

}  // namespace
}  // namespace qso::team
