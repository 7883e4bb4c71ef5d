#include "band_table.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

TEST(BandTable, KnowsTheBandsByTheirUsualNames) {
  struct Case {
    const char* name;
    const char* frequency;
    const char* category;
    const char* adif;
  };
  const Case cases[] = {
      {"160", "1800", "160M", "160m"},  {"80", "3500", "80M", "80m"},    {"20M", "14000", "20M", "20m"},
      {"15m", "21000", "15M", "15m"},   {" 10 ", "28000", "10M", "10m"}, {"6", "50", "6M", "6m"},
      {"2", "144", "2M", "2m"},         {"144", "144", "2M", "2m"},      {"432", "432", "432", "70cm"},
      {"1296", "1.2G", "1.2G", "23cm"}, {"10GHZ", "10G", "10G", "3cm"},
  };
  for (const Case& c : cases) {
    std::optional<Band> band = plainBand(c.name);
    ASSERT_TRUE(band) << c.name;
    EXPECT_EQ(band->cabrilloFrequency, c.frequency) << c.name;
    EXPECT_EQ(band->cabrilloCategory, c.category) << c.name;
    EXPECT_EQ(band->adifBand, c.adif) << c.name;
  }
  for (const char* notPlain : {"40CW", "20 M", "", "17", "SSB", "10GH"}) EXPECT_FALSE(plainBand(notPlain)) << notPlain;
}

}  // namespace
}  // namespace qso
