#include "files/memory_disk.h"

#include <algorithm>

namespace qso {

namespace {

class MemoryRecordFile : public RecordFile {
 public:
  MemoryRecordFile(MemoryDisk& disk, std::string name) : disk_(disk), name_(std::move(name)) {}

  DiskStatus readAt(std::uint64_t offset, std::size_t size, std::string* bytes) override {
    const std::string& contents = disk_.files[name_];
    bytes->clear();
    if (offset < contents.size()) *bytes = contents.substr(offset, size);
    return {};
  }
  DiskStatus writeAt(std::uint64_t offset, std::string_view bytes) override {
    return disk_.writeBytes(name_, offset, bytes);
  }
  DiskStatus flush() override { return disk_.flushBytes(name_); }

 private:
  MemoryDisk& disk_;
  std::string name_;
};

}  // namespace

void MemoryDisk::failOn(Operation operation, int k, DiskFault fault, long keepBytes) {
  failures_.push_back({operation, count(operation) + k, fault, keepBytes});
}

DiskStatus MemoryDisk::next(Operation operation, const std::string& name, long* keepBytes) {
  int done = ++counts_[static_cast<int>(operation)];
  for (const Failure& failure : failures_) {
    if (failure.operation == operation && failure.at == done) {
      if (keepBytes) *keepBytes = failure.keepBytes;
      return {failure.fault, name};
    }
  }
  return {};
}

DiskStatus MemoryDisk::openRecordFile(const std::string& name, std::unique_ptr<RecordFile>* file) {
  log.push_back("open " + name);
  files[name];  // created empty when missing
  *file = std::make_unique<MemoryRecordFile>(*this, name);
  return {};
}

DiskStatus MemoryDisk::exists(const std::string& name) {
  if (!files.count(name)) return {DiskFault::notFound, name};
  return {};
}

DiskStatus MemoryDisk::readFile(const std::string& name, std::string* contents) {
  auto found = files.find(name);
  if (found == files.end()) return {DiskFault::notFound, name};
  *contents = found->second;
  return {};
}

namespace {

// What a torn write leaves of `bytes`.
std::string_view kept(std::string_view bytes, long keepBytes) {
  std::size_t keep = keepBytes < 0 ? bytes.size() / 2 : static_cast<std::size_t>(keepBytes);
  return bytes.substr(0, std::min(keep, bytes.size()));
}

}  // namespace

DiskStatus MemoryDisk::writeFile(const std::string& name, std::string_view contents) {
  log.push_back("write " + name);
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  files[name] = std::string(status.ok() ? contents : kept(contents, keepBytes));
  return status;
}

DiskStatus MemoryDisk::appendFile(const std::string& name, std::string_view bytes) {
  log.push_back("append " + name);
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  files[name] += status.ok() ? bytes : kept(bytes, keepBytes);
  return status;
}

DiskStatus MemoryDisk::overwriteFile(const std::string& name, std::string_view contents) {
  log.push_back("overwrite " + name);
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  std::string& file = files[name];
  if (status.ok()) {
    file = std::string(contents);
  } else {
    // Torn in place: the new bytes that made it, then the old ones.
    std::string_view written = kept(contents, keepBytes);
    file = std::string(written) + (file.size() > written.size() ? file.substr(written.size()) : "");
  }
  return status;
}

DiskStatus MemoryDisk::link(const std::string& from, const std::string& to) {
  log.push_back("link " + from + " " + to);
  DiskStatus status = next(Operation::rename, from);
  if (!status.ok()) return status;
  auto found = files.find(from);
  if (found == files.end()) return {DiskFault::notFound, from};
  if (files.count(to)) return {DiskFault::pathAccess, to};
  files[to] = found->second;
  return {};
}

DiskStatus MemoryDisk::remove(const std::string& name) {
  log.push_back("remove " + name);
  DiskStatus status = next(Operation::rename, name);
  if (!status.ok()) return status;
  if (!files.erase(name)) return {DiskFault::notFound, name};
  return {};
}

DiskStatus MemoryDisk::writeBytes(const std::string& name, std::uint64_t offset, std::string_view bytes) {
  log.push_back("write " + name + " at " + std::to_string(offset));
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  std::string_view written = status.ok() ? bytes : kept(bytes, keepBytes);
  std::string& contents = files[name];
  if (contents.size() < offset + written.size()) contents.resize(offset + written.size(), '\0');
  std::copy(written.begin(), written.end(), contents.begin() + static_cast<long>(offset));
  return status;
}

DiskStatus MemoryDisk::flushBytes(const std::string& name) {
  log.push_back("flush " + name);
  return next(Operation::flush, name);
}

DiskStatus MemoryDisk::rename(const std::string& from, const std::string& to) {
  log.push_back("rename " + from + " " + to);
  DiskStatus status = next(Operation::rename, from);
  if (!status.ok()) return status;
  auto found = files.find(from);
  if (found == files.end()) return {DiskFault::notFound, from};
  std::string contents = std::move(found->second);
  files.erase(found);
  files[to] = std::move(contents);
  return {};
}

DiskStatus MemoryDisk::flushFile(const std::string& name) {
  if (!files.count(name)) return {DiskFault::notFound, name};
  return flushBytes(name);
}

DiskStatus MemoryDisk::flushFolder() {
  log.push_back("flush folder");
  return next(Operation::flush, ".");
}

}  // namespace qso
