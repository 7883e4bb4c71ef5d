// The country file's reader, and the lookups and prefixes of calls over
// what it read.
//
// Input: the text of a country file.  When it parses, every piece of the
// input between separators is also looked up as a call in both lists, and
// its prefix taken: what comes back must be a country of the file with
// zones and a continent in range, and a prefix of capitals and digits
// ending in a digit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "contest/call_prefix.h"
#include "contest/country_file.h"

namespace {

void require(bool ok, const char* what, std::string_view call) {
  if (ok) return;
  std::fprintf(stderr, "country file: %s (call \"%.*s\")\n", what, static_cast<int>(call.size()), call.data());
  std::abort();
}

void check(const contest::CountryFile& file, std::string_view call) {
  for (contest::CountryList list : {contest::CountryList::cq, contest::CountryList::dxcc}) {
    std::optional<contest::CallInfo> info = file.lookup(call, list);
    if (!info) continue;
    require(info->cqZone >= 1 && info->cqZone <= 40, "a CQ zone out of range", call);
    require(info->ituZone >= 1 && info->ituZone <= 90, "an ITU zone out of range", call);
    require(info->continent.size() == 2, "no continent", call);
    bool known = false;
    for (const contest::Entity& e : file.entities())
      known = known || (e.name == info->entity && e.prefix == info->prefix);
    require(known, "a country the file does not hold", call);
  }
  std::string prefix = contest::wpxPrefix(call);
  if (prefix.empty()) return;
  require(prefix.back() >= '0' && prefix.back() <= '9', "a prefix not ending in a digit", call);
  for (char c : prefix) require((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'), "a prefix of other bytes", call);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  contest::CountryFileLoad load = contest::CountryFile::parse(text, "fuzz");
  require(!load.file == !load.error.empty(), "a load with both or neither of a file and an error", "");
  if (!load.file) return 0;
  for (std::string_view call : {"W1AW", "KH6/W1ABC", "W1ABC/4", "W1ABC/MM", "VE3ABC/2", "PA/N8BJQ"})
    check(*load.file, call);
  int pieces = 0;
  while (!text.empty() && pieces++ < 300) {
    std::size_t end = text.find_first_of(",;:= \n\t()[]{}<>~");
    check(*load.file, text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return 0;
}
