// A call history as any file may hold it: a refused file leaves nothing,
// a taken one holds calls in normal form and one-line fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scp/call_history.h"
#include "scp/master_file.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "call history: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qso::scp::CallHistory history = qso::scp::parseCallHistory(text);
  require(history.error.empty() || history.calls.empty(), "a refused file left calls behind");
  for (const auto& [call, entry] : history.calls) {
    require(qso::scp::normalCall(call) == call, "a call not in normal form");
    std::string line = qso::scp::exchangeLine(entry) + entry.userText;
    require(line.find('\n') == std::string::npos && line.find(',') == std::string::npos, "a field across lines");
  }
  return 0;
}
