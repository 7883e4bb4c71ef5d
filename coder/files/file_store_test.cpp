#include "files/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "coder/testing/memory_file_store.h"
#include "testsupport/temp_folder.h"

namespace coder {

namespace {

TEST(InputFiles, OnlyRegularFilesOpen) {
  PosixFileStore files;
  EXPECT_EQ(files.open_input("/dev/zero").file, nullptr);
  EXPECT_EQ(files.open_input("/tmp").file, nullptr);
  EXPECT_EQ(files.open_input("/no/such/file").file, nullptr);
}

TEST(InputFiles, AFailedOpenSaysWhy) {
  PosixFileStore files;
  Opened<ByteSource> device = files.open_input("/dev/zero");
  EXPECT_EQ(device.error.system_error, 0);
  EXPECT_EQ(device.error.reason(), "not a file");
  Opened<ByteSource> missing = files.open_input("/no/such/file");
  EXPECT_EQ(missing.error.system_error, ENOENT);
  EXPECT_EQ(missing.error.reason(), "No such file or directory");
}

// A store with four names: "file" and "target", regular files holding
// "old"; "link", a symbolic link to "target"; "dangling", a link to
// "nowhere", which does not exist.  The real store works in a folder of its
// own; the one in memory must do as it does.
class Setting {
 public:
  virtual ~Setting() = default;
  virtual FileStore& store() = 0;
  virtual std::string name(const std::string& n) = 0;  // n as the store is given it
  virtual void put(const std::string& n, const std::string& contents) = 0;
  virtual void link(const std::string& n, const std::string& target) = 0;
  virtual std::string read(const std::string& n) = 0;  // through a link; empty when none
  virtual bool present(const std::string& n) = 0;      // a link counts
  void set_up() {
    put("file", "old");
    put("target", "old");
    link("link", "target");
    link("dangling", "nowhere");
  }
};

class RealFolder : public Setting {
 public:
  FileStore& store() override { return store_; }
  std::string name(const std::string& n) override { return folder_.file(n); }
  void put(const std::string& n, const std::string& contents) override { folder_.write(n, contents); }
  void link(const std::string& n, const std::string& target) override {
    ASSERT_EQ(::symlink(target.c_str(), folder_.file(n).c_str()), 0);
  }
  std::string read(const std::string& n) override { return folder_.read(n); }
  bool present(const std::string& n) override {
    struct stat st;
    return ::lstat(folder_.file(n).c_str(), &st) == 0;
  }

 private:
  testsupport::TempFolder folder_{"coder-files"};
  PosixFileStore store_;
};

class InMemory : public Setting {
 public:
  FileStore& store() override { return store_; }
  std::string name(const std::string& n) override { return n; }
  void put(const std::string& n, const std::string& contents) override { store_.files[n] = contents; }
  void link(const std::string& n, const std::string& target) override { store_.links[n] = target; }
  std::string read(const std::string& n) override { return store_.contents(n); }
  bool present(const std::string& n) override { return store_.files.count(n) || store_.links.count(n); }

 private:
  MemoryFileStore store_;
};

using MakeSetting = std::function<std::unique_ptr<Setting>()>;

class Stores : public testing::TestWithParam<MakeSetting> {
 protected:
  std::unique_ptr<Setting> fresh() {
    std::unique_ptr<Setting> s = GetParam()();
    s->set_up();
    return s;
  }
};

TEST_P(Stores, CreateModesAndLinks) {
  struct Case {
    const char* name;
    CreateMode mode;
    int error;            // 0: created
    const char* written;  // where the bytes land
  } cases[] = {
      {"free", CreateMode::new_only, 0, "free"},
      {"file", CreateMode::new_only, EEXIST, nullptr},
      {"link", CreateMode::new_only, EEXIST, nullptr},
      {"dangling", CreateMode::new_only, EEXIST, nullptr},
      {"file", CreateMode::replace, 0, "file"},
      {"link", CreateMode::replace, ELOOP, nullptr},
      {"dangling", CreateMode::replace, ELOOP, nullptr},
      {"file", CreateMode::replace_confirmed, 0, "file"},
      {"link", CreateMode::replace_confirmed, 0, "target"},
      {"dangling", CreateMode::replace_confirmed, 0, "nowhere"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Setting> s = fresh();
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(c.mode)));
    Opened<ByteSink> out = s->store().create_output(s->name(c.name), c.mode);
    if (c.error) {
      EXPECT_FALSE(out);
      EXPECT_EQ(out.error.system_error, c.error);
      EXPECT_EQ(out.error.exists(), c.error == EEXIST);
    } else {
      ASSERT_TRUE(out);
      EXPECT_TRUE(out.file->write_all(reinterpret_cast<const uint8_t*>("new"), 3));
      EXPECT_TRUE(out.file->finish());
      out.file.reset();
      EXPECT_EQ(s->read(c.written), "new");
    }
    // Nothing else changed.
    std::string written = c.written ? c.written : "";
    for (const char* other : {"file", "target"}) {
      if (written != other) {
        EXPECT_EQ(s->read(other), "old") << other;
      }
    }
    if (written != "nowhere") {
      EXPECT_FALSE(s->present("nowhere"));
    }
  }
}

TEST_P(Stores, OpeningAndExisting) {
  std::unique_ptr<Setting> s = fresh();
  FileStore& store = s->store();
  for (const char* name : {"file", "link"}) {
    Opened<ByteSource> in = store.open_input(s->name(name));
    ASSERT_TRUE(in) << name;
    EXPECT_EQ(in.file->size(), 3u) << name;
    uint8_t buf[8];
    EXPECT_EQ(in.file->read_some(buf, sizeof buf), 3) << name;
    EXPECT_EQ(in.file->size(), 0u) << name;  // what is left to read
  }
  for (const char* name : {"dangling", "free"}) {
    Opened<ByteSource> in = store.open_input(s->name(name));
    EXPECT_FALSE(in) << name;
    EXPECT_EQ(in.error.system_error, ENOENT) << name;
  }
  for (const char* name : {"file", "link", "dangling"}) EXPECT_TRUE(store.exists(s->name(name))) << name;
  EXPECT_FALSE(store.exists(s->name("free")));
}

INSTANTIATE_TEST_SUITE_P(FileStore, Stores,
                         testing::Values(MakeSetting([] { return std::make_unique<RealFolder>(); }),
                                         MakeSetting([] { return std::make_unique<InMemory>(); })),
                         [](const testing::TestParamInfo<MakeSetting>& info) {
                           return info.index == 0 ? "Posix" : "Memory";
                         });

}  // namespace

}  // namespace coder
