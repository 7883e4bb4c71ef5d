#include "batch/batch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "coder/testing/encoded_text.h"
#include "coder/testing/memory_file_store.h"
#include "coder/testing/memory_streams.h"
#include "coder/testing/tiny_disk.h"
#include "testsupport/temp_folder.h"

namespace coder {

namespace {

class Batch : public testing::Test {
 protected:
  int run(std::vector<std::string> args, const std::string& input = "") {
    MemorySource in(input);
    out_ = MemorySink();
    err_ = MemorySink();
    BatchStreams io{files_, in, out_, err_};
    return run_batch(args, io);
  }
  void put(const std::string& name, const std::string& bytes) { files_.files[name] = bytes; }
  std::string get(const std::string& name) const { return files_.contents(name); }
  MemoryFileStore files_;
  MemorySink out_, err_;
};

TEST_F(Batch, EncodesToStandardOutputOrAFile) {
  put("prog.com", "abc");
  EXPECT_EQ(run({"-e", "prog.com"}), 0);
  EXPECT_EQ(out_.bytes(), encoded("abc", "prog.com"));
  EXPECT_EQ(err_.bytes(), "");
  EXPECT_EQ(run({"-e", "prog.com", "prog.aa"}), 0);
  EXPECT_EQ(get("prog.aa"), encoded("abc", "prog.com"));
  EXPECT_EQ(run({"-e", "-", "-"}, "xyz"), 0);
  EXPECT_EQ(out_.bytes(), encoded("xyz", "-"));
}

TEST_F(Batch, DecodesUnderTheHeaderNameOrTheGivenOne) {
  put("msg", "mail text\r\n" + encoded("hello", "A:\\HELLO.TXT") + "73\r\n");
  EXPECT_EQ(run({"-d", "msg"}), 0);
  EXPECT_EQ(get("HELLO.TXT"), "hello");
  EXPECT_EQ(run({"-d", "msg", "-"}), 0);
  EXPECT_EQ(out_.bytes(), "hello");
  EXPECT_EQ(run({"-d", "-", "other"}, get("msg")), 0);
  EXPECT_EQ(get("other"), "hello");
}

TEST_F(Batch, NeverOverwritesWithoutForce) {
  put("msg", encoded("new", "OUT"));
  put("OUT", "old");
  EXPECT_EQ(run({"-d", "msg"}), 1);
  EXPECT_NE(err_.bytes().find("OUT exists; give -f"), std::string::npos);
  EXPECT_EQ(get("OUT"), "old");
  EXPECT_EQ(run({"-df", "msg"}), 0);
  EXPECT_EQ(get("OUT"), "new");
  put("x.aa", "old");
  EXPECT_EQ(run({"-e", "msg", "x.aa"}), 1);
  EXPECT_EQ(get("x.aa"), "old");
  EXPECT_EQ(run({"-e", "-f", "msg", "x.aa"}), 0);
  EXPECT_EQ(get("x.aa"), encoded(get("msg"), "msg"));
}

// A name from a header is always a file here, never standard output, and
// never holds a control character.
TEST_F(Batch, HeaderNameIsAlwaysAPlainFileInTheFolder) {
  put("msg", encoded("\x1b]0;title\x07", "-"));
  EXPECT_EQ(run({"-d", "msg"}), 0);
  EXPECT_EQ(out_.bytes(), "");
  EXPECT_EQ(get("-"), "\x1b]0;title\x07");
  EXPECT_EQ(run({"-d", "msg"}), 1);  // and, existing, is kept like any other
  EXPECT_NE(err_.bytes().find("textcoder: - exists; give -f"), std::string::npos) << err_.bytes();

  put("msg", encoded("abc", "A:\\X\x1b[31m\x7f.BIN"));
  EXPECT_EQ(run({"-d", "msg"}), 0);
  EXPECT_EQ(get("X_[31m_.BIN"), "abc");
  EXPECT_NE(err_.bytes().find("control characters in the header's name were replaced by _: X_[31m_.BIN"),
            std::string::npos)
      << err_.bytes();
}

TEST_F(Batch, HeaderNameIsNeverFollowedThroughALinkEvenWithForce) {
  put("elsewhere/target", "keep");
  files_.links["OUT"] = "elsewhere/target";
  put("msg", encoded("new", "OUT"));
  EXPECT_EQ(run({"-d", "-f", "msg"}), 1);
  EXPECT_EQ(get("elsewhere/target"), "keep");
  // A name the user typed is theirs to choose.
  EXPECT_EQ(run({"-d", "-f", "msg", "OUT"}), 0);
  EXPECT_EQ(get("elsewhere/target"), "new");
}

TEST_F(Batch, VerdictsAndFaultsGiveStatusAndMessages) {
  struct Case {
    std::string input;
    int status;
    const char* message;
  } cases[] = {
      {"no header\r\n", 1, "EOF Found during Header Scan"},
      {"xbtoa Begin F\r\n@:E^H\r\nxbtoa End N 3 3 E 0 S 12a R 556\r\n", 1, "F: File Checksum Bad"},
      {"xbtoa Begin F\r\n@:E^H\r\n", 1, "F: Failure reading Trailer Line"},
      {"xbtoa Begin\r\n", 1, "the header names no file"},
      {"xbtoa Begin F\r\n@: E^H\r\nxbtoa End N 3 3 E 60 S 12a R 556\r\n", 0, "Input Character out of range 20"},
      {"xbtoa Begin \x1b[2J\r\n@:E^H\r\nxbtoa End N 3 3 E 0 S 12a R 556\r\n", 1, "_[2J: File Checksum Bad"},
  };
  for (const Case& c : cases) {
    for (const char* f : {"F", "_[2J"}) files_.files.erase(f);
    EXPECT_EQ(run({"-d", "-"}, c.input), c.status) << c.input;
    EXPECT_NE(err_.bytes().find(c.message), std::string::npos) << err_.bytes();
  }
}

TEST_F(Batch, FileTooLargeForTheCountIsRefusedBeforeWritingAnything) {
  put("big.bin", "");
  files_.sizes["big.bin"] = uint64_t{1} << 32;  // none of its bytes
  EXPECT_EQ(run({"-e", "big.bin", "big.aa"}), 1);
  EXPECT_EQ(err_.bytes(), "textcoder: File too large for this format (4 GiB or more) - big.bin\n");
  EXPECT_FALSE(files_.exists("big.aa"));
  EXPECT_EQ(run({"-e", "big.bin"}), 1);
  EXPECT_EQ(out_.bytes(), "");
}

TEST_F(Batch, WrongArgumentsGiveUsage) {
  struct {
    std::vector<std::string> args;
    std::string message;
  } wrong[] = {
      {{"-x"}, "unknown option -x"},
      {{"-e"}, "give an INPUT"},
      {{"a", "b"}, "give -e to encode or -d"},
      {{"-e", "-d", "a"}, "only one of -e and -d"},
      {{"-e", "a", "b", "c"}, "give an INPUT"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--", "--help"}, "give -e to encode or -d"},  // a file's name after --
  };
  for (const auto& c : wrong) {
    EXPECT_EQ(run(c.args), 2) << c.args.back();
    EXPECT_EQ(err_.bytes().rfind("textcoder: ", 0), 0u) << err_.bytes();
    EXPECT_NE(err_.bytes().find(c.message), std::string::npos) << err_.bytes();
    EXPECT_NE(err_.bytes().find("\nUsage: textcoder"), std::string::npos);
    EXPECT_EQ(out_.bytes(), "");
  }
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"-e", "-h"}}) {
    EXPECT_EQ(run(args), 0) << args[0];
    EXPECT_EQ(out_.bytes().rfind("Usage: textcoder", 0), 0u);
    EXPECT_EQ(err_.bytes(), "");
  }
  EXPECT_EQ(run({"-e", "nosuch"}), 1);
  EXPECT_NE(err_.bytes().find("cannot open nosuch"), std::string::npos);
  EXPECT_EQ(run({"-e", "a-name-longer-than-25-characters.bin"}), 1);
}

