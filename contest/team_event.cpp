#include "contest/team_event.h"

#include <map>

namespace qso::team {

namespace {

constexpr int kLongestQsoNumber = 999999;
constexpr int kLongestRevision = 2147483647;
constexpr int kMostSheets = 1260;  // 32767 slots, 26 heads each
constexpr int kMostPoints = 32767;

struct Limits {
  std::size_t date = 10, time = 8, call = 10, sheet = 8, mode = 5, report = 20, multiplier = 20, contest = 200;
};
constexpr Limits kLimits;

const char* kindWord(EventKind kind) {
  switch (kind) {
    case EventKind::qso: return "QSO";
    case EventKind::edit: return "EDIT";
    case EventKind::deleted: return "DELETE";
    case EventKind::takenBack: return "X";
    case EventKind::setup: return "SETUP";
    case EventKind::beat: return "BEAT";
    case EventKind::digest: return "DIGEST";
  }
  return "";
}

std::optional<EventKind> kindOf(std::string_view word) {
  for (EventKind kind :
       {EventKind::qso, EventKind::edit, EventKind::deleted, EventKind::takenBack, EventKind::setup, EventKind::beat,
        EventKind::digest})
    if (word == kindWord(kind)) return kind;
  return std::nullopt;
}

const char kHex[] = "0123456789ABCDEF";

std::string encodeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes a value stands for; none when it is badly written.
std::optional<std::string> decodeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == '%') {
      if (i + 2 >= value.size()) return std::nullopt;
      int high = hexValue(value[i + 1]), low = hexValue(value[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      char decoded = static_cast<char>(high * 16 + low);
      // One way only to write each byte, so that a line read back is the line written.
      if (static_cast<unsigned char>(decoded) > 0x20 && static_cast<unsigned char>(decoded) < 0x7F && decoded != '%')
        return std::nullopt;
      out += decoded;
      i += 2;
    } else if (c > 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

bool isText(std::string_view text, std::size_t longest) {
  if (text.size() > longest) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::optional<std::uint64_t> numberOf(std::string_view text, std::uint64_t largest) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (largest - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The fields of one line, taken key by key as the kind asks for them.
class Fields {
 public:
  // False when a field is not key=value or a key comes twice.
  bool split(std::string_view rest) {
    while (!rest.empty()) {
      std::size_t blank = rest.find(' ');
      std::string_view field = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      if (blank != std::string_view::npos && rest.empty()) return false;  // a blank at the end
      std::size_t equals = field.find('=');
      if (equals == 0 || equals == std::string_view::npos) return false;
      std::optional<std::string> value = decodeValue(field.substr(equals + 1));
      if (!value) return false;
      if (!values_.emplace(std::string(field.substr(0, equals)), std::move(*value)).second) return false;
    }
    return true;
  }

  bool text(const char* key, std::size_t longest, std::string* out) {
    auto found = take(key);
    if (!found || !isText(*found, longest)) return false;
    *out = std::move(*found);
    return true;
  }
  template <typename Number>
  bool number(const char* key, std::uint64_t smallest, std::uint64_t largest, Number* out) {
    auto found = take(key);
    if (!found) return false;
    std::optional<std::uint64_t> value = numberOf(*found, largest);
    if (!value || *value < smallest) return false;
    *out = static_cast<Number>(*value);
    return true;
  }
  bool flag(const char* key, const char* yes, const char* no, bool* out) {
    auto found = take(key);
    if (!found || (*found != yes && *found != no)) return false;
    *out = *found == yes;
    return true;
  }
  bool has(const char* key) const { return values_.count(key) > 0; }
  // Every field was asked for.
  bool allTaken() const { return values_.empty(); }

 private:
  std::optional<std::string> take(const std::string& key) {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    std::string value = std::move(found->second);
    values_.erase(found);
    return value;
  }
  std::map<std::string, std::string> values_;
};

bool takeQsoFields(Fields& f, QsoFields* q) {
  return f.text("date", kLimits.date, &q->date) && f.text("time", kLimits.time, &q->time) &&
         f.text("call", kLimits.call, &q->call) && !q->call.empty() && q->call.find(' ') == std::string::npos &&
         f.text("sheet", kLimits.sheet, &q->sheet) && f.text("mode", kLimits.mode, &q->mode) &&
         f.text("report", kLimits.report, &q->report) && f.text("mult", kLimits.multiplier, &q->multiplier) &&
         f.number("freq", 0, 999999999999999ULL, &q->frequencyHz);
}

bool takeSetup(Fields& f, TeamSetup* setup) {
  int sheets = 0;
  if (!f.text("contest", kLimits.contest, &setup->contest) ||
      !f.flag("separate", "1", "0", &setup->separateMultipliers) || !f.flag("whole", "Y", "N", &setup->wholeExchange) ||
      !f.number("sheets", 1, kMostSheets, &sheets))
    return false;
  setup->sheets.resize(static_cast<std::size_t>(sheets));
  for (int s = 1; s <= sheets; ++s) {
    TeamSetup::Sheet& sheet = setup->sheets[static_cast<std::size_t>(s - 1)];
    std::string n = std::to_string(s);
    if (!f.text(("sheet" + n).c_str(), kLimits.sheet, &sheet.name) ||
        !f.number(("points" + n).c_str(), 1, kMostPoints, &sheet.points))
      return false;
  }
  return true;
}

bool takeDigest(Fields& f, std::optional<LogDigest>* digest) {
  LogDigest d;
  if (!f.number("count", 0, 1000000, &d.count) || !f.number("digest", 0, UINT64_MAX, &d.hash)) return false;
  *digest = d;
  return true;
}

void put(std::string& line, const char* key, std::string_view value) {
  line += ' ';
  line += key;
  line += '=';
  line += encodeValue(value);
}
void put(std::string& line, const char* key, std::uint64_t value) { put(line, key, std::to_string(value)); }

}  // namespace

bool isQsoEvent(EventKind kind) {
  return kind == EventKind::qso || kind == EventKind::edit || kind == EventKind::deleted ||
         kind == EventKind::takenBack;
}

bool makesLive(EventKind kind) { return kind == EventKind::qso || kind == EventKind::edit; }

std::string encodeEvent(const TeamEvent& e) {
  std::string line = std::string(kEventMark) + " " + std::to_string(kEventVersion) + " " + kindWord(e.kind);
  put(line, "pos", e.position);
  if (isQsoEvent(e.kind)) {
    put(line, "qso", static_cast<std::uint64_t>(e.qso));
    put(line, "rev", static_cast<std::uint64_t>(e.revision));
  }
  if (makesLive(e.kind)) {
    const QsoFields& q = e.fields;
    put(line, "date", q.date);
    put(line, "time", q.time);
    put(line, "call", q.call);
    put(line, "sheet", q.sheet);
    put(line, "mode", q.mode);
    put(line, "report", q.report);
    put(line, "mult", q.multiplier);
    put(line, "freq", q.frequencyHz);
  } else if (e.kind == EventKind::setup) {
    put(line, "contest", e.setup.contest);
    put(line, "separate", e.setup.separateMultipliers ? "1" : "0");
    put(line, "whole", e.setup.wholeExchange ? "Y" : "N");
    put(line, "sheets", static_cast<std::uint64_t>(e.setup.sheets.size()));
    for (std::size_t s = 0; s < e.setup.sheets.size(); ++s) {
      std::string n = std::to_string(s + 1);
      put(line, ("sheet" + n).c_str(), e.setup.sheets[s].name);
      put(line, ("points" + n).c_str(), static_cast<std::uint64_t>(e.setup.sheets[s].points));
    }
  } else if (e.kind == EventKind::beat) {
    put(line, "waiting", static_cast<std::uint64_t>(e.waiting));
    put(line, "linked", e.linked ? "1" : "0");
    put(line, "nonce", e.nonce);
  }
  if ((e.kind == EventKind::beat || e.kind == EventKind::digest) && e.digest) {
    put(line, "count", static_cast<std::uint64_t>(e.digest->count));
    put(line, "digest", e.digest->hash);
  }
  return line;
}

std::optional<TeamEvent> parseEvent(std::string_view line) {
  if (line.size() > kLongestEvent) return std::nullopt;
  const std::string head = std::string(kEventMark) + " " + std::to_string(kEventVersion) + " ";
  if (line.substr(0, head.size()) != head) return std::nullopt;
  line.remove_prefix(head.size());
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::optional<EventKind> kind = kindOf(line.substr(0, blank));
  if (!kind) return std::nullopt;
  Fields fields;
  if (!fields.split(line.substr(blank + 1))) return std::nullopt;

  TeamEvent e;
  e.kind = *kind;
  if (!fields.text("pos", 8, &e.position) || !isPositionName(e.position)) return std::nullopt;
  if (isQsoEvent(e.kind) &&
      (!fields.number("qso", 1, kLongestQsoNumber, &e.qso) || !fields.number("rev", 1, kLongestRevision, &e.revision)))
    return std::nullopt;
  if (makesLive(e.kind) && !takeQsoFields(fields, &e.fields)) return std::nullopt;
  if (e.kind == EventKind::setup && !takeSetup(fields, &e.setup)) return std::nullopt;
  if (e.kind == EventKind::beat &&
      (!fields.number("waiting", 0, 1000000000, &e.waiting) || !fields.flag("linked", "1", "0", &e.linked) ||
       !fields.number("nonce", 0, UINT64_MAX, &e.nonce) ||
       ((fields.has("count") || fields.has("digest")) && !takeDigest(fields, &e.digest))))
    return std::nullopt;
  if (e.kind == EventKind::digest && !takeDigest(fields, &e.digest)) return std::nullopt;
  if (!fields.allTaken()) return std::nullopt;
  return e;
}

std::string eventId(const std::string& position, int qso, int revision) {
  return position + "-" + std::to_string(qso) + "-" + std::to_string(revision);
}

std::string eventId(const TeamEvent& e) { return eventId(e.position, e.qso, e.revision); }

std::string printableText(std::string_view text, std::size_t longest) {
  std::string out(text.substr(0, longest));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

namespace {

// A pair's own hash: SplitMix64's finaliser, so that sums of them differ
// for any other set of pairs but by chance.
std::uint64_t pairHash(int qso, int revision) {
  std::uint64_t z = (static_cast<std::uint64_t>(qso) << 32) ^ static_cast<std::uint32_t>(revision);
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void addToDigest(LogDigest& digest, int qso, int revision) {
  digest.hash += pairHash(qso, revision);
  ++digest.count;
}

void takeFromDigest(LogDigest& digest, int qso, int revision) {
  digest.hash -= pairHash(qso, revision);
  --digest.count;
}

bool isPositionName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace qso::team
