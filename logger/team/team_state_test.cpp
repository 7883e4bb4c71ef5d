#include "team/team_state.h"

#include <gtest/gtest.h>

#include "entry/call_sign.h"

namespace qso::team {
namespace {

TeamEvent qso(const std::string& position, int n, int revision = 1) {
  TeamEvent e;
  e.kind = revision == 1 ? EventKind::qso : EventKind::edit;
  e.position = position;
  e.qso = n;
  e.revision = revision;
  e.fields = {"06/25/26", "1801", "W" + std::to_string(n) + "AB", "20", "SSB", "59", "CT", 0};
  return e;
}

TeamEvent beatOf(const std::string& position, int waiting, std::optional<LogDigest> digest) {
  TeamEvent beat;
  beat.kind = EventKind::beat;
  beat.position = position;
  beat.waiting = waiting;
  beat.digest = digest;
  return beat;
}

struct Team {
  TeamState st;
  Team() {
    st.begin("ME", teamNamesFor("FIELD DAY"), {}, 0);
    st.TEST_setCaughtUp(true);
  }
  void apply(const TeamEvent& event) {
    st.TEST_withLog([&](TeamLog& log) { log.apply(event, true); });
  }
  // A message of the stream, its subscription the one in use.
  void receive(std::uint64_t sequence, const std::string& subject, const std::string& data) {
    st.fromStream(sequence, subject, data, false, [] { return true; });
  }
};

// B's view here misses B's QSO 2 and holds a QSO 9 the stream never had.
TEST(TeamState, AnotherPositionsSteadyDigestUnmetHasItsSubjectReadAgainAndItsQsosBecomeWhatTheStreamHolds) {
  TeamLog truth;
  for (int n : {1, 2}) truth.apply(qso("B", n), true);
  const LogDigest digest = truth.digestOf("B");
  struct Case {
    const char* what;
    std::vector<TeamEvent> beats;
    bool caughtUp;
    bool reread;
  };
  const Case cases[] = {
      {"one beat: its events may be on their way", {beatOf("B", 0, digest)}, true, false},
      {"two alike", {beatOf("B", 0, digest), beatOf("B", 0, digest)}, true, true},
      {"events waiting", {beatOf("B", 2, digest), beatOf("B", 2, digest)}, true, false},
      {"this position still reading", {beatOf("B", 0, digest), beatOf("B", 0, digest)}, false, false},
      {"no digest", {beatOf("B", 0, std::nullopt), beatOf("B", 0, std::nullopt)}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Team team;
    TeamState& st = team.st;
    st.TEST_setCaughtUp(c.caughtUp);
    for (int n : {1, 9}) team.apply(qso("B", n));
    for (const TeamEvent& beat : c.beats) st.heardBeat(beat, std::chrono::steady_clock::now());
    EXPECT_EQ(st.takeToReread().count("B"), c.reread ? 1u : 0u);
  }

  // A digest on the stream follows all of its position's events there: one the view does not meet.
  for (bool met : {true, false}) {
    Team team;
    TeamState& st = team.st;
    for (int n : {1, 2}) team.apply(qso("B", n));
    if (!met) team.apply(qso("B", 9));
    TeamEvent onStream;
    onStream.kind = EventKind::digest;
    onStream.position = "B";
    onStream.digest = digest;
    team.receive(5, st.names().eventsOf("B"), encodeEvent(onStream));
    EXPECT_EQ(st.takeToReread().count("B"), met ? 0u : 1u);
  }

  Team team;
  TeamState& st = team.st;
  for (int n : {1, 9}) team.apply(qso("B", n));
  team.apply(qso("C", 1));
  ASSERT_TRUE(st.beginReread("B"));
  team.receive(7, st.names().eventsOf("B"), encodeEvent(qso("B", 3)));  // the stream gives one more meanwhile
  st.reread("B", {encodeEvent(qso("B", 1)), encodeEvent(qso("B", 2)), "garbage", encodeEvent(qso("C", 5))});
  truth.apply(qso("B", 3), true);
  st.TEST_withLog([&](TeamLog& log) {
    EXPECT_EQ(log.digestOf("B"), truth.digestOf("B"));
    EXPECT_EQ(log.find("B", 9), nullptr);
  });
  EXPECT_EQ(st.liveCount(), 4);  // B's three and C's one, untouched
  EXPECT_TRUE(st.workedByOther("20", *packCall("W2AB")));
  EXPECT_FALSE(st.workedByOther("20", *packCall("W9AB")));
}

TEST(TeamState, OwnEventsTheStreamLacksOrHoldsInAnOlderRevisionAreToBeSentAgain) {
  Team team;
  TeamState& st = team.st;
  for (const TeamEvent& e : {qso("ME", 1), qso("ME", 2), qso("ME", 2, 2), qso("ME", 3)}) {
    st.madeNow(e);
    st.sentOne(e);  // each acknowledged
  }
  ASSERT_EQ(st.eventsWaiting(), 0);
  ASSERT_TRUE(st.beginReread("ME"));
  st.reread("ME", {encodeEvent(qso("ME", 1)), encodeEvent(qso("ME", 2))});
  std::vector<TeamEvent> again = st.TEST_toResend();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0], qso("ME", 2, 2));
  EXPECT_EQ(again[1], qso("ME", 3));
  EXPECT_EQ(st.eventsWaiting(), 2);  // the beat says so: no other position judges this one's digest meanwhile
  EXPECT_FALSE(st.beginReread("ME"));
  // Linked, the link sends them again in order.
  st.connectedTo("nats://127.0.0.1:4222");
  for (const TeamEvent& e : again) {
    ASSERT_EQ(st.nextToResend(), e);
    st.resentOne(e);
  }
  EXPECT_EQ(st.nextToResend(), std::nullopt);

  // An event made while the subject was read may be on its way: nothing is sent again from that reading.
  ASSERT_TRUE(st.beginReread("ME"));
  st.madeNow(qso("ME", 4));
  st.sentOne(qso("ME", 4));
  st.reread("ME", {});
  EXPECT_TRUE(st.TEST_toResend().empty());
}

}  // namespace
}  // namespace qso::team
