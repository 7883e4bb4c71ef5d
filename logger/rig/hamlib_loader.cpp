// The program's side of radio-hamlib.so: hamlib_radio.h's functions, each
// opening the module on its first call.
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

std::optional<RadioReading> readingOf(double frequencyHz, std::uint64_t modeBits) {
  std::string why;
  const HamlibModule* module = hamlib(&why);
  return module ? module->readingOf(frequencyHz, modeBits) : std::nullopt;
}

std::unique_ptr<HamlibRadio> HamlibRadio::create(const RadioAddress& address, std::chrono::milliseconds answerLimit,
                                                 std::string* error) {
  const HamlibModule* module = hamlib(error);
  return module ? module->create(address, answerLimit, error) : nullptr;
}

}  // namespace qso
