// Modes as the operator types them and as the radio runs them, and where
// the radio goes for a band typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contest/amateur_bands.h"
#include "rig/radio.h"

namespace qso {

// The kind a typed mode plainly stands for ("SSB" and "PH" phone, "FT8"
// data), without regard to case; none for any other.
RadioModeKind kindOfTypedMode(std::string_view mode);

// The mode logged for a kind until the operator types one of that kind:
// "CW", "SSB", "FM", "RTY", "DIG"; none gives "".
std::string defaultLoggedMode(RadioModeKind kind);

// The radio's mode for a typed mode at `frequencyHz` ("SSB" is LSB below
// 10 MHz, 60 m aside, and USB above); "" when it stands for none.
std::string radioModeFor(std::string_view typedMode, std::uint64_t frequencyHz);

// The band's lower edge and the usual offset for the kind of mode (CW
// 25 kHz up, phone 200 kHz, ...), or the band's middle where that offset
// leaves it.
std::uint64_t tuningFor(const AmateurBand& band, RadioModeKind kind);

// "17 M", "70 CM", "1.25 CM": a band as the radio's lines name it.
std::string spokenBand(const AmateurBand& band);

// "14025.000 KHZ".
std::string spokenFrequency(std::uint64_t frequencyHz);

}  // namespace qso
