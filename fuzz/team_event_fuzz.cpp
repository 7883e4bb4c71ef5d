// Messages of a team's stream, as any client may put them there, fed to
// what a position does with each one it reads: the event parser, the
// team's log, the line it keeps in its file of received QSOs; and each as
// a line of that file, damaged.
//
// Input: messages separated by LF; the first byte of each picks its
// subject (0: this position's, 1: another's, 2: the set-up's, 3: a
// subject of the stream that is no event's); the rest is its data.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "contest/team_files.h"
#include "contest/team_names.h"
#include "team/team_state.h"

namespace {

using namespace qso::team;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "team event: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TeamState st;
  sys::MutexLock lock(st.mutex);  // alone here: held for the analysis
  st.position = "RUN1";
  st.names = teamNamesFor("FIELD DAY");
  const std::string subjects[] = {st.names.eventsOf("RUN1"), st.names.eventsOf("S2"), st.names.setup(),
                                  st.names.prefix + ".log.other"};
  std::uint64_t sequence = 0;
  for (std::size_t at = 0; at <= input.size();) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view message = input.substr(at, end - at);
    at = end + 1;
    if (message.empty()) continue;
    const std::string& subject = subjects[static_cast<unsigned char>(message[0]) % 4];
    std::string_view text = message.substr(1);

    // An event reads back as written, and what is written is an event.
    if (std::optional<TeamEvent> event = parseEvent(text)) {
      std::string line = encodeEvent(*event);
      std::optional<TeamEvent> again = parseEvent(line);
      require(again && *again == *event, "an event does not read back as written");
    }
    // A line of the file of received QSOs, damaged any way, reads as one or as none.
    if (std::optional<ReceivedLine> line = parseReceivedLine(message)) {
      if (line->streamCreated == 0) {
        std::optional<ReceivedLine> again = parseReceivedLine(receivedLine(line->sequence, line->text));
        require(again && again->sequence == line->sequence && again->event == line->event,
                "a received line does not read back as written");
      }
    }
    int skippedBefore = st.skipped;
    std::size_t recordedBefore = st.toRecord.size();
    st.receive(++sequence, subject, text);
    require(st.toRecord.size() == recordedBefore + 1, "a message left no line for the file");
    // Whatever came, the file of received QSOs reads back what was kept.
    std::optional<ReceivedLine> kept = parseReceivedLine(st.toRecord.back());
    require(kept && kept->sequence == sequence, "the file's line does not read back");
    require(kept->event.has_value() == (st.skipped == skippedBefore), "a skipped message counted as an event");
    require(!kept->event || st.names.fits(subject, *kept->event), "an event applied from a subject not its own");
  }
  require(st.sent <= st.outbox.size(), "more sent than made");
  int live = 0;
  for (const PositionCount& count : st.log.positions()) live += count.qsos;
  require(live == st.log.liveCount(), "the positions' QSOs are not the team's");

  // The same messages as a subject read anew: another's QSOs become what
  // they say, kept digest and all; of this position's own, only what the
  // stream lacks is sent again.
  std::vector<std::string> all;
  for (std::size_t at = 0; at <= input.size();) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    if (end > at) all.emplace_back(input.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  for (const char* who : {"S2", "RUN1"}) {
    if (!st.beginReread(who)) continue;
    st.reread(who, all);
    TeamLog fresh;
    for (const TeamQso* q : st.log.qsosOf(who)) {
      TeamEvent e;
      e.kind = q->kind;
      e.position = who;
      e.qso = q->qso;
      e.revision = q->revision;
      e.fields = q->fields;
      fresh.apply(e, true);
    }
    require(fresh.digestOf(who) == st.log.digestOf(who), "a position's kept digest is not its log's");
  }
  for (const TeamEvent& again : st.toResend)
    require(again.position == "RUN1" && st.log.find("RUN1", again.qso), "sent again what this position never made");
  live = 0;
  for (const PositionCount& count : st.log.positions()) live += count.qsos;
  require(live == st.log.liveCount(), "the positions' QSOs are not the team's after a subject read anew");
  return 0;
}
