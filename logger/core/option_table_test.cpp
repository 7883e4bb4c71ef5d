#include "console/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace qso {
namespace {

struct TestOptions {
  bool flag = false;
  std::string host;
  int speed = 0;
};

const std::vector<OptionRow<TestOptions>> kRows = {
    {"--flag", nullptr, nullptr, "a flag",
     [](TestOptions& o, const std::string&) {
       o.flag = true;
       return std::string();
     }},
    {"--host", "HOST", "TEST_HOST", "where to go",
     [](TestOptions& o, const std::string& v) {
       o.host = v;
       return std::string();
     }},
    {"--speed", "BAUD", "TEST_SPEED", "how fast",
     [](TestOptions& o, const std::string& v) {
       if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) return "bad speed " + v;
       o.speed = std::stoi(v);
       return std::string();
     }},
};

struct Parsed {
  TestOptions options;
  std::string error;
};

Parsed parse(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
  Parsed parsed;
  parsed.error = parseOptionTable(
      kRows, arguments,
      [&environment](const char* name) -> const char* {
        auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
      },
      parsed.options);
  return parsed;
}

TEST(OptionTable, ValuesSpacedOrJoined) {
  Parsed p = parse({"--host", "a.example", "--flag", "--speed=9600"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.flag);
  EXPECT_EQ(p.options.host, "a.example");
  EXPECT_EQ(p.options.speed, 9600);
  // The word after an option that needs one is its value, whatever it looks like.
  EXPECT_EQ(parse({"--host", "--flag"}).options.host, "--flag");
  EXPECT_EQ(parse({"--host=x=y"}).options.host, "x=y");
}

TEST(OptionTable, Refusals) {
  struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--nope"}, "unknown option --nope"},
      {{"-f"}, "unknown option -f"},
      {{"file"}, "unknown option file"},
      {{"--nope=1"}, "unknown option --nope=1"},
      {{"--flag=yes"}, "--flag takes no value"},
      {{"--flag", "--host"}, "--host needs HOST"},
      {{"--speed", "fast"}, "bad speed fast"},
      {{"--speed="}, "bad speed "},
      {{"--flag", "--nope", "--speed", "x"}, "unknown option --nope"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments.back();
}

TEST(OptionTable, VariablesStandForOptionsNotGiven) {
  std::map<std::string, std::string> environment = {{"TEST_HOST", "from.env"}, {"TEST_SPEED", "4800"}};
  Parsed p = parse({}, environment);
  EXPECT_EQ(p.options.host, "from.env");
  EXPECT_EQ(p.options.speed, 4800);
  p = parse({"--host", "typed", "--speed=1200"}, environment);
  EXPECT_EQ(p.options.host, "typed");
  EXPECT_EQ(p.options.speed, 1200);
  EXPECT_EQ(parse({}, {{"TEST_HOST", ""}}).options.host, "");
  EXPECT_EQ(parse({}, {{"TEST_SPEED", "fast"}}).error, "bad speed fast (from TEST_SPEED)");
  // A bad variable is no fault when the option given stands for it.
  EXPECT_EQ(parse({"--speed", "300"}, {{"TEST_SPEED", "fast"}}).error, "");
}

TEST(OptionTable, ListAlignsHelpAndWrapsWithin79Columns) {
  const std::vector<OptionRow<TestOptions>> rows = {
      {"--a", nullptr, nullptr, "short", nullptr},
      {"--a-very-long-option-name", "ARGUMENT", "SOME_VARIABLE",
       "a help text long enough to need more than one line once its variable is named", nullptr},
  };
  EXPECT_EQ(optionList(rows),
            "  --a                       short\n"
            "  --a-very-long-option-name ARGUMENT\n"
            "                            a help text long enough to need more than one line\n"
            "                            once its variable is named (or SOME_VARIABLE)\n");
  std::istringstream lines(optionList(rows));
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(wrapText("one averyveryverylongword two", 4, 12), "one\n    averyveryverylongword\n    two");
}

}  // namespace
}  // namespace qso
