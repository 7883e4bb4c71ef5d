// Test support shared by every program's tests, linked only by test targets.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The whole contents of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// A new empty folder under the system's temporary folder (or under
// `parent`), removed with everything in it when the object goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "radio-tools", const std::string& parent = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // `name` inside the folder.
  std::string file(std::string_view name) const;
  std::string read(std::string_view name) const;
  void write(std::string_view name, std::string_view contents) const;

 private:
  std::string path_;
};

}  // namespace testsupport
