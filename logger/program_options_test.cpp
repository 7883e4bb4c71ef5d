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

TEST(ProgramOptions, TheTeamsServerAndPositionGoTogether) {
  ParsedOptions both = parse({"--team", "nats://host:4222", "--position=run1"});
  EXPECT_EQ(both.error, "");
  EXPECT_EQ(both.options.team.url, "nats://host:4222");
  EXPECT_EQ(both.options.team.position, "RUN1");
  ParsedOptions fromEnvironment = parse({}, {{"QSOKEEPER_TEAM", "tls://a:4222,tls://b:4222"},
                                             {"QSOKEEPER_POSITION", "S2"},
                                             {"QSOKEEPER_TEAM_CREDENTIALS", "/etc/team.creds"}});
  EXPECT_EQ(fromEnvironment.error, "");
  EXPECT_EQ(fromEnvironment.options.team.position, "S2");
  EXPECT_EQ(fromEnvironment.options.team.credentialsFile, "/etc/team.creds");
  EXPECT_EQ(parse({"--position", "S3"}, {{"QSOKEEPER_POSITION", "S2"}, {"QSOKEEPER_TEAM", "nats://h:1"}})
                .options.team.position,
            "S3");
  EXPECT_FALSE(parse({}).options.team.enabled());
  struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"--team", "nats://h:4222"}, "--team needs --position NAME"},
      {{"--position", "RUN1"}, "--position needs --team URL"},
      {{"--team-ca", "ca.pem"}, "--team-credentials and --team-ca need --team URL"},
      {{"--team", "h:4222", "--position", "A"},
       "--team needs nats://HOST:PORT or tls://HOST:PORT (several joined by commas)"},
      {{"--team", "nats://a:1,", "--position", "A"},
       "--team needs nats://HOST:PORT or tls://HOST:PORT (several joined by commas)"},
      {{"--team", "nats://h:4222", "--position", "RUN-1"}, "--position needs a NAME of 1 to 8 letters or digits"},
      {{"--team", "nats://h:4222", "--position", "POSITION9"}, "--position needs a NAME of 1 to 8 letters or digits"},
      {{"--team"}, "--team needs URL"},
  };
  for (const auto& c : refused) EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments[0];
  EXPECT_EQ(parse({"--team", "nats://h:1"}, {{"QSOKEEPER_POSITION", "A B"}}).error,
            "--position needs a NAME of 1 to 8 letters or digits (from QSOKEEPER_POSITION)");
}

TEST(ProgramOptions, UsageListsEveryOption) {
  std::string usage = programUsage();
  EXPECT_EQ(usage.rfind("Usage: qsokeeper [OPTION]...\n", 0), 0u);
  EXPECT_NE(usage.find("  --help "), std::string::npos);
  EXPECT_NE(usage.find("  --version "), std::string::npos);
  for (const char* team : {"  --team URL ", "  --position NAME ", "  --team-credentials FILE", "  --team-ca FILE ",
                           "(or QSOKEEPER_TEAM)", "QSOKEEPER_TEAM_TOKEN"})
    EXPECT_NE(usage.find(team), std::string::npos) << team;
}

}  // namespace
}  // namespace qso
