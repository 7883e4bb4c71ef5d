#include "rig/radio_modes.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

const AmateurBand& band(const char* name) { return *bandNamed(name); }

TEST(RadioModes, TypedModesAndTheRadiosModeForThem) {
  struct {
    const char* typed;
    std::uint64_t at;
    RadioModeKind kind;
    const char* radio;
  } cases[] = {
      {"CW", 14'025'000, RadioModeKind::cw, "CW"},      {"ssb", 14'200'000, RadioModeKind::phone, "USB"},
      {"SSB", 7'150'000, RadioModeKind::phone, "LSB"},  {"PH", 3'750'000, RadioModeKind::phone, "LSB"},
      {"SSB", 5'357'000, RadioModeKind::phone, "USB"},   // 60 m keeps the upper sideband
      {"LSB", 14'200'000, RadioModeKind::phone, "LSB"},  // named: as typed
      {"AM", 29'000'000, RadioModeKind::phone, "AM"},   {"FM", 146'520'000, RadioModeKind::fm, "FM"},
      {"RTY", 14'080'000, RadioModeKind::rtty, "RTTY"}, {"FT8", 14'074'000, RadioModeKind::data, "PKTUSB"},
      {"XYZ", 14'000'000, RadioModeKind::none, ""},     {"", 14'000'000, RadioModeKind::none, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kindOfTypedMode(c.typed), c.kind) << c.typed;
    EXPECT_EQ(radioModeFor(c.typed, c.at), c.radio) << c.typed << " at " << c.at;
  }
  // Each logged mode the radio may choose is at most 3 characters and is of its own kind.
  for (RadioModeKind kind :
       {RadioModeKind::cw, RadioModeKind::phone, RadioModeKind::fm, RadioModeKind::rtty, RadioModeKind::data}) {
    std::string mode = defaultLoggedMode(kind);
    EXPECT_LE(mode.size(), 3u);
    EXPECT_EQ(kindOfTypedMode(mode), kind) << mode;
  }
}

TEST(RadioModes, ABandTypedTunesToItsEdgeAndTheUsualOffsetInsideTheBand) {
  struct {
    const char* band;
    RadioModeKind kind;
    std::uint64_t hz;
  } cases[] = {
      {"20", RadioModeKind::cw, 14'025'000},
      {"20", RadioModeKind::phone, 14'200'000},
      {"40", RadioModeKind::rtty, 7'080'000},
      {"20", RadioModeKind::data, 14'074'000},
      {"2", RadioModeKind::fm, 146'520'000},
      {"17", RadioModeKind::phone, 18'118'000},  // 200 kHz up leaves the band: its middle
      {"30", RadioModeKind::data, 10'125'000},
      {"2190M", RadioModeKind::cw, 136'750},
  };
  for (const auto& c : cases) {
    std::uint64_t hz = tuningFor(band(c.band), c.kind);
    EXPECT_EQ(hz, c.hz) << c.band;
    EXPECT_EQ(bandOfFrequency(hz), &band(c.band)) << c.band;
  }
}

TEST(RadioModes, BandsAndFrequenciesAsTheLinesSayThem) {
  EXPECT_EQ(spokenBand(band("17")), "17 M");
  EXPECT_EQ(spokenBand(band("70CM")), "70 CM");
  EXPECT_EQ(spokenBand(band("222")), "1.25 M");
  EXPECT_EQ(spokenBand(band("LIGHT")), "SUBMM");
  EXPECT_EQ(spokenFrequency(14'025'500), "14025.500 KHZ");
  EXPECT_EQ(spokenFrequency(10'368'100'000), "10368100.000 KHZ");
}

}  // namespace
}  // namespace qso
