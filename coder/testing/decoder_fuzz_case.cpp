#include "testing/decoder_fuzz_case.h"

#include <cstdlib>
#include <map>
#include <string>

#include "app/conversions.h"
#include "codec/decoder.h"
#include "files/file_names.h"
#include "testing/fake_windows.h"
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

// Files in memory: every input name gives the case's bytes; outputs are kept.
class MemoryFileStore : public FileStore {
 public:
  explicit MemoryFileStore(std::string input) : input_(std::move(input)) {}
  Opened<ByteSource> open_input(const std::string&) override {
    return {std::make_unique<MemorySource>(input_, 1 + input_.size() % 97), {}};
  }
  bool exists(const std::string& name) override { return created_.count(name) > 0; }
  Opened<ByteSink> create_output(const std::string& name, CreateMode) override {
    ++created_[name];
    return {std::make_unique<MemorySink>(), {}};
  }
  std::map<std::string, int> created_;

 private:
  std::string input_;
};

struct Counting : DecodeEvents {
  void z_inside_group() override { ++events; }
  void out_of_range(uint8_t) override { ++events; }
  size_t events = 0;
};

}  // namespace

void run_decoder_case(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);

  // The codec alone.
  MemorySource src(input, 1 + size % 13);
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
    require(events.events <= size);
    if (outcome.status == DecodeStatus::good) require(outcome.trailer && outcome.trailer->count_hex == outcome.bytes_kept);
    else require(outcome.bytes_kept == outcome.bytes_decoded);
  }

  // The whole run as the menu starts it, every question answered with Enter.
  FakeWindows windows;
  windows.record = false;
  windows.endless_key = '\r';
  MemoryFileStore files(input);
  CoderContext ctx{windows, files};
  Window* work = decode_file(ctx);
  require(work != nullptr);
  windows.close(work);
  require(windows.open_windows() == 0);
  for (const auto& [name, times] : files.created_) {
    require(times == 1);
    require(plain_name(name));
  }
}

}  // namespace coder
