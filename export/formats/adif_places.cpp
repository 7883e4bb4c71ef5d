#include "export/formats/adif_places.h"

#include <algorithm>
#include <iterator>

namespace qso {
namespace {

// ADIF 3.1.4's ARRL_Section enumeration, section III.B.2
// (adif.org), in ASCII order, as the tcadif reader of our tests
// carries it (lib/enums/ArrlSection.js of tcadif 2.4.0).
const char* const kArrlSections[] = {
    "AB",  "AK",  "AL",  "AR", "AZ",  "BC",  "CO",  "CT",  "DE",  "EB",  "EMA", "ENY", "EPA", "EWA", "GA",
    "GH",  "GTA", "IA",  "ID", "IL",  "IN",  "KS",  "KY",  "LA",  "LAX", "MAR", "MB",  "MDC", "ME",  "MI",
    "MN",  "MO",  "MS",  "MT", "NB",  "NC",  "ND",  "NE",  "NFL", "NH",  "NL",  "NLI", "NM",  "NNJ", "NNY",
    "NS",  "NT",  "NTX", "NV", "NWT", "OH",  "OK",  "ON",  "ONE", "ONN", "ONS", "OR",  "ORG", "PAC", "PE",
    "PR",  "QC",  "RI",  "SB", "SC",  "SCV", "SD",  "SDG", "SF",  "SFL", "SJV", "SK",  "SNJ", "STX", "SV",
    "TER", "TN",  "UT",  "VA", "VI",  "VT",  "WCF", "WI",  "WMA", "WNY", "WPA", "WTX", "WV",  "WWA", "WY",
};

// ADIF 3.1.4's Primary_Administrative_Subdivision codes for the
// entities of W and VE: United States (DXCC 291,
// with DC), Alaska (6), Hawaii (110) and Canada (1), in ASCII order.
const char* const kStatesAndProvinces[] = {
    "AB", "AK", "AL", "AR", "AZ", "BC", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID",
    "IL", "IN", "KS", "KY", "LA", "MA", "MB", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NB", "NC",
    "ND", "NE", "NH", "NJ", "NL", "NM", "NS", "NT", "NU", "NV", "NY", "OH", "OK", "ON", "OR", "PA",
    "PE", "QC", "RI", "SC", "SD", "SK", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY", "YT",
};

template <std::size_t N>
bool listed(const char* const (&list)[N], std::string_view text) {
  return std::binary_search(std::begin(list), std::end(list), text,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

}  // namespace

bool isArrlSection(std::string_view text) { return listed(kArrlSections, text); }

bool isStateOrProvince(std::string_view text) { return listed(kStatesAndProvinces, text); }

}  // namespace qso
