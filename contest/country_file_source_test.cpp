#include "contest/country_file_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace contest {
namespace {

std::string oneCountry(const char* prefix, const char* version) {
  return std::string("Alpha Land:               05:  08:  NA:   37.60:    91.87:     5.0:  ") + prefix + ":\n    " +
         prefix + ",=" + version + ";\n";
}

class CountryFileSource : public ::testing::Test {
 protected:
  testsupport::TempFolder folder{"cty-contest"};
  testsupport::TempFolder elsewhere{"cty-elsewhere"};
  std::string system = elsewhere.file("system-cty.dat");
};

TEST_F(CountryFileSource, TheContestsOwnFileThenTheNamedOneThenDebians) {
  elsewhere.write("system-cty.dat", oneCountry("K", "VER20230101"));
  elsewhere.write("named.dat", oneCountry("K", "VER20240101"));
  std::string named = elsewhere.file("named.dat");

  CountryFileLoad load = findCountryFile(folder.path(), nullptr, system);
  ASSERT_EQ(load.error, "");
  EXPECT_EQ(load.file->version(), "VER20230101");
  EXPECT_EQ(countryFileLine(*load.file), "COUNTRY FILE " + system + ", VERSION VER20230101");

  EXPECT_EQ(findCountryFile(folder.path(), "", system).file->version(), "VER20230101");
  EXPECT_EQ(findCountryFile(folder.path(), named.c_str(), system).file->version(), "VER20240101");

  folder.write("cty.dat", oneCountry("K", "VER20250101"));
  load = findCountryFile(folder.path(), named.c_str(), system);
  ASSERT_EQ(load.error, "");
  EXPECT_EQ(load.file->version(), "VER20250101");
  EXPECT_EQ(load.file->path(), folder.file("cty.dat"));
}

TEST_F(CountryFileSource, AMissingFileIsSaidWithWhatToInstall) {
  CountryFileLoad load = findCountryFile(folder.path(), nullptr, system);
  EXPECT_FALSE(load.file);
  EXPECT_EQ(load.error, "THE COUNTRY FILE " + system +
                            " IS MISSING: INSTALL IT WITH apt install hamradio-files, PUT A cty.dat IN THE "
                            "CONTEST'S FOLDER, OR NAME ONE IN QSOKEEPER_CTY");
  // A file named but missing is refused, not passed over for Debian's.
  elsewhere.write("system-cty.dat", oneCountry("K", "VER20230101"));
  std::string gone = elsewhere.file("gone.dat");
  EXPECT_EQ(findCountryFile(folder.path(), gone.c_str(), system).error, "THE COUNTRY FILE " + gone + " IS MISSING");
}

TEST_F(CountryFileSource, RefusesWhatIsNoPlainFileOfAFewMegabytes) {
  elsewhere.write("good.dat", oneCountry("K", "VER20230101"));
  elsewhere.write("system-cty.dat", oneCountry("K", "VER20230101"));
  std::string own = folder.file("cty.dat");

  // A link in the contest's folder, even to a good file: refused, not followed.
  ASSERT_EQ(::symlink(elsewhere.file("good.dat").c_str(), own.c_str()), 0);
  EXPECT_EQ(findCountryFile(folder.path(), nullptr, system).error,
            "THE COUNTRY FILE " + own + " IS A LINK: COPY THE FILE ITSELF THERE");
  ASSERT_EQ(::unlink(own.c_str()), 0);

  // A FIFO without a writer: refused at once, never waited on.
  ASSERT_EQ(::mkfifo(own.c_str(), 0600), 0);
  EXPECT_EQ(findCountryFile(folder.path(), nullptr, system).error, "THE COUNTRY FILE " + own + " IS NOT A FILE");
  ASSERT_EQ(::unlink(own.c_str()), 0);

  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  EXPECT_EQ(findCountryFile(folder.path(), nullptr, system).error, "THE COUNTRY FILE " + own + " IS NOT A FILE");
  ASSERT_EQ(::rmdir(own.c_str()), 0);

  // Huge (sparse, so the test writes nothing of it).
  folder.write("cty.dat", oneCountry("K", "VER20230101"));
  ASSERT_EQ(::truncate(own.c_str(), static_cast<off_t>(kMostCountryFileBytes) + 1), 0);
  EXPECT_EQ(findCountryFile(folder.path(), nullptr, system).error,
            "THE COUNTRY FILE " + own + " IS TOO LARGE FOR A COUNTRY FILE (MORE THAN 4 MB)");
}

TEST_F(CountryFileSource, ADamagedFileIsNamedWithItsLine) {
  folder.write("cty.dat", oneCountry("K", "VER20230101") + "Beta: 41: 08: NA: 1: 1: 1: B:\n    B;\n");
  EXPECT_EQ(findCountryFile(folder.path(), nullptr, system).error,
            "THE COUNTRY FILE " + folder.file("cty.dat") +
                " DOES NOT PARSE: LINE 3: THE CQ ZONE OF Beta IS NOT 1 TO 40: \"41\"");
}

TEST_F(CountryFileSource, ReadsThePackagedFile) {
  CountryFileLoad load = readCountryFile(PACKAGED_CTY);
  ASSERT_EQ(load.error, "");
  EXPECT_EQ(load.file->lookup("KH6/W1ABC")->entity, "Hawaii");
}

}  // namespace
}  // namespace contest
