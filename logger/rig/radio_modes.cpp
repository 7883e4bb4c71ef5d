#include "rig/radio_modes.h"

#include <cctype>
#include <cstdio>

namespace qso {
namespace {

struct TypedMode {
  const char* typed;
  RadioModeKind kind;
};

// What operators log; the export names the same ones.
constexpr TypedMode kTypedModes[] = {
    {"CW", RadioModeKind::cw},     {"A1A", RadioModeKind::cw},    {"SSB", RadioModeKind::phone},
    {"USB", RadioModeKind::phone}, {"LSB", RadioModeKind::phone}, {"PH", RadioModeKind::phone},
    {"AM", RadioModeKind::phone},  {"FM", RadioModeKind::fm},     {"RY", RadioModeKind::rtty},
    {"RTY", RadioModeKind::rtty},  {"TTY", RadioModeKind::rtty},  {"FSK", RadioModeKind::rtty},
    {"PSK", RadioModeKind::data},  {"FT8", RadioModeKind::data},  {"FT4", RadioModeKind::data},
    {"PKT", RadioModeKind::data},  {"JT9", RadioModeKind::data},  {"JT6", RadioModeKind::data},
    {"DIG", RadioModeKind::data},  {"DG", RadioModeKind::data},   {"DAT", RadioModeKind::data},
    {"SST", RadioModeKind::data},
};

std::string upper(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

constexpr std::uint64_t kHz = 1000;

}  // namespace

RadioModeKind kindOfTypedMode(std::string_view mode) {
  std::string wanted = upper(mode);
  for (const TypedMode& m : kTypedModes)
    if (wanted == m.typed) return m.kind;
  return RadioModeKind::none;
}

std::string defaultLoggedMode(RadioModeKind kind) {
  switch (kind) {
    case RadioModeKind::cw: return "CW";
    case RadioModeKind::phone: return "SSB";
    case RadioModeKind::fm: return "FM";
    case RadioModeKind::rtty: return "RTY";
    case RadioModeKind::data: return "DIG";
    case RadioModeKind::none: break;
  }
  return "";
}

std::string radioModeFor(std::string_view typedMode, std::uint64_t frequencyHz) {
  std::string typed = upper(typedMode);
  if (typed == "USB" || typed == "LSB" || typed == "AM") return typed;
  switch (kindOfTypedMode(typed)) {
    case RadioModeKind::cw: return "CW";
    case RadioModeKind::phone: {
      // Sideband by the usual custom: lower below 10 MHz, except on 60 m.
      const AmateurBand* band = bandOfFrequency(frequencyHz);
      bool sixty = band && std::string_view(band->adif) == "60m";
      return frequencyHz < 10'000 * kHz && !sixty ? "LSB" : "USB";
    }
    case RadioModeKind::fm: return "FM";
    case RadioModeKind::rtty: return "RTTY";
    case RadioModeKind::data: return "PKTUSB";
    case RadioModeKind::none: break;
  }
  return "";
}

std::uint64_t tuningFor(const AmateurBand& band, RadioModeKind kind) {
  std::uint64_t offset = 25 * kHz;
  switch (kind) {
    case RadioModeKind::phone: offset = 200 * kHz; break;
    case RadioModeKind::fm: offset = 2520 * kHz; break;  // 146.520, 52.520 MHz
    case RadioModeKind::rtty: offset = 80 * kHz; break;
    case RadioModeKind::data: offset = 74 * kHz; break;
    case RadioModeKind::cw:
    case RadioModeKind::none: break;
  }
  std::uint64_t frequency = band.lowerHz + offset;
  if (frequency >= band.upperHz) frequency = band.lowerHz + (band.upperHz - band.lowerHz) / 2;
  return frequency;
}

std::string spokenBand(const AmateurBand& band) {
  std::string name = upper(band.adif);
  std::size_t unit = name.find_first_not_of("0123456789.");
  if (unit != std::string::npos && unit > 0) name.insert(unit, " ");
  return name;
}

std::string spokenFrequency(std::uint64_t frequencyHz) {
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%03llu KHZ", static_cast<unsigned long long>(frequencyHz / 1000),
                static_cast<unsigned long long>(frequencyHz % 1000));
  return text;
}

}  // namespace qso
