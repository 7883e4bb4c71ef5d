// A master list of calls as any file may hold it, read and indexed, then
// searched with a part cut from the input: what is taken is calls only,
// and every call the index gives holds the part and is in the index.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scp/call_index.h"
#include "scp/master_file.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "master list: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qso::scp::MasterList list = qso::scp::parseMasterList(text);
  require(list.error.empty() || list.calls.empty(), "a refused file left calls behind");
  for (const std::string& call : list.calls) require(qso::scp::normalCall(call) == call, "a call not in normal form");
  qso::scp::CallIndex index(list.calls);
  std::string part = qso::scp::normalCall(text.substr(0, std::min<std::size_t>(size, 4)));
  for (std::string_view call : index.containing(part, 100)) {
    require(call.find(part) != std::string_view::npos, "a match without the part");
    require(index.has(call), "a match the index does not have");
  }
  for (std::string_view call : index.oneAway(part, 100))
    require(qso::scp::oneCharacterApart(part, call), "an N+1 call not one character away");
  return 0;
}
