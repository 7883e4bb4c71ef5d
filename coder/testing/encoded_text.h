// For tests: a buffer encoded in memory, as a conversion would write it.
#pragma once

#include <string>

#include "codec/byte_io.h"
#include "codec/encoder.h"
#include "coder/testing/memory_streams.h"

namespace coder {

inline std::string encoded(const std::string& bytes, const std::string& name = "ABC.TXT") {
  MemorySource in(bytes);
  MemorySink out;
  encode_stream(in, out, name);
  return out.bytes();
}

}  // namespace coder
