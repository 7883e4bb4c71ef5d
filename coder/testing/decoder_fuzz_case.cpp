#include "coder/testing/decoder_fuzz_case.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "app/conversions.h"
#include "codec/decoder.h"
#include "codec/vector_support.h"
#include "files/file_names.h"
#include "coder/testing/fake_windows.h"
#include "coder/testing/memory_file_store.h"
#include "coder/testing/memory_streams.h"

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

struct Recording : DecodeEvents {
  void z_inside_group() override { told += "z;"; }
  void out_of_range(uint8_t byte) override { told += std::to_string(byte) + ";"; }
  std::string told;
};

struct Decoded {
  std::optional<std::string> header;
  DecodeOutcome outcome;
  std::string output, events;

  bool operator==(const Decoded& o) const {
    const DecodeOutcome &a = outcome, &b = o.outcome;
    return header == o.header && a.status == b.status && a.computed.e == b.computed.e && a.computed.s == b.computed.s &&
           a.computed.r == b.computed.r && a.bytes_decoded == b.bytes_decoded && a.bytes_kept == b.bytes_kept &&
           output == o.output && events == o.events;
  }
};

Decoded decode(const std::string& input, size_t chunk) {
  Decoded d;
  MemorySource src(input, chunk);
  ByteReader reader(src);
  d.header = scan_header(reader);
  if (!d.header) return d;
  MemorySink out;
  Recording events;
  d.outcome = decode_stream(reader, out, events);
  d.output = out.bytes();
  d.events = events.told;
  return d;
}

// The codec alone: what holds of any decoding; and the fast paths, vector
// and portable, agree with the character path (which reads of one byte keep
// it on) byte for byte, fault for fault and verdict for verdict.
void check_codec(const std::string& input) {
  Decoded simple = decode(input, 1);
  if (simple.header) {
    const std::string& header = *simple.header;
    require(header.size() <= 99 && header.compare(0, 10, "btoa Begin") == 0);
    require(plain_name(output_name_from_header(header)));
    const DecodeOutcome& outcome = simple.outcome;
    require(outcome.bytes_decoded % 4 == 0);
    require(simple.output.size() == outcome.bytes_kept);
    require(outcome.bytes_kept <= outcome.bytes_decoded && outcome.bytes_decoded - outcome.bytes_kept <= 3);
    require(static_cast<size_t>(std::count(simple.events.begin(), simple.events.end(), ';')) <= input.size());
    if (outcome.status == DecodeStatus::good)
      require(outcome.trailer && outcome.trailer->count_hex == outcome.bytes_kept);
    else require(outcome.bytes_kept == outcome.bytes_decoded);
  }
  // Read whole, and in short pieces.
  for (bool portable : {false, true}) {
    std::optional<PortableCodecOnly> only;
    if (portable) only.emplace();
    require(decode(input, input.size() + 1) == simple);
    require(decode(input, 1 + input.size() % 13) == simple);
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
