// The events the positions of a team exchange through the stream, and the
// one line of text each is on the stream, in the outbox and in the file of
// received QSOs.
//
// An event is one line of bytes 0x21 to 0x7E and blanks, without a line end:
//
//   QSOKEEPER-TEAM 1 KIND key=value key=value ...
//
// "1" is the version of this format; a line of any other version is no
// event to this one.  Keys and values are separated by single blanks; a
// value holds every byte from 0x21 to 0x7E as itself except "%", and any
// other byte (the blank, "%") as "%" and two upper-case hex digits.  Every
// key of the kind must be there, once; no other key may.  Numbers are
// decimal digits without a sign or leading zeros.
//
//   KIND    keys
//   QSO     pos qso rev date time call sheet mode report mult freq
//   EDIT    the same: the QSO's new record
//   DELETE  pos qso rev              (the QSO deleted by EDIT, its number kept)
//   X       pos qso rev              (the QSO taken back by X)
//   SETUP   pos contest separate whole sheets sheet1 points1 ... sheetN pointsN
//   BEAT    pos waiting linked nonce [count digest]
//                                    (a linked position says it is there)
//   DIGEST  pos count digest         (what the position's log was when all
//                                    of it was sent: kept on the stream)
//
//   pos      the position: 1 to 8 letters A-Z or digits
//   qso      the position's QSO number, 1 to 999999
//   rev      the revision of that QSO number, 1 up: every change to it
//            (logged, X, EDIT) is one more; pos, qso and rev make the
//            event's id, the message id on the stream
//   date     the record's date, up to 10 characters
//   time     UTC HHMM as logged, up to 8 characters
//   call     1 to 10 characters; sheet up to 8 (the sheet's whole name);
//   mode     up to 5; report and mult up to 20 each, as typed
//   freq     the QSO's frequency in Hz, 0 when not known
//   contest  the contest's name, up to 200 characters
//   separate 1 when each sheet keeps its own multipliers, else 0
//   whole    Y when the whole exchange is the multiplier, else N
//   sheets   the number of sheets, 1 to 1260, followed by each sheet's
//            name (up to 8) and points per QSO (1 to 32767)
//   waiting  events the position has not yet sent; linked 1, or 0 when
//            it says goodbye; nonce a number it chose at its start
//   count    how many QSO numbers the position's own log has events for,
//   digest   and a hash of those numbers with their last revisions
//            (logDigest): a beat's pair is optional, both or neither
//
// Texts hold only the bytes 0x20 to 0x7E.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qso::team {

inline constexpr std::string_view kEventMark = "QSOKEEPER-TEAM";
inline constexpr int kEventVersion = 1;
// No event is longer; a longer message is no event.
inline constexpr std::size_t kLongestEvent = 65536;

enum class EventKind { qso, edit, deleted, takenBack, setup, beat, digest };

// What a position's own log is, in brief: other positions and the export
// compare it with what they read of the position.
struct LogDigest {
  int count = 0;
  std::uint64_t hash = 0;
  bool operator==(const LogDigest&) const = default;
};
// The digest of QSO numbers and their last revisions, in any order: each
// pair counts once and adds its own hash, so that a log keeps its digest
// as it changes, pair by pair.
void addToDigest(LogDigest& digest, int qso, int revision);
void takeFromDigest(LogDigest& digest, int qso, int revision);

// What a logged QSO is.
struct QsoFields {
  std::string date, time, call, sheet, mode, report, multiplier;
  std::uint64_t frequencyHz = 0;
  bool operator==(const QsoFields&) const = default;
};

// A contest's set-up: what decides the score.
struct TeamSetup {
  struct Sheet {
    std::string name;
    int points = 1;
    bool operator==(const Sheet&) const = default;
  };
  std::string contest;
  std::vector<Sheet> sheets;
  bool separateMultipliers = false;
  bool wholeExchange = false;
  bool operator==(const TeamSetup&) const = default;
};

struct TeamEvent {
  EventKind kind = EventKind::qso;
  std::string position;
  // QSO, EDIT, DELETE, X
  int qso = 0;
  int revision = 0;
  QsoFields fields;  // QSO and EDIT
  TeamSetup setup;   // SETUP
  // BEAT
  int waiting = 0;
  bool linked = true;
  std::uint64_t nonce = 0;
  std::optional<LogDigest> digest = std::nullopt;  // BEAT (optional), DIGEST
  bool operator==(const TeamEvent&) const = default;
};

// Whether the event is about one QSO number (QSO, EDIT, DELETE, X).
bool isQsoEvent(EventKind kind);
// Whether after it the QSO number holds a QSO (QSO, EDIT).
bool makesLive(EventKind kind);

// The event's line.  The caller keeps to the limits above; its texts are
// made printable first (printableText).
std::string encodeEvent(const TeamEvent& event);
// The event a line holds; none for anything else, another version included.
std::optional<TeamEvent> parseEvent(std::string_view line);

// "RUN1-12-3": position, QSO number, revision.  The message id.
std::string eventId(const std::string& position, int qso, int revision);
std::string eventId(const TeamEvent& event);

// `text` with every byte outside 0x20 to 0x7E made "?", cut to `longest`.
std::string printableText(std::string_view text, std::size_t longest);

// Whether `name` is a position's name: 1 to 8 letters A-Z or digits.
bool isPositionName(std::string_view name);

}  // namespace qso::team
