// A contest's kept set-up of its rules: read, and what it reads written and
// read again to the same rules, answers and country-file version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "contest/setup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto first = contest::readSetup(input, "CONTEST.RULES");
  if (auto* error = std::get_if<contest::RulesError>(&first)) {
    if (error->message.empty()) std::abort();
    return 0;
  }
  const auto& setup = std::get<contest::ContestSetup>(first);
  std::string again = contest::writeSetup(setup.rules, setup.station, setup.countryFileVersion);
  auto second = contest::readSetup(again, "CONTEST.RULES");
  const auto* back = std::get_if<contest::ContestSetup>(&second);
  if (!back || back->rules.text != setup.rules.text || back->station.answers != setup.station.answers ||
      back->station.call != setup.station.call || back->countryFileVersion != setup.countryFileVersion)
    std::abort();
  return 0;
}
