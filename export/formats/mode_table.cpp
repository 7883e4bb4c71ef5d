#include "export/formats/mode_table.h"

#include "export/formats/text_cleanup.h"

namespace qso {
namespace {

struct ModeRow {
  const char* logged;
  ModeCodes codes;
};

const ModeRow kModes[] = {
    {"CW", {"CW", "CW"}},          {"A1A", {"CW", "CW"}},   {"SSB", {"PH", "SSB"}},  {"USB", {"PH", "SSB", "USB"}},
    {"LSB", {"PH", "SSB", "LSB"}}, {"PH", {"PH", "SSB"}},   {"AM", {"PH", "AM"}},    {"FM", {"FM", "FM"}},
    {"RY", {"RY", "RTTY"}},        {"RTY", {"RY", "RTTY"}}, {"TTY", {"RY", "RTTY"}}, {"FSK", {"RY", "RTTY"}},
    {"PSK", {"DG", "PSK"}},        {"FT8", {"DG", "FT8"}},  {"PKT", {"DG", "PKT"}},  {"JT9", {"DG", "JT9"}},
    {"SST", {"DG", "SSTV"}},
};

// The mode enumeration of ADIF 3.1.4.
const char* const kAdifModes[] = {
    "AM",    "ARDOP", "ATV",    "CHIP", "CLO",    "CONTESTI", "CW",  "DIGITALVOICE", "DOMINO", "DYNAMIC",
    "FAX",   "FM",    "FSK441", "FT8",  "HELL",   "ISCAT",    "JT4", "JT6M",         "JT9",    "JT44",
    "JT65",  "MFSK",  "MSK144", "MT63", "OLIVIA", "OPERA",    "PAC", "PAX",          "PKT",    "PSK",
    "PSK2K", "Q15",   "QRA64",  "ROS",  "RTTY",   "RTTYM",    "SSB", "SSTV",         "T10",    "THOR",
    "THRB",  "TOR",   "V4",     "VOI",  "WINMOR", "WSPR",
};

}  // namespace

std::optional<ModeCodes> knownMode(std::string_view logged) {
  std::string wanted = upperCase(trimmed(logged));
  for (const ModeRow& row : kModes)
    if (wanted == row.logged) return row.codes;
  return std::nullopt;
}

bool isAdifMode(std::string_view mode) {
  for (const char* known : kAdifModes)
    if (mode == known) return true;
  return false;
}

}  // namespace qso
