#include "contest/amateur_bands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qso {
namespace {

TEST(AmateurBands, TheTableIsInOrderAndEveryNameStandsForOneBand) {
  const auto& bands = amateurBands();
  std::set<std::string> names;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_LE(bands[i].lowerHz, bands[i].upperHz) << bands[i].adif;
    if (i > 0) {
      EXPECT_LT(bands[i - 1].upperHz, bands[i].lowerHz) << bands[i].adif;
    }
    for (const char* name : bands[i].names)
      if (name) {
        EXPECT_TRUE(names.insert(name).second) << name << " names two bands";
      }
  }
}

TEST(AmateurBands, AFrequencyFindsItsBandAndTheGapsFindNone) {
  struct Case {
    std::uint64_t hz;
    const char* adif;
  } cases[] = {
      {135'700, "2190m"},      {1'800'000, "160m"},     {1'999'999, "160m"},      {5'357'000, "60m"},
      {10'120'000, "30m"},     {14'000'000, "20m"},     {14'350'000, "20m"},      {18'100'000, "17m"},
      {24'940'000, "12m"},     {28'400'000, "10m"},     {50'125'000, "6m"},       {54'000'000, "6m"},
      {54'000'001, "5m"},      {144'200'000, "2m"},     {432'100'000, "70cm"},    {1'296'100'000, "23cm"},
      {10'368'100'000, "3cm"}, {47'088'000'000, "6mm"}, {241'000'000'000, "1mm"},
  };
  for (const Case& c : cases) {
    const AmateurBand* band = bandOfFrequency(c.hz);
    ASSERT_NE(band, nullptr) << c.hz;
    EXPECT_STREQ(band->adif, c.adif) << c.hz;
  }
  for (std::uint64_t between : {0ull, 2'000'001ull, 14'350'001ull, 7'300'001ull, 100'000'000ull, 148'000'001ull})
    EXPECT_EQ(bandOfFrequency(between), nullptr) << between;
}

TEST(AmateurBands, ASheetNameIsABandInTheFormsOperatorsType) {
  struct Case {
    const char* name;
    const char* adif;
  } cases[] = {
      {"20", "20m"},    {"20M", "20m"},   {" 20m ", "20m"},  {"30", "30m"},    {"17M", "17m"},
      {"2", "2m"},      {"144", "2m"},    {"70CM", "70cm"},  {"432", "70cm"},  {"1296", "23cm"},
      {"10GHZ", "3cm"}, {"10368", "3cm"}, {"2200", "2190m"}, {"630M", "630m"}, {"LIGHT", "submm"},
  };
  for (const Case& c : cases) {
    const AmateurBand* band = bandNamed(c.name);
    ASSERT_NE(band, nullptr) << c.name;
    EXPECT_STREQ(band->adif, c.adif) << c.name;
  }
  for (const char* notABand : {"40CW", "20 M", "", "SSB", "10GH", "21"})
    EXPECT_EQ(bandNamed(notABand), nullptr) << notABand;
}

}  // namespace
}  // namespace qso
