// The country file (cty.dat) the field keeps of the world's calls, as its
// publisher describes it (https://www.country-files.com/cty-dat-format/,
// also https://country-files.com/cty/backup/format.htm):
//
//   Fiji:                     32:  56:  OC:  -17.78:  -177.92:   -12.0:  3D2:
//       3D2,=3D5X;
//
// One entity a record: its name, CQ zone, ITU zone, continent, latitude,
// longitude (+ for west), offset from UTC and primary prefix, each ended by
// ":"; a "*" before the primary prefix marks an entity of the WAE list
// that CQ's contests count and the ARRL's (DXCC) do not.  Then its prefixes,
// on as many lines as it takes, split by "," and ended by ";".  "=" before
// one makes it a whole call that must match exactly.  After one, "(n)"
// overrides the CQ zone, "[n]" the ITU zone, "{XX}" the continent, "<lat/lon>"
// the place and "~n~" the offset from UTC.  The file's version is the
// "call" VERyyyymmdd among Canada's prefixes
// (https://www.country-files.com/cty/, "Version").
//
// A call is looked up whole among the exact calls first, then by its
// longest prefix; a portable call by where it operates (call_parts.h):
// "KH6/W1ABC" and "W1ABC/KH6" are Hawaii, "VE3ABC/2" is the VE2 area,
// "KL7ABC/4" is the USA's fourth area; "/MM" and "/AM" are in no country.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "contest/call_info.h"

namespace contest {

// Which countries count: CQ's (the DXCC list and the WAE list's own
// entities, as CQ WW counts them) or the ARRL's DXCC list alone, where
// Sicily is Italy and Shetland is Scotland.
enum class CountryList { cq, dxcc };

struct Entity {
  std::string name;
  std::string prefix;  // the primary prefix, without its "*"
  std::string continent;
  int cqZone = 0;
  int ituZone = 0;
  double latitude = 0, longitude = 0, utcOffset = 0;
  bool waeOnly = false;  // "*": counts for CQ, not for DXCC
};

class CountryFile;

// A file read, or why it was refused: the file and the line, in capitals,
// as the programs show it.
struct CountryFileLoad {
  std::shared_ptr<const CountryFile> file;
  std::string error;
};

class CountryFile {
 public:
  // Reads the text of a country file; `shownName` is how the refusal names
  // it (its path).
  static CountryFileLoad parse(std::string_view text, std::string_view shownName);

  // The country of a call as typed; nothing for a call of no country.
  std::optional<CallInfo> lookup(std::string_view call, CountryList list = CountryList::cq) const;

  // The file's version as it gives it ("VER20230502"); empty when it has none.
  const std::string& version() const { return version_; }
  const std::string& path() const { return path_; }
  const std::vector<Entity>& entities() const { return entities_; }

 private:
  // A prefix or exact call, with the overrides it carries.
  struct Entry {
    int entity = -1;
    int cqZone = 0, ituZone = 0;
    std::string continent;
  };
  // What a key stands for in each list: an entity of the WAE list shadows
  // its DXCC entity's same key under CQ's list only.
  struct Slot {
    std::optional<Entry> dxcc, wae;
    const Entry* in(CountryList list) const {
      if (list == CountryList::cq && wae) return &*wae;
      return dxcc ? &*dxcc : nullptr;
    }
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Table = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

  const Entry* exact(std::string_view call, CountryList list) const;
  const Entry* longestPrefix(std::string_view call, CountryList list) const;
  CallInfo infoOf(const Entry& entry) const;
  std::string parseLines(std::string_view text);

  std::vector<Entity> entities_;
  Table prefixes_, calls_;
  std::size_t longestKey_ = 0;
  std::string version_, path_;
};

// The lookup the rules take (call_info.h), over a file kept alive by it.
CallLookup callLookupOf(std::shared_ptr<const CountryFile> file, CountryList list);

}  // namespace contest
