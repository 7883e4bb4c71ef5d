#include "contest/country_file.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace contest {
namespace {

// The format's awkward corners, small: overrides of each kind, an exact
// call with a suffix, a list over lines without a trailing comma, CRLF, a
// WAE entity sharing a prefix's start and an exact call with its DXCC one.
constexpr const char* kFixture =
    "Alpha Land:               05:  08:  NA:   37.60:    91.87:     5.0:  K:\r\n"
    "    K,W,=K2KW(3)[6],W6(3)[6],=VER20260101\r\n"
    "    =W1XYZ/MM(7),KH6{OC}<21.1/157.4>~10~;\r\n"
    "Main Land:                15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
    "    I,=IT9WAE;\n"
    "\n"
    "Island Part:              33:  37:  AF:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9,=IT9WAE;\n";

std::shared_ptr<const CountryFile> fixture() {
  CountryFileLoad load = CountryFile::parse(kFixture, "fixture");
  EXPECT_EQ(load.error, "");
  return load.file;
}

struct Expected {
  const char* call;
  const char* prefix;  // the entity's; "" for no country
  int cq, itu;
  const char* continent;
};

void expectLookups(const CountryFile& file, CountryList list, const std::vector<Expected>& cases) {
  for (const Expected& c : cases) {
    std::optional<CallInfo> info = file.lookup(c.call, list);
    if (!*c.prefix) {
      EXPECT_FALSE(info.has_value()) << c.call << " is " << info->entity;
      continue;
    }
    ASSERT_TRUE(info.has_value()) << c.call;
    EXPECT_EQ(info->prefix, c.prefix) << c.call;
    EXPECT_EQ(info->cqZone, c.cq) << c.call;
    EXPECT_EQ(info->ituZone, c.itu) << c.call;
    EXPECT_EQ(info->continent, c.continent) << c.call;
  }
}

TEST(CountryFile, FixtureOverridesExactCallsAndLongestPrefix) {
  auto file = fixture();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->version(), "VER20260101");
  ASSERT_EQ(file->entities().size(), 3u);
  EXPECT_EQ(file->entities()[2].prefix, "IT9");
  EXPECT_TRUE(file->entities()[2].waeOnly);
  expectLookups(*file, CountryList::cq,
                {
                    {"W1ABC", "K", 5, 8, "NA"},
                    {"W6ABC", "K", 3, 6, "NA"},     // the longer prefix and its zones
                    {"K2KW", "K", 3, 6, "NA"},      // an exact call over its prefix
                    {"K2KWA", "K", 5, 8, "NA"},     // an exact call is no prefix
                    {"K2KW/P", "K", 3, 6, "NA"},    // a placeless suffix keeps the exact call
                    {"KH6ABC", "K", 5, 8, "OC"},    // the continent overridden alone
                    {"W1XYZ/MM", "K", 7, 8, "NA"},  // listed whole with its suffix
                    {"W1ABC/MM", "", 0, 0, ""},     // at sea: no country
                    {"W1ABC/AM", "", 0, 0, ""},
                    {"W1ABC/6", "K", 3, 6, "NA"},    // the area's prefix
                    {"W6ABC/XX9", "K", 3, 6, "NA"},  // a place of no country: at home
                    {"XX1ABC/W6", "K", 3, 6, "NA"},
                    {"IT9ABC", "IT9", 33, 37, "AF"},  // the WAE entity counts for CQ
                    {"IT9WAE", "IT9", 33, 37, "AF"},
                    {"I1ABC", "I", 15, 28, "EU"},
                    {"XX1ABC", "", 0, 0, ""},  // no prefix of the file
                    {"W1ABC/", "", 0, 0, ""},
                });
  expectLookups(*file, CountryList::dxcc,
                {
                    {"IT9ABC", "I", 15, 28, "EU"},  // DXCC: the part falls to its country
                    {"IT9WAE", "I", 15, 28, "EU"},
                    {"W6ABC", "K", 3, 6, "NA"},
                });
}

// What the rules take: the lookup keeps its file, and each list its own.
TEST(CountryFile, TheRulesLookupKeepsItsFileAndItsList) {
  CallLookup cq, dxcc;
  {
    auto file = fixture();
    cq = callLookupOf(file, CountryList::cq);
    dxcc = callLookupOf(file, CountryList::dxcc);
  }
  EXPECT_EQ(cq("IT9ABC")->entity, "Island Part");
  EXPECT_EQ(dxcc("IT9ABC")->entity, "Main Land");
  EXPECT_FALSE(cq("W1ABC/MM").has_value());
}

TEST(CountryFile, ALaterLineOfTheSameKeyWins) {
  std::string text = std::string(kFixture) +
                     "Late Land:                40:  75:  AS:   10.00:    10.00:     0.0:  ZZ:\n"
                     "    W6;\n";
  CountryFileLoad load = CountryFile::parse(text, "added");
  ASSERT_EQ(load.error, "");
  EXPECT_EQ(load.file->lookup("W6ABC")->prefix, "ZZ");
}

