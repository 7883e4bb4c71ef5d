#include "band_table.h"

#include <array>

#include "text_cleanup.h"

namespace qso {
namespace {

struct BandRow {
  std::array<const char*, 6> names;  // unused places are empty
  Band band;
};

// Contest bands only: no contest is run on the 60, 30, 17 and 12 m bands.
const BandRow kBands[] = {
    {{"160", "160M"}, {"1800", "160M", "160m"}},
    {{"80", "80M", "75", "75M"}, {"3500", "80M", "80m"}},
    {{"40", "40M"}, {"7000", "40M", "40m"}},
    {{"20", "20M"}, {"14000", "20M", "20m"}},
    {{"15", "15M"}, {"21000", "15M", "15m"}},
    {{"10", "10M"}, {"28000", "10M", "10m"}},
    {{"6", "6M", "50", "50MHZ"}, {"50", "6M", "6m"}},
    {{"4", "4M", "70", "70MHZ"}, {"70", "4M", "4m"}},
    {{"2", "2M", "144", "144MHZ"}, {"144", "2M", "2m"}},
    {{"222", "222MHZ", "1.25M", "220"}, {"222", "222", "1.25m"}},
    {{"432", "432MHZ", "70CM", "440"}, {"432", "432", "70cm"}},
    {{"902", "902MHZ", "33CM", "903"}, {"902", "902", "33cm"}},
    {{"1296", "1296MHZ", "23CM", "1.2G", "1.2GHZ"}, {"1.2G", "1.2G", "23cm"}},
    {{"2304", "2304MHZ", "13CM", "2.3G", "2.3GHZ"}, {"2.3G", "2.3G", "13cm"}},
    {{"3456", "3456MHZ", "9CM", "3.4G", "3.4GHZ"}, {"3.4G", "3.4G", "9cm"}},
    {{"5760", "5760MHZ", "6CM", "5.7G", "5.7GHZ"}, {"5.7G", "5.7G", "6cm"}},
    {{"10368", "3CM", "10G", "10GHZ"}, {"10G", "10G", "3cm"}},
    {{"24192", "1.25CM", "24G", "24GHZ"}, {"24G", "24G", "1.25cm"}},
};

}  // namespace

std::optional<Band> plainBand(std::string_view name) {
  std::string wanted = upperCase(trimmed(name));
  for (const BandRow& row : kBands)
    for (const char* alias : row.names)
      if (alias != nullptr && wanted == alias) return row.band;
  return std::nullopt;
}

}  // namespace qso
