// The program's side of radio-hamlib.so: each function opens the module
// on its first call.
#include "rig/hamlib_module.h"

namespace qso {
namespace {

std::string refusal;

const HamlibModule* hamlib(std::string* why) {
  const ModuleHeader* header = openModule(kHamlibModuleFile, kHamlibModuleEntry, "the radio", "hamlib's library",
                                          QSOKEEPER_HAMLIB_PACKAGE, why);
  if (!header) refusal = *why;
  // The header is the table's first member.
  return reinterpret_cast<const HamlibModule*>(header);
}

}  // namespace

std::string hamlibRefusal() { return refusal; }

std::optional<RadioAddress> rigctldAddress(const std::string& hostAndPort, std::string* error) {
  const HamlibModule* module = hamlib(error);
  return module ? module->rigctldAddress(hostAndPort, error) : std::nullopt;
}

std::unique_ptr<Radio> openHamlibRadio(const RadioAddress& address, std::chrono::milliseconds answerLimit,
                                       std::string* error) {
  const HamlibModule* module = hamlib(error);
  return std::unique_ptr<Radio>(module ? module->open(address, answerLimit, error) : nullptr);
}

}  // namespace qso
