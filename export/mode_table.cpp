#include "mode_table.h"

#include "text_cleanup.h"

namespace qso {
namespace {

struct ModeRow {
  const char* logged;
  ModeCodes codes;
};

const ModeRow kModes[] = {
    {"CW", {"CW", "CW"}},    {"A1A", {"CW", "CW"}},   {"SSB", {"PH", "SSB"}},  {"USB", {"PH", "SSB"}},
    {"LSB", {"PH", "SSB"}},  {"PH", {"PH", "SSB"}},   {"AM", {"PH", "AM"}},    {"FM", {"FM", "FM"}},
    {"RY", {"RY", "RTTY"}},  {"RTY", {"RY", "RTTY"}}, {"TTY", {"RY", "RTTY"}}, {"FSK", {"RY", "RTTY"}},
    {"PSK", {"DG", "PSK"}},  {"FT8", {"DG", "FT8"}},  {"PKT", {"DG", "PKT"}},  {"JT9", {"DG", "JT9"}},
    {"SST", {"DG", "SSTV"}},
};

}  // namespace

std::optional<ModeCodes> knownMode(std::string_view logged) {
  std::string wanted = upperCase(trimmed(logged));
  for (const ModeRow& row : kModes)
    if (wanted == row.logged) return row.codes;
  return std::nullopt;
}

}  // namespace qso
