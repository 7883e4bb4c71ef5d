#include "contest/amateur_bands.h"

#include <cctype>
#include <string>

namespace qso {
namespace {

constexpr std::uint64_t kHz = 1000, MHz = 1000 * kHz, GHz = 1000 * MHz;

}  // namespace

const std::vector<AmateurBand>& amateurBands() {
  // Ranges as the ADIF band enumeration gives them.
  static const std::vector<AmateurBand> bands = {
      {"2190m", 135'700, 137'800, "136", "", {"2190M", "2200M", "2200", "136KHZ"}},
      {"630m", 472 * kHz, 479 * kHz, "472", "", {"630M", "630", "600M", "472KHZ"}},
      {"560m", 501 * kHz, 504 * kHz, "501", "", {"560M", "560"}},
      {"160m", 1800 * kHz, 2000 * kHz, "1800", "160M", {"160", "160M"}},
      {"80m", 3500 * kHz, 4000 * kHz, "3500", "80M", {"80", "80M", "75", "75M"}},
      {"60m", 5060 * kHz, 5450 * kHz, "5060", "", {"60", "60M"}},
      {"40m", 7000 * kHz, 7300 * kHz, "7000", "40M", {"40", "40M"}},
      {"30m", 10100 * kHz, 10150 * kHz, "10100", "", {"30", "30M"}},
      {"20m", 14000 * kHz, 14350 * kHz, "14000", "20M", {"20", "20M"}},
      {"17m", 18068 * kHz, 18168 * kHz, "18068", "", {"17", "17M"}},
      {"15m", 21000 * kHz, 21450 * kHz, "21000", "15M", {"15", "15M"}},
      {"12m", 24890 * kHz, 24990 * kHz, "24890", "", {"12", "12M"}},
      {"10m", 28000 * kHz, 29700 * kHz, "28000", "10M", {"10", "10M"}},
      {"8m", 40 * MHz, 45 * MHz, "40", "", {"8M", "40MHZ"}},
      {"6m", 50 * MHz, 54 * MHz, "50", "6M", {"6", "6M", "50", "50MHZ"}},
      {"5m", 54'000'001, 69'900 * kHz, "54", "", {"5M"}},
      {"4m", 70 * MHz, 71 * MHz, "70", "4M", {"4", "4M", "70", "70MHZ"}},
      {"2m", 144 * MHz, 148 * MHz, "144", "2M", {"2", "2M", "144", "144MHZ", "146"}},
      {"1.25m", 222 * MHz, 225 * MHz, "222", "222", {"222", "222MHZ", "220", "1.25M"}},
      {"70cm", 420 * MHz, 450 * MHz, "432", "432", {"432", "432MHZ", "440", "70CM"}},
      {"33cm", 902 * MHz, 928 * MHz, "902", "902", {"902", "902MHZ", "903", "33CM"}},
      {"23cm", 1240 * MHz, 1300 * MHz, "1.2G", "1.2G", {"1296", "1296MHZ", "1.2G", "1.2GHZ", "23CM"}},
      {"13cm", 2300 * MHz, 2450 * MHz, "2.3G", "2.3G", {"2304", "2304MHZ", "2.3G", "2.3GHZ", "13CM"}},
      {"9cm", 3300 * MHz, 3500 * MHz, "3.4G", "3.4G", {"3456", "3456MHZ", "3.4G", "3.4GHZ", "9CM"}},
      {"6cm", 5650 * MHz, 5925 * MHz, "5.7G", "5.7G", {"5760", "5760MHZ", "5.7G", "5.7GHZ", "6CM"}},
      {"3cm", 10 * GHz, 10500 * MHz, "10G", "10G", {"10368", "10G", "10GHZ", "3CM"}},
      {"1.25cm", 24 * GHz, 24250 * MHz, "24G", "24G", {"24192", "24G", "24GHZ", "1.25CM"}},
      {"6mm", 47 * GHz, 47200 * MHz, "47G", "47G", {"47088", "47G", "47GHZ", "6MM"}},
      {"4mm", 75500 * MHz, 81 * GHz, "75G", "75G", {"76G", "75G", "75GHZ", "76GHZ", "4MM"}},
      {"2.5mm", 119980 * MHz, 123 * GHz, "122G", "122G", {"122G", "122GHZ", "2.5MM"}},
      {"2mm", 134 * GHz, 149 * GHz, "134G", "134G", {"134G", "134GHZ", "2MM"}},
      {"1mm", 241 * GHz, 250 * GHz, "241G", "241G", {"241G", "241GHZ", "1MM"}},
      {"submm", 300 * GHz, 7'500'000 * GHz, "LIGHT", "LIGHT", {"LIGHT", "SUBMM"}},
  };
  return bands;
}

const AmateurBand* bandOfFrequency(std::uint64_t hz) {
  for (const AmateurBand& band : amateurBands())
    if (hz >= band.lowerHz && hz <= band.upperHz) return &band;
  return nullptr;
}

const AmateurBand* bandNamed(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string wanted;
  for (char c : name) wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (wanted.empty()) return nullptr;
  for (const AmateurBand& band : amateurBands())
    for (const char* alias : band.names)
      if (alias && wanted == alias) return &band;
  return nullptr;
}

}  // namespace qso
