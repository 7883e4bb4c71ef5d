// A module that is not this build's own, for the tests of what a program
// says of it: with STRAY_NEEDS_GONE_LIBRARY it needs a library the test
// leaves out; else it says it comes from another build.
#include "module/loaded_module.h"

#ifdef STRAY_NEEDS_GONE_LIBRARY
int goneLibraryValue();
int neededValue = goneLibraryValue();
#endif

namespace {
const qso::ModuleHeader header = {"another build"};
}

extern "C" __attribute__((visibility("default"))) const qso::ModuleHeader* STRAY_ENTRY() { return &header; }
