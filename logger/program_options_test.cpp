#include "program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(ProgramOptions, TheRadioThroughRigctldOrDirect) {
  ParsedOptions rigctld = parse({"--rig", "shack:4600"});
  ASSERT_TRUE(rigctld.options.radio) << rigctld.error;
  EXPECT_EQ(rigctld.options.radio->model, kNetRigctlModel);
  EXPECT_EQ(rigctld.options.radio->pathname, "shack:4600");
  EXPECT_EQ(parse({"--rig=localhost"}).options.radio->pathname, "localhost:4532");
  EXPECT_EQ(parse({}, {{"QSOKEEPER_RIG", "pi"}}).options.radio->pathname, "pi:4532");
  EXPECT_EQ(parse({"--rig", "cab"}, {{"QSOKEEPER_RIG", "pi"}}).options.radio->pathname, "cab:4532");
  EXPECT_FALSE(parse({}).options.radio);

  ParsedOptions direct = parse({"--rig-model", "1035", "--rig-device", "/dev/null", "--rig-speed", "38400"},
                               {{"QSOKEEPER_RIG", "pi"}});  // the command line's radio wins
  ASSERT_TRUE(direct.options.radio) << direct.error;
  EXPECT_EQ(direct.options.radio->model, 1035);
  EXPECT_EQ(direct.options.radio->pathname, "/dev/null");
  EXPECT_EQ(parse({"--rig-model", "2", "--rig-device", "shack:4532"}).error, "") << "no path: hamlib's to say";
  EXPECT_EQ(direct.options.radio->serialSpeed, 38400);
  EXPECT_EQ(parse({"--rig-model", "1"}).options.radio->pathname, "");

  struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"--rig"}, "--rig needs HOST[:PORT]"},
      {{"--rig", "host:99999"}, "--rig: bad address host:99999 (the port is 1 to 65535)"},
      {{"--rig-model", "ft991"}, "--rig-model needs a model number (rigctl -l lists them)"},
      {{"--rig-model", "0"}, "--rig-model needs a model number (rigctl -l lists them)"},
      {{"--rig-device", "/dev/ttyUSB0"}, "--rig-device needs --rig-model"},
      {{"--rig-speed", "9600"}, "--rig-speed needs --rig-model"},
      {{"--rig-model", "1", "--rig-speed", "fast"}, "--rig-speed needs a speed in baud"},
      {{"--rig", "pi", "--rig-model", "1"}, "--rig and --rig-model name two radios: give one"},
      {{"--rig-model", "2014", "--rig-device", "/dev/no-such-tty9"}, "--rig-device: no such device /dev/no-such-tty9"},
  };
  for (const auto& c : refused) EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments[0];
  EXPECT_EQ(parse({}, {{"QSOKEEPER_RIG", "a:b"}}).error,
            "--rig: bad address a:b (the port is 1 to 65535) (from QSOKEEPER_RIG)");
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

// --scp takes a file only when one follows it; the variable may say just "on".
TEST(ProgramOptions, SuperCheckPartialWithOrWithoutAFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    bool scp;
    std::string file, history;
  } cases[] = {
      {{}, {}, false, "", ""},
      {{"--scp"}, {}, true, "", ""},
      {{"--scp", "my.scp"}, {}, true, "my.scp", ""},
      {{"--scp=my.scp"}, {}, true, "my.scp", ""},
      {{"--scp", "--call-history", "h.txt"}, {}, true, "", "h.txt"},
      {{}, {{"QSOKEEPER_SCP", "on"}}, true, "", ""},
      {{}, {{"QSOKEEPER_SCP", "/x/MASTER.SCP"}, {"QSOKEEPER_CALL_HISTORY", "h.txt"}}, true, "/x/MASTER.SCP", "h.txt"},
      {{"--scp"}, {{"QSOKEEPER_SCP", "/x/MASTER.SCP"}}, true, "", ""},  // the command line wins
      {{"--call-history", "h.txt"}, {}, false, "", "h.txt"},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = parse(c.arguments, c.environment);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.scp.scp, c.scp) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.options.scp.masterFile, c.file) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.options.scp.historyFile, c.history) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(parse({"--call-history"}).error, "--call-history needs FILE");
  EXPECT_EQ(parse({"--call-history="}).error, "--call-history needs a file");
}

TEST(ProgramOptions, UsageListsEveryOption) {
  std::string usage = programUsage();
  EXPECT_EQ(usage.rfind("Usage: qsokeeper [OPTION]...\n", 0), 0u);
  EXPECT_NE(usage.find("  --help "), std::string::npos);
  EXPECT_NE(usage.find("  --version "), std::string::npos);
  EXPECT_NE(usage.find("  --rig HOST[:PORT] "), std::string::npos);
  EXPECT_NE(usage.find("(or QSOKEEPER_RIG)"), std::string::npos);
  for (const char* team : {"  --team URL ", "  --position NAME ", "  --team-credentials FILE", "  --team-ca FILE ",
                           "(or QSOKEEPER_TEAM)", "QSOKEEPER_TEAM_TOKEN"})
    EXPECT_NE(usage.find(team), std::string::npos) << team;
  // Every variable read is in the Environment list, each line in 80 columns.
  std::string environment = usage.substr(usage.find("\nEnvironment:\n"));
  for (const char* variable : {"QSOKEEPER_PRINTER", "QSOKEEPER_RIG", "QSOKEEPER_TEAM ", "QSOKEEPER_POSITION",
                               "QSOKEEPER_TEAM_CREDENTIALS", "QSOKEEPER_TEAM_TOKEN", "QSOKEEPER_TEAM_CA"})
    EXPECT_NE(environment.find(std::string("\n  ") + variable), std::string::npos) << variable;
  std::size_t widest = 0;
  for (std::size_t at = 0, end; (end = usage.find('\n', at)) != std::string::npos; at = end + 1)
    widest = std::max(widest, end - at);
  EXPECT_LE(widest, 80u);
}

}  // namespace
}  // namespace qso
