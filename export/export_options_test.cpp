#include "export_options.h"

#include <gtest/gtest.h>

#include <map>

namespace qso {
namespace {

ParsedExportOptions parse(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
  return parseExportOptions(arguments, [&environment](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

const std::map<std::string, std::string> kPositionsEnvironment = {{"QSOKEEPER_TEAM", "nats://shack:4222"},
                                                                  {"QSOKEEPER_POSITION", "RUN1"},
                                                                  {"QSOKEEPER_TEAM_CREDENTIALS", "/etc/team.creds"},
                                                                  {"QSOKEEPER_TEAM_CA", "/etc/ca.pem"},
                                                                  {"QSOKEEPER_TEAM_TOKEN", "s3cret"}};

TEST(ExportOptions, WithoutOptionsTheExportIsOfOneLogWhateverThePositionsEnvironmentSays) {
  ParsedExportOptions plain = parse({}, kPositionsEnvironment);
  EXPECT_EQ(plain.error, "");
  EXPECT_FALSE(plain.options.merged());
  EXPECT_EQ(plain.options.team.credentialsFile, "");
  EXPECT_EQ(plain.options.team.token, "");
}

TEST(ExportOptions, TheTeamsServerWithTheCredentialsOfTheCommandLineOrTheEnvironment) {
  ParsedExportOptions server = parse({"--team", "tls://a:4222,tls://b:4222"}, kPositionsEnvironment);
  ASSERT_EQ(server.error, "");
  EXPECT_TRUE(server.options.merged());
  EXPECT_EQ(server.options.team.url, "tls://a:4222,tls://b:4222");
  EXPECT_EQ(server.options.team.position, "");
  EXPECT_EQ(server.options.team.credentialsFile, "/etc/team.creds");
  EXPECT_EQ(server.options.team.caFile, "/etc/ca.pem");
  EXPECT_EQ(server.options.team.token, "s3cret");
  ParsedExportOptions given = parse({"--team=nats://h:4222", "--team-credentials", "my.creds"}, kPositionsEnvironment);
  EXPECT_EQ(given.options.team.credentialsFile, "my.creds");
}

TEST(ExportOptions, TheFoldersAreTheWordsAfterFoldersUpToTheNextOption) {
  EXPECT_EQ(parse({"--folders", "run1", "../run2", "-odd"}).options.folders,
            (std::vector<std::string>{"run1", "../run2", "-odd"}));
  EXPECT_EQ(parse({"--folders", "a", "--folders=b", "--folders", "c", "d"}).options.folders,
            (std::vector<std::string>{"a", "b", "c", "d"}));
  ParsedExportOptions then = parse({"--folders", "a", "b", "--help"});
  EXPECT_EQ(then.options.folders, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(then.options.help);
}

TEST(ExportOptions, Refusals) {
  struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"run1"}, "unknown option run1"},
      {{"--folders"}, "--folders needs DIR..."},
      {{"--folders", "--help"}, "--folders needs DIR..."},
      {{"--folders="}, "--folders needs DIR..."},
      {{"--team"}, "--team needs URL"},
      {{"--team", "shack:4222"}, "--team needs nats://HOST:PORT or tls://HOST:PORT (several joined by commas)"},
      {{"--team", "nats://h:1", "--folders", "a"}, "--team and --folders are two sources of the team's log: give one"},
      {{"--team-ca", "ca.pem"}, "--team-credentials and --team-ca need --team URL"},
      {{"--folders", "a", "--team-credentials", "x"}, "--team-credentials and --team-ca need --team URL"},
  };
  for (const auto& c : refused) EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments[0];
}

TEST(ExportOptions, UsageListsEveryOption) {
  std::string usage = exportUsage();
  EXPECT_EQ(usage.rfind("Usage: qsoexport [OPTION]...\n", 0), 0u);
  for (const char* option :
       {"  --help ", "  --version ", "  --team URL ", "  --folders DIR... ", "  --team-credentials FILE",
        "  --team-ca FILE ", "QSOKEEPER_TEAM_CREDENTIALS)", "QSOKEEPER_TEAM_CA)", "QSOKEEPER_TEAM_TOKEN"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace qso
