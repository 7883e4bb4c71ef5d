#include "program_options.h"

#include <gtest/gtest.h>

#include <map>

namespace qso {
namespace {

ParsedOptions parse(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
  return parseProgramOptions(arguments, [&environment](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(ProgramOptions, FlagsAndRefusals) {
  EXPECT_TRUE(parse({}).error.empty());
  EXPECT_FALSE(parse({}).options.help);
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
  struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-h"}, "unknown option -h"},
      {{"extra"}, "unknown option extra"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--help", "--nope"}, "unknown option --nope"},
  };
  for (const auto& c : refused) EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments[0];
}

TEST(ProgramOptions, UsageListsEveryOption) {
  std::string usage = programUsage();
  EXPECT_EQ(usage.rfind("Usage: qsokeeper [OPTION]...\n", 0), 0u);
  EXPECT_NE(usage.find("  --help "), std::string::npos);
  EXPECT_NE(usage.find("  --version "), std::string::npos);
}

}  // namespace
}  // namespace qso