TEST(CountryFile, RefusesWhatDoesNotParseNamingTheLine) {
  const std::string head = "Alpha Land:               05:  08:  NA:   37.60:    91.87:     5.0:  K:\n";
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {"Alpha Land: 05: 08: NA: 37.60: 91.87: 5.0\n    K;\n", "LINE 1: NO COUNTRY'S EIGHT FIELDS"},
      {"Alpha Land: 41: 08: NA: 37.60: 91.87: 5.0: K:\n    K;\n", "LINE 1: THE CQ ZONE OF Alpha Land IS NOT 1 TO 40"},
      {"Alpha Land: 05: 0: NA: 37.60: 91.87: 5.0: K:\n    K;\n", "LINE 1: THE ITU ZONE"},
      {"Alpha Land: 05: 08: XX: 37.60: 91.87: 5.0: K:\n    K;\n", "LINE 1: THE CONTINENT OF Alpha Land IS \"XX\""},
      {"Alpha Land: 05: 08: NA: north: 91.87: 5.0: K:\n    K;\n", "LINE 1: THE PLACE OR UTC OFFSET"},
      {"Alpha Land: 05: 08: NA: 37.60: 91.87: 5.0: K: W;\n", "LINE 1: TEXT AFTER THE COUNTRY'S EIGHT FIELDS"},
      {head + "    K,\n    W6(3;\n", "LINE 3: \"W6(3\" IS NO PREFIX WITH OVERRIDES"},
      {head + "    W6(3)(4);\n", "LINE 2: \"W6(3)(4)\" IS NO PREFIX WITH OVERRIDES"},
      {head + "    W6(41);\n", "LINE 2: \"W6(41)\" OVERRIDES WITH \"41\""},
      {head + "    W6{XX};\n", "OVERRIDES WITH \"XX\""},
      {head + "    W6<1/x>;\n", "OVERRIDES WITH \"1/x\""},
      {head + "    =(3);\n", "LINE 2: A PREFIX OF Alpha Land IS EMPTY"},
      {head + "    W 6;\n", "LINE 2: \"W 6\" IS NO PREFIX WITH OVERRIDES"},
      {head + "    K; W\n", "LINE 2: TEXT AFTER THE \";\" THAT ENDS Alpha Land"},
      {head + "    K,\n    W,\n", "LINE 3: THE PREFIXES OF Alpha Land HAVE NO \";\" AT THEIR END"},
      {head + "    K,\x01W;\n", "LINE 2: A BYTE THAT IS NO TEXT"},
      {"\n  \n", "IT HOLDS NO COUNTRY"},
  };
  for (const Case& c : cases) {
    CountryFileLoad load = CountryFile::parse(c.text, "/some/cty.dat");
    EXPECT_FALSE(load.file) << c.text;
    EXPECT_EQ(load.error.rfind("THE COUNTRY FILE /some/cty.dat DOES NOT PARSE: ", 0), 0u) << load.error;
    EXPECT_NE(load.error.find(c.says), std::string::npos) << c.text << " -> " << load.error;
  }
}

// The field's own file: real calls of the awkward kinds, and its values as
// the file gives them (read from its text by eye, not by this reader).
TEST(CountryFile, PackagedFileGivesRealCallsTheirCountries) {
  CountryFileLoad load = CountryFile::parse(testsupport::readWholeFile(PACKAGED_CTY), PACKAGED_CTY);
  ASSERT_EQ(load.error, "");
  const CountryFile& file = *load.file;
  EXPECT_EQ(file.version().size(), 11u);
  EXPECT_EQ(file.version().rfind("VER20", 0), 0u);
  EXPECT_GT(file.entities().size(), 340u);
  expectLookups(file, CountryList::cq,
                {
                    {"W1AW", "K", 5, 8, "NA"},
                    {"W6ABC", "K", 3, 6, "NA"},
                    {"K0AZZ", "K", 4, 7, "NA"},  // exact, with its zones
                    {"K0AZZ/P", "K", 4, 7, "NA"},
                    {"K0AZZ/1", "K", 5, 8, "NA"},  // moved to the first area
                    {"KH6ABC", "KH6", 31, 61, "OC"},
                    {"KH6/W1ABC", "KH6", 31, 61, "OC"},
                    {"W1ABC/KH6", "KH6", 31, 61, "OC"},
                    {"kh6/w1abc", "KH6", 31, 61, "OC"},
                    {"KL7ABC", "KL", 1, 1, "NA"},
                    {"KL7ABC/6", "K", 3, 6, "NA"},  // in the USA's sixth area
                    {"KH6ABC/4", "K", 5, 8, "NA"},
                    {"VE3ABC", "VE", 4, 4, "NA"},
                    {"VE3ABC/2", "VE", 5, 4, "NA"},  // Quebec's prefix, not Ontario's
                    {"W1ABC/VE3", "VE", 4, 4, "NA"},
                    {"N2NL/MM", "K", 7, 8, "NA"},  // listed whole: at sea, but counted
                    {"W1ABC/MM", "", 0, 0, ""},
                    {"VE2EM/M", "VE", 5, 9, "NA"},
                    {"JR7ISY/JD1/CM", "JD/o", 27, 45, "AS"},  // listed whole, in three pieces
                    {"UA9ABC/1", "UA", 16, 29, "EU"},         // Asiatic call in the first (European) area
                    {"IT9ABC", "IT9", 15, 28, "EU"},          // Sicily, a WAE country
                    {"GB2ELH", "GM/s", 14, 27, "EU"},         // Shetland's exact call
                    {"3D2CR", "3D2/c", 32, 56, "OC"},         // Conway Reef: exact calls only
                    {"3D2ABC", "3D2", 32, 56, "OC"},
                    {"PA/N8BJQ", "PA", 14, 27, "EU"},
                    {"4X/W1ABC", "4X", 20, 39, "AS"},
                    {"W1ABC/5B", "5B", 20, 39, "AS"},
                    {"N8BJQ/PA", "PA", 14, 27, "EU"},
                });
  expectLookups(file, CountryList::dxcc,
                {
                    {"IT9ABC", "I", 15, 28, "EU"},
                    {"GB2ELH", "GM", 14, 27, "EU"},
                    {"KH6ABC", "KH6", 31, 61, "OC"},
                });
}

}  // namespace
}  // namespace contest
