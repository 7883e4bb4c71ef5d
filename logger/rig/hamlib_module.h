// The radio's hamlib code is a module of its own (radio-hamlib.so),
// opened when --rig or --rig-model asks for it: the program reaches
// rigctldAddress() and HamlibRadio::create() through this table.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "module/loaded_module.h"
#include "rig/hamlib_radio.h"

namespace qso {

// The program never names HamlibRadio itself: its type (and what the
// sanitizers check calls with) lives in the module alone.
struct HamlibModule {
  ModuleHeader header;
  std::optional<RadioAddress> (*rigctldAddress)(const std::string& hostAndPort, std::string* error);
  Radio* (*open)(const RadioAddress& address, std::chrono::milliseconds answerLimit, std::string* error);
};

inline constexpr const char* kHamlibModuleFile = "radio-hamlib.so";
inline constexpr const char* kHamlibModuleEntry = "qsokeeper_hamlib_module";

// HamlibRadio::create through the module: none, with `error` set, when
// the module or hamlib cannot be opened or hamlib refuses the radio.
std::unique_ptr<Radio> openHamlibRadio(const RadioAddress& address, std::chrono::milliseconds answerLimit,
                                       std::string* error);

// Why the module could not be opened, once it was tried and failed; empty
// otherwise.  A refusal of its own: the program says it alone, no usage.
std::string hamlibRefusal();

}  // namespace qso
