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
  std::string& contents = files[written];
  contents.clear();
  return {std::make_unique<MemorySink>(contents, limit(write_limits_, name)), {}};
}

std::string MemoryFileStore::contents(const std::string& name) const {
  auto file = files.find(target(name));
  return file == files.end() ? "" : file->second;
}

}  // namespace coder
