// The modes the operator logs, as the two output formats name them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qso {

struct ModeCodes {
  std::string cabrillo;   // CW, PH, FM, RY or DG
  std::string adif;       // ADIF mode enumeration
  std::string submode{};  // ADIF submode where the logged mode names one (USB, LSB)
};

// The codes of a logged mode that plainly names one ("SSB", "cw", "RTY").
std::optional<ModeCodes> knownMode(std::string_view logged);

// Whether `mode` is in ADIF's mode enumeration, which a strict reader
// checks; an answer outside it would cost the QSO.
bool isAdifMode(std::string_view mode);

}  // namespace qso
