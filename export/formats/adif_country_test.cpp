#include "export/formats/adif_country.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "export/formats/adif_log.h"
#include "contest/country_file_source.h"
#include "export/formats/contest_template.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

constexpr const char* kPackagedCsv = "/usr/share/hamradio-files/cty.csv";

// The table against the publisher's own numbers: every DXCC entity of the
// packaged cty.dat has its row (a row out of order is not found), and its
// number is the one cty.csv gives the entity's prefix.
TEST(AdifCountry, EveryEntityOfThePackagedFileHasCtyCsvsNumber) {
  if (!std::filesystem::exists(kPackagedCsv) || !std::filesystem::exists(contest::kSystemCountryFile))
    GTEST_SKIP() << "the country file is not installed (Debian package hamradio-files)";
  contest::CountryFileLoad load = contest::readCountryFile(contest::kSystemCountryFile);
  ASSERT_EQ(load.error, "");
  std::istringstream csv(testsupport::readWholeFile(kPackagedCsv));
  std::size_t rows = 0;
  for (std::string line; std::getline(csv, line);) {
    std::string prefix = line.substr(0, line.find(','));
    std::size_t number = line.find(',', prefix.size() + 1) + 1;
    std::optional<AdifEntity> entity = adifEntityOf(prefix);
    if (prefix.starts_with('*')) {
      EXPECT_FALSE(adifEntityOf(prefix.substr(1))) << prefix << ": counted in its DXCC entity";
      continue;
    }
    ++rows;
    ASSERT_TRUE(entity) << prefix;
    EXPECT_EQ(std::to_string(entity->dxcc), line.substr(number, line.find(',', number) - number)) << prefix;
  }
  std::size_t dxccEntities = 0;
  for (const contest::Entity& e : load.file->entities())
    if (!e.waeOnly) {
      ++dxccEntities;
      EXPECT_TRUE(adifEntityOf(e.prefix)) << e.prefix << " " << e.name;
    }
  EXPECT_EQ(rows, dxccEntities);
  EXPECT_FALSE(adifEntityOf(""));
  EXPECT_FALSE(adifEntityOf("KH"));
}

std::string oneCountry(const char* name, const char* prefix) {
  return std::string(name) + ":               05:  08:  NA:   37.60:    91.87:     5.0:  " + prefix + ":\n    " +
         prefix + ",=VER20990101;\n";
}

// What the export says of the country file, and what it writes from it:
// never a refusal, the fields left out without a file or for an entity
// ADIF does not list.
TEST(AdifCountry, TheFileFoundIsSaidWithItsVersionAndAMissingOrRefusedOneLeavesTheFieldsOut) {
  testsupport::TempFolder folder("adif-country"), elsewhere("adif-country-system");
  const std::string missing = elsewhere.file("cty.dat");
  ContestTemplate layout = templateFor("CQ-WW-SSB");
  auto recordOf = [&](const ExportCountries& countries, const char* call) {
    ExportQso q;
    q.call = call;
    q.date = {2025, 10, 25};
    q.time = "0001";
    q.band = bandNamed("20");
    q.mode = *knownMode("USB");
    q.sent = {"59", "5"};
    q.received = {"59", "31"};
    return composeAdif({"W1AW", "CQ-WW-SSB", {}}, layout, {q}, countries.lookup);
  };

  ExportCountries none = exportCountries(folder.path(), nullptr, missing);
  EXPECT_FALSE(none.lookup);
  EXPECT_EQ(none.line, "THE COUNTRY FILE " + missing +
                           " IS MISSING: INSTALL IT WITH apt install hamradio-files, PUT A cty.dat IN THE CONTEST'S "
                           "FOLDER, OR NAME ONE IN QSOKEEPER_CTY. THE ADIF FILE GOES WITHOUT DXCC, COUNTRY AND CONT.");
  EXPECT_EQ(recordOf(none, "KH6ABC").find("DXCC"), std::string::npos);

  // A link in the folder is refused, not followed, and not passed over.
  elsewhere.write("real.dat", oneCountry("Hawaii", "KH6"));
  ASSERT_EQ(::symlink(elsewhere.file("real.dat").c_str(), folder.file("cty.dat").c_str()), 0);
  ExportCountries link = exportCountries(folder.path(), nullptr, elsewhere.file("real.dat"));
  EXPECT_FALSE(link.lookup);
  EXPECT_EQ(link.line,
            "THE COUNTRY FILE " + folder.file("cty.dat") +
                " IS A LINK: COPY THE FILE ITSELF THERE. THE ADIF FILE GOES WITHOUT DXCC, COUNTRY AND CONT.");

  std::filesystem::remove(folder.file("cty.dat"));
  folder.write("cty.dat", oneCountry("Hawaii", "KH6") + oneCountry("Nowhere Land", "XZ9"));
  ExportCountries own = exportCountries(folder.path(), nullptr, missing);
  EXPECT_EQ(own.line,
            "DXCC, COUNTRY AND CONT FROM THE COUNTRY FILE " + folder.file("cty.dat") + ", VERSION VER20990101");
  EXPECT_NE(recordOf(own, "KH6ABC").find(" <DXCC:3>110 <COUNTRY:6>HAWAII <CONT:2>NA "), std::string::npos)
      << recordOf(own, "KH6ABC");
  EXPECT_EQ(recordOf(own, "XZ9ABC").find("DXCC"), std::string::npos) << "no entity of ADIF's";
  EXPECT_EQ(recordOf(own, "KH6ABC/MM").find("DXCC"), std::string::npos) << "no country";
}

}  // namespace
}  // namespace qso
