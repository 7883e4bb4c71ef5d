#include "contest/testing/memory_disk.h"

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
  placeOf(name);
  files[name];  // created empty when missing
  *file = std::make_unique<MemoryRecordFile>(*this, name);
  return done({});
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
  placeOf(name);
  files[name] = std::string(status.ok() ? contents : kept(contents, keepBytes));
  return done(status);
}

DiskStatus MemoryDisk::appendFile(const std::string& name, std::string_view bytes) {
  log.push_back("append " + name);
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  placeOf(name);
  files[name] += status.ok() ? bytes : kept(bytes, keepBytes);
  return done(status);
}

DiskStatus MemoryDisk::overwriteFile(const std::string& name, std::string_view contents) {
  log.push_back("overwrite " + name);
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  placeOf(name);
  std::string& file = files[name];
  if (status.ok()) {
    file = std::string(contents);
  } else {
    // Torn in place: the new bytes that made it, then the old ones.
    std::string_view written = kept(contents, keepBytes);
    file = std::string(written) + (file.size() > written.size() ? file.substr(written.size()) : "");
  }
  return done(status);
}

DiskStatus MemoryDisk::link(const std::string& from, const std::string& to) {
  log.push_back("link " + from + " " + to);
  DiskStatus status = next(Operation::rename, from);
  if (!status.ok()) return done(status);
  auto found = files.find(from);
  if (found == files.end()) return done({DiskFault::notFound, from});
  if (files.count(to)) return done({DiskFault::pathAccess, to});
  places_[to] = placeOf(from);
  files[to] = found->second;
  return done({});
}

DiskStatus MemoryDisk::remove(const std::string& name) {
  log.push_back("remove " + name);
  DiskStatus status = next(Operation::rename, name);
  if (!status.ok()) return done(status);
  if (!files.count(name)) return done({DiskFault::notFound, name});
  placeOf(name);
  files.erase(name);
  places_.erase(name);
  return done({});
}

DiskStatus MemoryDisk::writeBytes(const std::string& name, std::uint64_t offset, std::string_view bytes) {
  log.push_back("write " + name + " at " + std::to_string(offset));
  long keepBytes = -1;
  DiskStatus status = next(Operation::write, name, &keepBytes);
  std::string_view written = status.ok() ? bytes : kept(bytes, keepBytes);
  placeOf(name);
  std::string& contents = files[name];
  if (contents.size() < offset + written.size()) contents.resize(offset + written.size(), '\0');
  std::copy(written.begin(), written.end(), contents.begin() + static_cast<long>(offset));
  return done(status);
}

DiskStatus MemoryDisk::flushBytes(const std::string& name) {
  log.push_back("flush " + name);
  DiskStatus status = next(Operation::flush, name);
  if (status.ok()) flushed_[placeOf(name)] = files[name];
  return done(status);
}

DiskStatus MemoryDisk::rename(const std::string& from, const std::string& to) {
  log.push_back("rename " + from + " " + to);
  DiskStatus status = next(Operation::rename, from);
  if (!status.ok()) return done(status);
  auto found = files.find(from);
  if (found == files.end()) return done({DiskFault::notFound, from});
  int place = placeOf(from);
  std::string contents = std::move(found->second);
  files.erase(found);
  places_.erase(from);
  files[to] = std::move(contents);
  places_[to] = place;
  return done({});
}

DiskStatus MemoryDisk::flushFile(const std::string& name) {
  if (!files.count(name)) return {DiskFault::notFound, name};
  return flushBytes(name);
}

DiskStatus MemoryDisk::flushFolder() {
  log.push_back("flush folder");
  ++folderFlushes_;
  DiskStatus status = next(Operation::flush, ".");
  if (status.ok()) {
    for (const auto& [name, contents] : files) placeOf(name);
    flushedPlaces_ = places_;
  }
  return done(status);
}

int MemoryDisk::placeOf(const std::string& name) {
  auto known = places_.find(name);
  if (known != places_.end()) {
    if (files.count(name)) return known->second;
    places_.erase(known);  // a test removed it from `files`
  }
  int place = nextPlace_++;
  places_[name] = place;
  auto setUp = files.find(name);
  if (setUp != files.end()) {
    // Put there by the test: on the disk as it stands.
    flushedPlaces_[name] = place;
    flushed_[place] = setUp->second;
  }
  return place;
}

DiskStatus MemoryDisk::done(DiskStatus status) {
  if (++operations_ == cutAfter_) {
    cutAfter_ = 0;
    powerCut();
    throw PowerCut{};
  }
  return status;
}

void MemoryDisk::powerCut() {
  log.push_back("power cut");
  for (const auto& [name, contents] : files) placeOf(name);
  files.clear();
  places_ = flushedPlaces_;
  for (const auto& [name, place] : places_) files[name] = flushed_[place];
}

bool MemoryDisk::allFlushed() {
  for (const auto& [name, contents] : files) placeOf(name);
  if (places_ != flushedPlaces_) return false;
  for (const auto& [name, place] : places_)
    if (flushed_[place] != files[name]) return false;
  return true;
}

}  // namespace qso