// The built program in a shell pipeline: files and pipes in and out, more
// than its buffers hold.
TEST_F(Batch, PipelineThroughTheBuiltProgram) {
  std::string original;
  for (int i = 0; i < 3000000; ++i) original += static_cast<char>((i * 131 >> 3) ^ (i >> 11));
  testsupport::TempFolder folder("coder-batch");
  folder.write("data.bin", original);
  std::string tc = TEXTCODER_PATH;
  std::string cmd = "cd " + folder.path() + " && " + tc + " -e data.bin | " + tc +
                    " -d - restored.bin && cat data.bin | " + tc + " -e - - | " + tc + " -d - - > piped.bin && " + tc +
                    " -d - - < /dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // the last decoding finds no header
  EXPECT_EQ(folder.read("restored.bin"), original);
  EXPECT_EQ(folder.read("piped.bin"), original);
}

// Output to a pipe whose reader is gone ends the program by the signal, as
// any writer in a pipeline ends, without a message.
TEST_F(Batch, APipeReadNoFurtherEndsItByTheSignal) {
  testsupport::TempFolder folder("coder-batch");
  folder.write("data.bin", std::string(3000000, 'a'));
  std::string cmd =
      "cd " + folder.path() + " && (" + TEXTCODER_PATH + " -e data.bin 2>err; echo $? >status) | head -c 10 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(folder.read("status"), std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_EQ(folder.read("err"), "");
}

