#include "files/file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "coder/testing/memory_file_store.h"
#include "coder/testing/tiny_disk.h"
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

std::string joined(const std::set<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
  return all;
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
  virtual std::string names() = 0;                     // every name there, sorted
  void set_up() {
    put("file", "old");
    put("target", "old");
    link("link", "target");
    link("dangling", "nowhere");
  }
};

class RealFolder : public Setting {
 public:
  explicit RealFolder(bool unnamed = true) { store_.unnamed_outputs = unnamed; }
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
  std::string names() override {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) found.insert(e.path().filename());
    return joined(found);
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
  std::string names() override {
    std::set<std::string> found;
    for (const auto& [n, _] : store_.files) found.insert(n);
    for (const auto& [n, _] : store_.links) found.insert(n);
    return joined(found);
  }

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

// An output takes its name only when it is finished whole: until then,
// and for good when it is discarded or dropped, what had the name stays
// and nothing else is left in the folder.
TEST_P(Stores, AnOutputTakesItsNameOnlyWhenFinished) {
  enum Ending { finished, discarded, dropped };
  struct Case {
    const char* name;
    CreateMode mode;
    const char* written;  // where the bytes land
    const char* before;   // what it held: nullptr for nothing
  } cases[] = {
      {"file", CreateMode::replace, "file", "old"},
      {"free", CreateMode::new_only, "free", nullptr},
      {"link", CreateMode::replace_confirmed, "target", "old"},
      {"dangling", CreateMode::replace_confirmed, "nowhere", nullptr},
  };
  for (const Case& c : cases) {
    for (Ending ending : {finished, discarded, dropped}) {
      std::unique_ptr<Setting> s = fresh();
      SCOPED_TRACE(std::string(c.name) + " ending " + std::to_string(ending));
      const std::string names_before = s->names();
      Opened<ByteSink> out = s->store().create_output(s->name(c.name), c.mode);
      ASSERT_TRUE(out);
      ASSERT_TRUE(out.file->write_all(reinterpret_cast<const uint8_t*>("new"), 3));
      EXPECT_EQ(s->present(c.written), c.before != nullptr);
      if (c.before) {
        EXPECT_EQ(s->read(c.written), c.before);
      }
      if (ending == finished) {
        EXPECT_TRUE(out.file->finish());
      }
      if (ending == discarded) out.file->discard();
      out.file.reset();
      if (ending == finished) {
        EXPECT_EQ(s->read(c.written), "new");
        if (!c.before) {
          EXPECT_TRUE(s->present(c.written));
          continue;
        }
      } else if (c.before) {
        EXPECT_EQ(s->read(c.written), c.before);
      } else {
        EXPECT_FALSE(s->present(c.written));
      }
      EXPECT_EQ(s->names(), names_before);
    }
  }
}

// A new file never takes the place of one made under its name meanwhile.
TEST_P(Stores, ANewOutputDoesNotReplaceAFileMadeMeanwhile) {
  std::unique_ptr<Setting> s = fresh();
  Opened<ByteSink> out = s->store().create_output(s->name("free"), CreateMode::new_only);
  ASSERT_TRUE(out);
  ASSERT_TRUE(out.file->write_all(reinterpret_cast<const uint8_t*>("new"), 3));
  s->put("free", "theirs");
  EXPECT_FALSE(out.file->finish());
  EXPECT_EQ(out.file->error(), EEXIST);
  out.file.reset();
  EXPECT_EQ(s->read("free"), "theirs");
}

INSTANTIATE_TEST_SUITE_P(FileStore, Stores,
                         testing::Values(MakeSetting([] { return std::make_unique<RealFolder>(); }),
                                         MakeSetting([] { return std::make_unique<InMemory>(); }),
                                         MakeSetting([] { return std::make_unique<RealFolder>(false); })),
                         [](const testing::TestParamInfo<MakeSetting>& info) {
                           return std::string(info.index == 0 ? "Posix" : info.index == 1 ? "Memory" : "PosixNamed");
                         });

// A disk that fills up for real: the write fails with the reason, and the
// file being replaced stays whole, with no part of the new one left.
TEST(OutputFiles, AFullDiskKeepsTheFileItWasToReplace) {
  TinyDisk disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const std::string old_bytes(20000, 'o');
  disk.folder().write("big.bin", old_bytes);
  PosixFileStore store;
  const std::string name = disk.folder().file("big.bin");
  for (bool unnamed : {true, false})
    for (CreateMode mode : {CreateMode::replace, CreateMode::replace_confirmed}) {
      store.unnamed_outputs = unnamed;
      Opened<ByteSink> out = store.create_output(name, mode);
      ASSERT_TRUE(out);
      std::string big(200000, 'n');
      EXPECT_FALSE(out.file->write_all(reinterpret_cast<const uint8_t*>(big.data()), big.size()));
      EXPECT_EQ(out.file->error(), ENOSPC);
      EXPECT_EQ(write_failure_reason(out.file->error()), "Disk full");
      EXPECT_FALSE(out.file->finish());
      out.file.reset();
      EXPECT_EQ(disk.folder().read("big.bin"), old_bytes);
      EXPECT_EQ(disk.names(), "big.bin");
    }
}

// An output that cannot take its name is refused when it is created, not
// once it has been written.
TEST(OutputFiles, ANameThatCannotBeMadeIsRefusedAtOnce) {
  testsupport::TempFolder folder("coder-files");
  PosixFileStore store;
  for (const std::string& name : {std::string(), folder.file("missing/x")}) {
    for (CreateMode mode : {CreateMode::new_only, CreateMode::replace, CreateMode::replace_confirmed}) {
      Opened<ByteSink> out = store.create_output(name, mode);
      EXPECT_FALSE(out) << "'" << name << "'";
      EXPECT_EQ(out.error.system_error, ENOENT) << "'" << name << "'";
    }
  }
}

// A file replaced keeps its permissions, as truncating it did.
TEST(OutputFiles, AReplacedFileKeepsItsMode) {
  testsupport::TempFolder folder("coder-files");
  folder.write("f", "old");
  ASSERT_EQ(::chmod(folder.file("f").c_str(), 0604), 0);
  PosixFileStore store;
  Opened<ByteSink> out = store.create_output(folder.file("f"), CreateMode::replace);
  ASSERT_TRUE(out);
  ASSERT_TRUE(out.file->write_all(reinterpret_cast<const uint8_t*>("new"), 3));
  ASSERT_TRUE(out.file->finish());
  struct stat st;
  ASSERT_EQ(::stat(folder.file("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(folder.read("f"), "new");
}

}  // namespace

}  // namespace coder
