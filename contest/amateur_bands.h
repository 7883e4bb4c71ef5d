// Every amateur band, from 2190 m to light: its frequency range, its names
// in the log formats, and the names operators give a log sheet for it.
// The radio's frequency, a sheet's name and the export all meet here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qso {

struct AmateurBand {
  const char* adif;                // ADIF band enumeration: "20m", "70cm"
  std::uint64_t lowerHz, upperHz;  // both edges belong to the band
  const char*
      cabrilloFrequency;  // QSO line without a known frequency: band edge in kHz below 30 MHz, else the band code
  const char* cabrilloCategory;      // CATEGORY-BAND value; "" where the category has none
  std::array<const char*, 7> names;  // as typed for a sheet, upper case; unused places are null
};

// In order of frequency.
const std::vector<AmateurBand>& amateurBands();

// The band that holds `hz`, or nullptr between the bands.
const AmateurBand* bandOfFrequency(std::uint64_t hz);

// The band a name plainly stands for ("20", "20M", "144", "70CM", "10GHZ",
// "1296"), without regard to case and blanks at either end; nullptr for
// any other name ("40CW", "20 M").
const AmateurBand* bandNamed(std::string_view name);

}  // namespace qso
