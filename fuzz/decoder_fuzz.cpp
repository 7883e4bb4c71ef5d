// The coder's decoder, fed any bytes as the message it decodes: first the
// codec alone, its fast paths (vector and portable) agreeing with its
// character path, then the whole decoding run with its dialogue, each
// checking what must hold for every input (the shared decoder case).
#include <cstddef>
#include <cstdint>

#include "coder/testing/decoder_fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  coder::run_decoder_case(data, size);
  return 0;
}
