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
    st.position = "ME";
    st.names = teamNamesFor("FIELD DAY");
    sys::MutexLock lock(st.mutex);
    st.caughtUp = true;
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
    sys::MutexLock lock(st.mutex);  // alone here: held for the analysis
    st.caughtUp = c.caughtUp;
    for (int n : {1, 9}) st.log.apply(qso("B", n), true);
    for (const TeamEvent& beat : c.beats) st.heard(beat, std::chrono::steady_clock::now());
    EXPECT_EQ(st.toReread.count("B"), c.reread ? 1u : 0u);
  }

  // A digest on the stream follows all of its position's events there: one the view does not meet.
  for (bool met : {true, false}) {
    Team team;
    TeamState& st = team.st;
    sys::MutexLock lock(st.mutex);  // alone here: held for the analysis
    for (int n : {1, 2}) st.log.apply(qso("B", n), true);
    if (!met) st.log.apply(qso("B", 9), true);
    TeamEvent onStream;
    onStream.kind = EventKind::digest;
    onStream.position = "B";
    onStream.digest = digest;
    st.receive(5, st.names.eventsOf("B"), encodeEvent(onStream));
    EXPECT_EQ(st.toReread.count("B"), met ? 0u : 1u);
  }

  Team team;
  TeamState& st = team.st;
  sys::MutexLock lock(st.mutex);  // alone here: held for the analysis
  for (int n : {1, 9}) st.log.apply(qso("B", n), true);
  st.log.apply(qso("C", 1), true);
  ASSERT_TRUE(st.beginReread("B"));
  st.receive(7, st.names.eventsOf("B"), encodeEvent(qso("B", 3)));  // the stream gives one more meanwhile
  st.reread("B", {encodeEvent(qso("B", 1)), encodeEvent(qso("B", 2)), "garbage", encodeEvent(qso("C", 5))});
  truth.apply(qso("B", 3), true);
  EXPECT_EQ(st.log.digestOf("B"), truth.digestOf("B"));
  EXPECT_EQ(st.log.find("B", 9), nullptr);
  EXPECT_EQ(st.log.liveCount(), 4);  // B's three and C's one, untouched
  EXPECT_NE(st.log.workedOn("20", *packCall("W2AB"), "ME"), nullptr);
  EXPECT_EQ(st.log.workedOn("20", *packCall("W9AB"), "ME"), nullptr);
}

TEST(TeamState, OwnEventsTheStreamLacksOrHoldsInAnOlderRevisionAreToBeSentAgain) {
  Team team;
  TeamState& st = team.st;
  sys::MutexLock lock(st.mutex);  // alone here: held for the analysis
  for (const TeamEvent& e : {qso("ME", 1), qso("ME", 2), qso("ME", 2, 2), qso("ME", 3)}) {
    st.made(e);
    st.onStream.insert({e.qso, e.revision});  // each acknowledged
  }
  st.passSent();
  ASSERT_EQ(st.waiting(), 0);
  ASSERT_TRUE(st.beginReread("ME"));
  st.reread("ME", {encodeEvent(qso("ME", 1)), encodeEvent(qso("ME", 2))});
  ASSERT_EQ(st.toResend.size(), 2u);
  EXPECT_EQ(st.toResend[0], qso("ME", 2, 2));
  EXPECT_EQ(st.toResend[1], qso("ME", 3));
  EXPECT_EQ(st.waiting(), 2);  // the beat says so: no other position judges this one's digest meanwhile
  EXPECT_FALSE(st.beginReread("ME"));

  // An event made while the subject was read may be on its way: nothing is sent again from that reading.
  st.toResend.clear();
  ASSERT_TRUE(st.beginReread("ME"));
  st.made(qso("ME", 4));
  st.onStream.insert({4, 1});
  st.passSent();
  st.reread("ME", {});
  EXPECT_TRUE(st.toResend.empty());
}

}  // namespace
}  // namespace qso::team
