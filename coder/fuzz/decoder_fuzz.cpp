// libFuzzer entry for the decoder.
#include "decoder_fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run_decoder_case(data, size);
  return 0;
}
