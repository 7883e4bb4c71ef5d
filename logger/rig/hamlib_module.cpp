// The entry of radio-hamlib.so.
#include "rig/hamlib_module.h"

namespace {

qso::Radio* openRadio(const qso::RadioAddress& address, std::chrono::milliseconds answerLimit, std::string* error) {
  // Ownership leaves as a raw pointer, which openHamlibRadio() wraps again; null means `error`
  // says why.
  return qso::HamlibRadio::create(address, answerLimit, error).release();
}

const qso::HamlibModule module = {{qso::moduleBuild()}, &qso::rigctldAddress, &openRadio};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qso::ModuleHeader* qsokeeper_hamlib_module() {
  // hamlib() casts this pointer back to the whole table, so `header` must stay its first member.
  return &module.header;
}
