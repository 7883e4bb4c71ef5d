#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "coder/testing/decoder_fuzz_case.h"

namespace coder {

// Every input kept in the fuzz corpus (found crashes included) runs clean.
TEST(DecoderFuzzCorpus, EveryKeptInputRunsClean) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CODER_FUZZ_CORPUS)) {
    std::ifstream f(entry.path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string bytes = s.str();
    run_decoder_case(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  EXPECT_GT(count, 0u);
}

}  // namespace coder
