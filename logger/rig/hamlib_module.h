// The radio's hamlib code is a module of its own (radio-hamlib.so),
// opened when --rig or --rig-model asks for it: the functions of
// hamlib_radio.h reach it through this table.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "module/loaded_module.h"
#include "rig/hamlib_radio.h"

namespace qso {

struct HamlibModule {
  ModuleHeader header;
  std::optional<RadioAddress> (*rigctldAddress)(const std::string& hostAndPort, std::string* error);
  std::optional<RadioReading> (*readingOf)(double frequencyHz, std::uint64_t modeBits);
  std::unique_ptr<HamlibRadio> (*create)(const RadioAddress& address, std::chrono::milliseconds answerLimit,
                                         std::string* error);
};

inline constexpr const char* kHamlibModuleFile = "radio-hamlib.so";
inline constexpr const char* kHamlibModuleEntry = "qsokeeper_hamlib_module";

// Why the module could not be opened, once it was tried and failed; empty
// otherwise.  A refusal of its own: the program says it alone, no usage.
std::string hamlibRefusal();

}  // namespace qso
