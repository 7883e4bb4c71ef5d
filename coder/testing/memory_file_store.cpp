#include "coder/testing/memory_file_store.h"

#include <cerrno>
#include <memory>

#include "coder/testing/memory_streams.h"

namespace coder {

namespace {

template <typename File>
Opened<File> failed(int error) {
  return {nullptr, FileError{error}};
}

}  // namespace

// As the real store's output: the bytes take the name only on a finish
// with every write done.
class MemoryFileStore::PendingFile : public ByteSink {
 public:
  PendingFile(MemoryFileStore& store, std::string name, bool new_only, long capacity)
      : store_(store), name_(std::move(name)), new_only_(new_only), bytes_(capacity) {}
  bool write_all(const uint8_t* buf, size_t n) override { return bytes_.write_all(buf, n); }
  bool finish() override {
    if (!bytes_.finish()) return false;
    if (new_only_ && store_.exists(name_)) {  // made meanwhile
      error_ = EEXIST;
      return false;
    }
    store_.files[name_] = bytes_.bytes();
    return true;
  }
  int error() const override { return error_ ? error_ : bytes_.error(); }

 private:
  MemoryFileStore& store_;
  std::string name_;
  bool new_only_;
  MemorySink bytes_;
  int error_ = 0;
};

std::string MemoryFileStore::target(const std::string& name) const {
  auto link = links.find(name);
  return link == links.end() ? name : link->second;
}

long MemoryFileStore::limit(const std::map<std::string, long>& limits, const std::string& name) const {
  auto found = limits.find(name);
  return found == limits.end() ? -1 : found->second;
}

Opened<ByteSource> MemoryFileStore::open_input(const std::string& name) {
  log.push_back("open " + name);
  if (open_errors_.count(name)) return failed<ByteSource>(open_errors_.at(name));
  auto file = files.find(target(name));
  if (file == files.end()) return failed<ByteSource>(ENOENT);
  auto source = std::make_unique<MemorySource>(file->second, read_chunk, limit(read_limits_, name));
  if (sizes.count(file->first)) source->report_size(sizes.at(file->first));
  return {std::move(source), {}};
}

Opened<ByteSink> MemoryFileStore::create_output(const std::string& name, CreateMode mode) {
  log.push_back("create " + name);
  if (open_errors_.count(name)) return failed<ByteSink>(open_errors_.at(name));
  std::string written = name;
  switch (mode) {
    case CreateMode::new_only:
      if (exists(name)) return failed<ByteSink>(EEXIST);
      break;
    case CreateMode::replace:
      if (links.count(name)) return failed<ByteSink>(ELOOP);
      break;
    case CreateMode::replace_confirmed: written = target(name); break;
  }
  return {std::make_unique<PendingFile>(*this, written, !exists(written), limit(write_limits_, name)), {}};
}

std::string MemoryFileStore::contents(const std::string& name) const {
  auto file = files.find(target(name));
  return file == files.end() ? "" : file->second;
}

}  // namespace coder