// A standard stream closed by the caller is never taken by a file the
// program opens, and a closed output still fails instead of vanishing.
TEST_F(Batch, ClosedStandardStreamsAreNotTakenByFiles) {
  testsupport::TempFolder folder("coder-batch");
  folder.write("msg", "xbtoa Begin F\r\n@: E^H\r\nxbtoa End N 3 3 E 60 S 12a R 556\r\n");  // a warning
  folder.write("in.bin", "abc");
  std::string tc = "cd " + folder.path() + " && " + TEXTCODER_PATH;
  struct Case {
    std::string command;
    int status;
    const char* file;
    std::string contents;
  } cases[] = {
      {tc + " -d - out < msg 2>&-", 0, "out", "abc"},
      {tc + " -e in.bin >&- 2>err", 1, "err", "textcoder: Bad file descriptor - -\n"},
  };
  for (const Case& c : cases) {
    for (const char* f : {"out", "err"}) std::remove(folder.file(f).c_str());
    int status = std::system(c.command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.command;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.command;
    EXPECT_EQ(folder.read(c.file), c.contents) << c.command;
  }
}

// A batch conversion never loads curses: the loader's own account of the
// objects it maps names none of its libraries.
TEST_F(Batch, ABatchConversionLoadsNoCursesLibrary) {
  testsupport::TempFolder folder("coder-batch");
  folder.write("in.bin", "abc");
  for (const std::string args : {"-e in.bin out.aa", "-d out.aa back.bin", "--version"}) {
    std::string cmd =
        "cd " + folder.path() + " && LD_DEBUG=files " + TEXTCODER_PATH + " " + args + " >/dev/null 2>loads";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << args;
    std::string loads = folder.read("loads");
    EXPECT_NE(loads.find("libc.so"), std::string::npos) << "no account of the loader: " << loads;
    for (const char* curses : {"libncurses", "libtinfo", "libpanel"})
      EXPECT_EQ(loads.find(curses), std::string::npos) << args << " loaded " << curses;
  }
  EXPECT_EQ(folder.read("back.bin"), "abc");
}

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// The built program on a disk that fills up: -f over an existing file
// fails with the reason, and the file stays as it was, with nothing else
// left beside it.
TEST_F(Batch, AFullDiskKeepsTheFileThatMinusFWouldReplace) {
  TinyDisk disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  testsupport::TempFolder elsewhere("coder-batch");
  elsewhere.write("data.bin", random_bytes(200000, 3));
  elsewhere.write("msg", encoded(random_bytes(200000, 4), "big.bin"));
  const std::string old_bytes(20000, 'o');
  std::string tc = "cd " + disk.folder().path() + " && " + TEXTCODER_PATH;
  struct Case {
    std::string command;
    const char* output;
  } cases[] = {
      {tc + " -d -f " + elsewhere.file("msg") + " 2>" + elsewhere.file("err"), "big.bin"},
      {tc + " -e -f - big.aa <" + elsewhere.file("data.bin") + " 2>" + elsewhere.file("err"), "big.aa"},
  };
  for (const Case& c : cases) {
    disk.folder().write(c.output, old_bytes);
    int status = std::system(c.command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.command;
    EXPECT_EQ(elsewhere.read("err"), std::string("textcoder: Disk full - ") + c.output + "\n");
    EXPECT_EQ(disk.folder().read(c.output), old_bytes);
    EXPECT_EQ(disk.names(), c.output);
    std::remove(disk.folder().file(c.output).c_str());
  }
}

}  // namespace

}  // namespace coder
