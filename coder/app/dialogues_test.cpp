#include "app/dialogues.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "app/conversions.h"
#include "coder/testing/encoded_text.h"
#include "coder/testing/fake_windows.h"
#include "coder/testing/memory_file_store.h"

namespace coder {

namespace {

// Each test starts with no files.
class WithFiles : public testing::Test {
 protected:
  void put(const std::string& name, const std::string& bytes) { files.files[name] = bytes; }
  std::string get(const std::string& name) const { return files.contents(name); }
  FakeWindows wl;
  MemoryFileStore files;
  CoderContext ctx{wl, files};
};

using Encoding = WithFiles;

TEST_F(Encoding, WholeDialogueWithWrongInputNameAndOverwriteQuestions) {
  put("in.bin", "abc");
  put("out.aa", "keep me");
  put("other.aa", "replace me");
  wl.type(
      "nosuch\r"
      "in.bin\r"
      "out.aa\r"
      "1n\r"
      "other.aa\r"
      "yes\r"
      " ");
  Window* work = encode_file(ctx);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(wl.transcript,
            "\t\t\t\tBinary to ASCII Conversion\n"
            "\n\n\n\n Please Enter the input Binary Filename : nosuch\r\n"
            "\nError Opening File - nosuch\n"
            "Input Filename : in.bin\r\n"
            "\n Please Enter the OUTPUT ASCII Filename. It is\n"
            " suggested that you use the extension '.AA'. Filename : out.aa\r\n"
            "\n Target Filename Exists! Overwrite (Y/N) ? \an\r\n"
            "\n Enter New Output Filename : other.aa\r\n"
            "\n Target Filename Exists! Overwrite (Y/N) ? yes\r\n"
            "\n Encoding in.bin ==> other.aa\n"
            "\n File Conversion Complete.\n"
            "\n << Press any Key to Continue >>");
  EXPECT_EQ(wl.keys_left(), 0u);
  EXPECT_EQ(get("out.aa"), "keep me");
  EXPECT_EQ(get("other.aa"), encoded("abc", "in.bin"));
  EXPECT_EQ(wl.events.front(), "open 5,0");
  EXPECT_EQ(wl.events[1], "sync 5,0");
  wl.close(work);
}

TEST_F(Encoding, EmptyAnswerAsksForANewName) {
  put("in.bin", "abc");
  put("out.aa", "keep me");
  wl.type(
      "in.bin\r"
      "out.aa\r"
      "\r"
      "new.aa\r"
      " ");
  wl.close(encode_file(ctx));
  EXPECT_NE(wl.transcript.find("? \r\n\n Enter New Output Filename : new.aa"), std::string::npos);
  EXPECT_EQ(get("out.aa"), "keep me");
  EXPECT_EQ(get("new.aa"), encoded("abc", "in.bin"));
}

TEST_F(Encoding, OutputThatCannotBeCreatedIsAskedAgainWithoutTheQuestion) {
  put("in.bin", "abc");
  put("there.aa", "old");
  files.fail_open("no/such/dir.aa", ENOENT);
  wl.type(
      "in.bin\r"
      "no/such/dir.aa\r"
      "there.aa\r"
      " ");
  wl.close(encode_file(ctx));
  EXPECT_NE(wl.transcript.find("\nError Opening File - no/such/dir.aa\nOutput Filename : there.aa\r\n"
                               "\n Encoding in.bin ==> there.aa\n"),
            std::string::npos);
  EXPECT_EQ(get("there.aa"), encoded("abc", "in.bin"));
}

// A full disk is told with its reason, and the file it was to replace
// stays as it was.
TEST_F(Encoding, FullDiskIsNotReportedAsCompleteAndKeepsTheOldFile) {
  put("in.bin", std::string(100000, 'q'));
  put("big.aa", "the old file");
  files.fail_writes("big.aa", 4096);
  wl.type(
      "in.bin\r"
      "big.aa\r"
      "y\r"
      " ");
  wl.close(encode_file(ctx));
  EXPECT_NE(wl.transcript.find("\nDisk full - big.aa\n\n<< Press Any Key to Continue >>"), std::string::npos);
  EXPECT_EQ(wl.transcript.find("Complete"), std::string::npos);
  EXPECT_EQ(get("big.aa"), "the old file");
}

TEST_F(Encoding, ReadErrorIsNotReportedAsComplete) {
  put("in.bin", std::string(5000, 'q'));
  files.fail_reads("in.bin", 3000);
  wl.type(
      "in.bin\r"
      "out.aa\r"
      " ");
  wl.close(encode_file(ctx));
  EXPECT_NE(wl.transcript.find("\nError Reading File - in.bin\n\n<< Press Any Key to Continue >>"), std::string::npos);
  EXPECT_EQ(wl.transcript.find("Complete"), std::string::npos);
}

TEST_F(Encoding, FileTooLargeForTheCountIsRefusedBeforeAnOutputIsAsked) {
  // The size of a 4 GiB file, none of its bytes.
  put("big.bin", "");
  files.sizes["big.bin"] = uint64_t{1} << 32;
  wl.type(
      "big.bin\r"
      " ");
  wl.close(encode_file(ctx));
  EXPECT_EQ(wl.transcript,
            "\t\t\t\tBinary to ASCII Conversion\n"
            "\n\n\n\n Please Enter the input Binary Filename : big.bin\r\n"
            "\nFile too large for this format (4 GiB or more) - big.bin\n"
            "\n<< Press Any Key to Continue >>");
  EXPECT_EQ(wl.keys_left(), 0u);
  EXPECT_EQ(files.files.size(), 1u);
}

using Decoding = WithFiles;

TEST_F(Decoding, RestoresFromAMessageAfterTheOverwriteQuestion) {
  put("msg.txt", "From: OH2XX\r\n\r\n" + encoded("PRG", "A:PROG.COM") + "73!\r\n");
  put("PROG.COM", "older");
  wl.type(
      "msg.txt\r"
      "\r"
      "p2.com\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_EQ(wl.transcript,
            "\t\t\t\tAscii to Binary Conversion\n"
            "\n\n\n\n Please Enter the Input ASCII Filename : msg.txt\r\n"
            "\n Header Found ==> PROG.COM"
            "\nTarget Filename Exists! Overwrite (Y/N) ? \r\n"
            "\nEnter New Output Filename : p2.com\r\n"
            "Decoding..."
            "\n File Checksum GOOD\n"
            "\n File Conversion Complete\n"
            "\n<< Press Any Key to Continue >>");
  EXPECT_EQ(get("PROG.COM"), "older");
  EXPECT_EQ(get("p2.com"), "PRG");
}

TEST_F(Decoding, OverwriteAnswerIsAnyPrintableJudgedByItsFirstCharacter) {
  put("m", encoded("new", "OUT"));
  put("OUT", "old");
  wl.type(
      "m\r"
      "1\r"
      "OUT\r"
      "yes!\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("? 1\r\n\nEnter New Output Filename : OUT\r\n\nTarget Filename Exists! "
                               "Overwrite (Y/N) ? yes!\r\nDecoding..."),
            std::string::npos);
  EXPECT_EQ(get("OUT"), "new");
}

TEST_F(Decoding, FreshNameShowsHeaderAndDecodingOnOneRow) {
  put("m", encoded("abc", "A:PROG.COM"));
  wl.type(
      "m\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("\n Header Found ==> PROG.COMDecoding...\n File Checksum GOOD\n"), std::string::npos);
  EXPECT_EQ(get("PROG.COM"), "abc");
}

TEST_F(Decoding, ControlCharactersInTheHeaderNameAreReplacedAndTold) {
  put("m", encoded("abc", "\x1b[2J\x7fPROG.COM"));
  wl.type(
      "m\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("\n Header Found ==> _[2J_PROG.COM"
                               "\n Control characters in the name were replaced by _\n"
                               "Decoding...\n File Checksum GOOD\n"),
            std::string::npos)
      << wl.transcript;
  EXPECT_EQ(get("_[2J_PROG.COM"), "abc");
}

TEST_F(Decoding, NoHeaderCreatesNothing) {
  put("m", "just a letter, no encoded file\r\n");
  wl.type(
      "m\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("\n\a EOF Found during Header Scan\n\n<< Press Any Key to Continue >>"),
            std::string::npos);
  EXPECT_EQ(files.files.size(), 1u);
}

TEST_F(Decoding, HeaderWithoutNameAsksForOne) {
  put("m", "xbtoa Begin\r\n@:E^H\r\nxbtoa End N 3 3 E 60 S 12a R 556\r\n");
  wl.type(
      "m\r"
      "named.bin\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("\nPossible OLD Header - Enter Output Filename : named.bin\r\nDecoding..."),
            std::string::npos);
  EXPECT_EQ(get("named.bin"), "abc");
}

TEST_F(Decoding, OutputThatCannotBeCreated) {
  put("m", "xbtoa Begin\r\n");
  files.fail_open("no/dir/x", ENOENT);
  wl.type(
      "m\r"
      "no/dir/x\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("Decoding...\nFile Open Error - no/dir/x\n\n<< Press Any Key to Continue >>"),
            std::string::npos);
}

TEST_F(Decoding, FaultsInTheDataEachWaitForAKey) {
  put("m", "xbtoa Begin F\r\n@: E^zH\r\nxbtoa End N 3 3 E 60 S 12a R 556");
  wl.type(
      "m\r"
      "abc");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("Decoding...\nInput Character out of range 20\n\n<< Press Any Key to Continue >>"
                               "\n z not on word boundary\n\n<< Press Any Key to Continue >>"
                               "\n File Checksum GOOD\n"),
            std::string::npos);
  EXPECT_EQ(wl.keys_left(), 0u);
}

TEST_F(Decoding, VerdictsOfBadFiles) {
  struct Case {
    const char* text;
    const char* verdict;
    std::string output;
  } cases[] = {
      {"xbtoa Begin F\r\n@:E^H\r\nxbtoa End N 3 3 E 0 S 12a R 556\r\n", "\nFile Checksum Bad\n",
       std::string("abc\0", 4)},
      {"xbtoa Begin F\r\n@:E^H\r\n@:E", "\nFailure reading Trailer Line\n", std::string("abc\0", 4)},
  };
  for (const Case& c : cases) {
    files.files.erase("F");
    put("m", c.text);
    wl.transcript.clear();
    wl.type(
        "m\r"
        " ");
    wl.close(decode_file(ctx));
    EXPECT_NE(wl.transcript.find(std::string("Decoding...") + c.verdict + "\n<< Press Any Key to Continue >>"),
              std::string::npos)
        << c.text;
    EXPECT_EQ(get("F"), c.output);
  }
}

TEST_F(Decoding, NeverWritesThroughALinkTheUserDidNotConfirm) {
  // A dangling link with the header's name, pointing out of the folder.
  files.links["link.bin"] = "../outside.bin";
  put("m", encoded("abc", "../link.bin"));
  wl.type(
      "m\r"
      "n\r"
      "safe.bin\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_NE(wl.transcript.find("==> link.bin\nTarget Filename Exists!"), std::string::npos);
  EXPECT_FALSE(files.files.count("../outside.bin"));
  EXPECT_EQ(get("safe.bin"), "abc");
}

TEST_F(Decoding, ConfirmedLinkIsFollowed) {
  put("../outside.bin", "old");
  files.links["link.bin"] = "../outside.bin";
  put("m", encoded("abc", "link.bin"));
  wl.type(
      "m\r"
      "Y\r"
      " ");
  wl.close(decode_file(ctx));
  EXPECT_EQ(get("../outside.bin"), "abc");
}

}  // namespace

}  // namespace coder
