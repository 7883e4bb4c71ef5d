#include "contest/team_event.h"

#include <gtest/gtest.h>

#include "contest/team_names.h"

namespace qso::team {
namespace {

TeamEvent logged() {
  TeamEvent e;
  e.kind = EventKind::qso;
  e.position = "RUN1";
  e.qso = 12;
  e.revision = 3;
  e.fields = {"06/25/26", "1801", "W1AB/P", "10 GHZ", "SSB", "59", "CT%", 14025000};
  return e;
}

TEST(TeamEvent, EveryKindReadsBackAsWritten) {
  TeamEvent setup;
  setup.kind = EventKind::setup;
  setup.position = "S2";
  setup.setup = {"FIELD DAY 2026", {{"20", 1}, {"40 CW", 2}}, true, false};
  TeamEvent beat;
  beat.kind = EventKind::beat;
  beat.position = "9";
  beat.waiting = 17;
  beat.linked = false;
  beat.nonce = UINT64_MAX;
  TeamEvent beatWithDigest = beat, digest;
  beatWithDigest.digest = LogDigest{3, UINT64_MAX};
  digest.kind = EventKind::digest;
  digest.position = "S2";
  digest.digest = LogDigest{0, 0};
  TeamEvent edited = logged(), deleted = logged(), takenBack = logged();
  edited.kind = EventKind::edit;
  edited.fields.report.clear();  // whole exchange
  deleted.kind = EventKind::deleted;
  deleted.fields = {};
  takenBack.kind = EventKind::takenBack;
  takenBack.fields = {};
  for (const TeamEvent& e : {logged(), edited, deleted, takenBack, setup, beat, beatWithDigest, digest}) {
    std::string line = encodeEvent(e);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::optional<TeamEvent> back = parseEvent(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(*back, e) << line;
  }
  EXPECT_EQ(encodeEvent(logged()),
            "QSOKEEPER-TEAM 1 QSO pos=RUN1 qso=12 rev=3 date=06/25/26 time=1801 call=W1AB/P sheet=10%20GHZ mode=SSB "
            "report=59 mult=CT%25 freq=14025000");
  EXPECT_EQ(eventId(logged()), "RUN1-12-3");
}

TEST(TeamEvent, AnythingElseIsNoEvent) {
  const std::string good = encodeEvent(logged());
  auto with = [&good](const std::string& from, const std::string& to) {
    std::string line = good;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const std::string refused[] = {
      "",
      "garbage",
      "{\"pos\":\"RUN1\"}",
      with("TEAM 1 ", "TEAM 2 "),    // another version
      with("TEAM 1 ", "TEAM 01 "),   // not this version's way of writing it
      with("QSO pos", "QSOS pos"),   // no such kind
      with(" freq=14025000", ""),    // a key missing
      good + " extra=1",             // a key unknown
      good + " qso=12",              // a key twice
      good + " ",                    // a blank at the end
      with(" mode=", "  mode="),     // two blanks
      with("pos=RUN1", "pos=run1"),  // no position's name
      with("pos=RUN1", "pos=RUNNING12"),
      with("qso=12", "qso=012"),  // a leading zero
      with("qso=12", "qso=0"),
      with("qso=12", "qso=1000000"),
      with("rev=3", "rev=99999999999999999999999"),
      with("rev=3", "rev=-3"),
      with("call=W1AB/P", "call="),  // a QSO has a call
      with("call=W1AB/P", "call=W1ABCDEFGHI"),
      with("call=W1AB/P", "call=W1%20AB"),
      with("mult=CT%25", "mult=CT%2"),  // a cut escape
      with("mult=CT%25", "mult=CT%zz"),
      with("mult=CT%25", "mult=C%54"),   // a byte that has its own form
      with("mult=CT%25", "mult=C%1BT"),  // a control byte: never on the screen
      with("mult=CT%25", "mult=C%FFT"),
      with("sheet=10%20GHZ", "sheet=123456789"),
      with("date=06/25/26", "date=06/25/2026/"),
      with("date=06/25/26", "date=06/25\x01"),
      "QSOKEEPER-TEAM 1 SETUP pos=A contest=X separate=2 whole=N sheets=1 sheet1=20 points1=1",
      "QSOKEEPER-TEAM 1 SETUP pos=A contest=X separate=0 whole=N sheets=2 sheet1=20 points1=1",
      "QSOKEEPER-TEAM 1 SETUP pos=A contest=X separate=0 whole=N sheets=1 sheet1=20 points1=0",
      "QSOKEEPER-TEAM 1 X pos=A qso=1 rev=2 call=W1AB",
      "QSOKEEPER-TEAM 1 BEAT pos=A waiting=0 linked=yes nonce=1",
      "QSOKEEPER-TEAM 1 BEAT pos=A waiting=0 linked=1 nonce=1 count=2",  // a digest is both or neither
      "QSOKEEPER-TEAM 1 DIGEST pos=A count=2",
      std::string("QSOKEEPER-TEAM 1 X pos=A qso=1 rev=2\0", 37),
      good + std::string(70000, 'A'),
  };
  for (const std::string& line : refused) EXPECT_FALSE(parseEvent(line)) << line;
}

TEST(TeamEvent, TextsAreMadePrintableAndNamesChecked) {
  EXPECT_EQ(printableText("A\tB\x1B[2J\xE9", 6), "A?B?[2");
  EXPECT_TRUE(isPositionName("RUN1"));
  EXPECT_TRUE(isPositionName("12345678"));
  for (const char* name : {"", "run1", "RUN 1", "RUN-1", "123456789"}) EXPECT_FALSE(isPositionName(name)) << name;
}

// What a reader of the stream takes: a message counts only on the
// subject of the position it is of, so none can change another's QSOs.
TEST(TeamEvent, AMessageCountsOnlyOnTheSubjectOfThePositionItIsOf) {
  TeamNames names = teamNamesFor("FIELD DAY"), other = teamNamesFor("FIELD DAY 2");
  TeamEvent setup;
  setup.kind = EventKind::setup;
  setup.position = "RUN1";
  setup.setup = {"FIELD DAY", {{"20", 1}}, false, false};
  TeamEvent edit = logged(), beat;
  edit.kind = EventKind::edit;
  beat.kind = EventKind::beat;
  beat.position = "RUN1";
  struct Case {
    std::string subject;
    TeamEvent event;
    bool counts;
  } cases[] = {
      {names.eventsOf("RUN1"), logged(), true},  {names.eventsOf("RUN1"), edit, true},
      {names.eventsOf("RUN2"), logged(), false}, {names.eventsOf("RUN2"), edit, false},
      {names.eventsOf("RUN"), logged(), false},  {names.setup(), logged(), false},
      {other.eventsOf("RUN1"), logged(), false}, {names.setup(), setup, true},
      {names.eventsOf("RUN1"), setup, false},    {names.eventsOf("RUN1"), beat, false},
      {names.beatOf("RUN1"), beat, false},
  };
  for (const Case& c : cases) {
    std::optional<TeamEvent> taken = names.eventOn(c.subject, encodeEvent(c.event));
    EXPECT_EQ(taken.has_value(), c.counts) << c.subject << " " << encodeEvent(c.event);
    if (taken) {
      EXPECT_EQ(*taken, c.event);
    }
  }
}

}  // namespace
}  // namespace qso::team
