// Where the country file is found, and how it is read: a file from
// outside, so a link, a FIFO, a device or a huge file is refused, naming
// it, and nothing is ever left waiting on it.
//   1. cty.dat in the contest's folder (a fresher file for this contest),
//   2. the file QSOKEEPER_CTY names,
//   3. Debian's hamradio-files: /usr/share/hamradio-files/cty.dat.
// The first that exists is the one read: a named file that cannot serve
// is refused, never passed over for an older one.
#pragma once

#include <cstddef>
#include <string>

#include "contest/country_file.h"

namespace contest {

inline constexpr const char* kCountryFileName = "cty.dat";
inline constexpr const char* kSystemCountryFile = "/usr/share/hamradio-files/cty.dat";
inline constexpr const char* kCountryFileVariable = "QSOKEEPER_CTY";
// The published file is about 330 KB; ten times the largest one seen.
inline constexpr std::size_t kMostCountryFileBytes = 4u << 20;

// Reads and parses the file at `path`; a refusal names it.
CountryFileLoad readCountryFile(const std::string& path);

// The country file of the contest in `contestFolder`; `named` is the value
// of QSOKEEPER_CTY (null or empty when unset); `systemFile` is Debian's.
CountryFileLoad findCountryFile(const std::string& contestFolder, const char* named,
                                const std::string& systemFile = kSystemCountryFile);

// What the program says at start of the file it reads:
// "COUNTRY FILE /usr/share/hamradio-files/cty.dat, VERSION VER20230502".
std::string countryFileLine(const CountryFile& file);

}  // namespace contest
