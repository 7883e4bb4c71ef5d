#include "testing/decoder_fuzz_case.h"

#include <cstdlib>
#include <map>
#include <string>

#include "app/conversions.h"
#include "codec/decoder.h"
#include "files/file_names.h"
#include "testing/fake_windows.h"
#include "testing/memory_file_store.h"
#include "testing/memory_streams.h"

namespace coder {

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

// A name the decoder may create: in the current folder, without controls.
bool plain_name(const std::string& name) {
  if (name.size() > max_file_name || name.find_first_of("/\\:") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 32 || c == 127) return false;
  return true;
}

struct Counting : DecodeEvents {
  void z_inside_group() override { ++events; }
  void out_of_range(uint8_t) override { ++events; }
  size_t events = 0;
};

// The codec alone.
void check_codec(const std::string& input) {
  MemorySource src(input, 1 + input.size() % 13);
  ByteReader reader(src);
  if (std::optional<std::string> header = scan_header(reader)) {
    require(header->size() <= 99 && header->compare(0, 10, "btoa Begin") == 0);
    std::string name = output_name_from_header(*header);
    require(plain_name(name));
    MemorySink out;
    Counting events;
    DecodeOutcome outcome = decode_stream(reader, out, events);
    require(outcome.bytes_decoded % 4 == 0);
    require(out.bytes().size() == outcome.bytes_kept);
    require(outcome.bytes_kept <= outcome.bytes_decoded && outcome.bytes_decoded - outcome.bytes_kept <= 3);
    require(events.events <= input.size());
    if (outcome.status == DecodeStatus::good)
      require(outcome.trailer && outcome.trailer->count_hex == outcome.bytes_kept);
    else require(outcome.bytes_kept == outcome.bytes_decoded);
  }
}

// The whole run as the menu starts it: the input named, every other
// question answered with Enter.
void check_menu_run(const std::string& input) {
  FakeWindows windows;
  windows.record = false;
  windows.type("in\r");
  windows.endless_key = '\r';
  MemoryFileStore files;
  files.files["in"] = input;
  files.read_chunk = 1 + input.size() % 97;
  CoderContext ctx{windows, files};
  Window* work = decode_file(ctx);
  require(work != nullptr);
  windows.close(work);
  require(windows.open_windows() == 0);
  std::map<std::string, int> created;
  for (const std::string& done : files.log)
    if (done.rfind("create ", 0) == 0) ++created[done.substr(7)];
  for (const auto& [name, times] : created) {
    require(times == 1);
    require(plain_name(name));
  }
  require(files.files.at("in") == input);
}

}  // namespace

void run_decoder_case(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  check_codec(input);
  check_menu_run(input);
}

}  // namespace coder
