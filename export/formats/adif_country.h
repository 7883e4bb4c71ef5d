// A worked call's country as ADIF has it: the DXCC entity's number and
// ADIF's name of it (DXCC, COUNTRY), and the continent (CONT), from the
// country file the logger reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "contest/call_info.h"
#include "contest/country_file_source.h"

namespace qso {

struct AdifEntity {
  int dxcc = 0;           // ADIF's DXCC_Entity_Code
  std::string_view name;  // ADIF's name of the entity: "HAWAII"
};

// The entity whose primary prefix in the country file is `prefix`
// ("KH6", "3D2/r"); nothing for a prefix of no DXCC entity ADIF lists.
std::optional<AdifEntity> adifEntityOf(std::string_view prefix);

// The country file the export reads, and what it says of it once: the
// file and its version, or why there is none and what to do.
struct ExportCountries {
  contest::CallLookup lookup;  // empty without a country file
  std::string line;
};

// The contest folder's cty.dat, the one `named` (QSOKEEPER_CTY), then
// `systemFile`, as the logger finds it; never a refusal.
ExportCountries exportCountries(const std::string& folder, const char* named,
                                const std::string& systemFile = contest::kSystemCountryFile);

}  // namespace qso
