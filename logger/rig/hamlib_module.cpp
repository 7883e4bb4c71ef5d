// The entry of radio-hamlib.so.
#include "rig/hamlib_module.h"

namespace {

const qso::HamlibModule module = {{qso::moduleBuild()}, &qso::rigctldAddress, &qso::readingOf,
                                  &qso::HamlibRadio::create};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qso::ModuleHeader* qsokeeper_hamlib_module() {
  return &module.header;
}
