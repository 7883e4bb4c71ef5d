// The amateur bands a log sheet can stand for, and the names each one goes
// by in the two output formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qso {

struct Band {
  std::string cabrilloFrequency;  // QSO line: band edge in kHz below 30 MHz
  std::string cabrilloCategory;   // CATEGORY-BAND value
  std::string adifBand;           // ADIF band enumeration
};

// The band a name plainly stands for ("20", "20M", "144", "10GHZ", ...),
// matched without regard to case and surrounding blanks.
std::optional<Band> plainBand(std::string_view name);

}  // namespace qso
