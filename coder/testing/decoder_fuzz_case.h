#pragma once
#include <cstddef>
#include <cstdint>

namespace coder {

// One input through the codec alone, its fast paths (vector and portable)
// held to its character path, then through the whole decoding run (screen
// and files replaced by in-memory stand-ins), checking what must hold for
// any input.  Aborts on a violation, so the fuzzer and the regression test
// both see it.
void run_decoder_case(const uint8_t* data, size_t size);

}  // namespace coder
