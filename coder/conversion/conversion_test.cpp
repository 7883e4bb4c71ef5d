#include "conversion/conversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "testing/encoded_text.h"
#include "testing/memory_file_store.h"

namespace coder {

namespace {

// Gives the scripted choices in turn (nothing once they run out) and keeps
// what each question was told.
class ScriptedDialogue : public ConversionDialogue {
 public:
  std::deque<std::optional<FileChoice>> inputs, outputs;
  std::vector<std::string> asked;

  std::optional<FileChoice> input(const FailedFile* failed) override { return next(inputs, "input", failed); }
  std::optional<FileChoice> output(const std::string& proposed, bool, const FailedFile* failed) override {
    return next(outputs, proposed.empty() ? "output" : "output " + proposed, failed);
  }

 private:
  std::optional<FileChoice> next(std::deque<std::optional<FileChoice>>& choices, const std::string& question,
                                 const FailedFile* failed) {
    asked.push_back(question + (failed ? " after " + failed->name + ": " + failed->error.reason() : ""));
    if (choices.empty()) return std::nullopt;
    std::optional<FileChoice> choice = choices.front();
    choices.pop_front();
    return choice;
  }
};

struct NoEvents : DecodeEvents {
  void z_inside_group() override {}
  void out_of_range(uint8_t) override {}
};

TEST(Conversion, ReportsNamesAndTheBinaryFilesBytes) {
  MemoryFileStore files;
  files.files["prog.com"] = "program";
  ScriptedDialogue encoding;
  encoding.inputs = {FileChoice{"prog.com"}};
  encoding.outputs = {FileChoice{"prog.aa"}};
  ConversionReport encoded_report = run_encoding({files}, encoding);
  EXPECT_EQ(encoded_report.status, ConversionStatus::completed);
  EXPECT_EQ(encoded_report.input_name, "prog.com");
  EXPECT_EQ(encoded_report.output_name, "prog.aa");
  EXPECT_EQ(encoded_report.binary_bytes, 7u);
  EXPECT_EQ(files.files["prog.aa"], encoded("program", "prog.com"));

  files.files.erase("prog.com");
  ScriptedDialogue decoding;
  decoding.inputs = {FileChoice{"prog.aa"}};
  decoding.outputs = {FileChoice{"back.com"}};
  NoEvents events;
  ConversionReport decoded_report = run_decoding({files}, decoding, events);
  EXPECT_EQ(decoded_report.status, ConversionStatus::completed);
  EXPECT_EQ(decoded_report.output_name, "back.com");
  EXPECT_EQ(decoded_report.binary_bytes, 7u);
  EXPECT_EQ(files.files["back.com"], "program");
  EXPECT_EQ(decoding.asked, (std::vector<std::string>{"input", "output prog.com"}));
}

TEST(Conversion, AFileThatFailsIsAskedForAgainAndTheLastFailureReported) {
  MemoryFileStore files;
  files.files["in"] = "abc";
  files.files["taken"] = "keep";
  ScriptedDialogue dialogue;
  dialogue.inputs = {FileChoice{"missing"}, FileChoice{"in"}};
  dialogue.outputs = {FileChoice{"taken", CreateMode::new_only}};
  ConversionReport report = run_encoding({files}, dialogue);
  EXPECT_EQ(report.status, ConversionStatus::output_not_created);
  EXPECT_EQ(report.input_name, "in");
  EXPECT_EQ(report.output_name, "taken");
  EXPECT_TRUE(report.failure.exists());
  EXPECT_EQ(files.files["taken"], "keep");
  EXPECT_EQ(dialogue.asked, (std::vector<std::string>{"input", "input after missing: No such file or directory",
                                                      "output", "output after taken: File exists"}));

  ScriptedDialogue stops;
  stops.inputs = {FileChoice{"missing"}};
  NoEvents events;
  report = run_decoding({files}, stops, events);
  EXPECT_EQ(report.status, ConversionStatus::input_not_opened);
  EXPECT_EQ(report.failure.system_error, ENOENT);
}

}  // namespace

}  // namespace coder
