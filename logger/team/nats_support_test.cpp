// What a position says when its credentials, certificates or URL cannot
// serve: each its own reason, never "cannot be reached".
#include "team/nats_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/nats_server.h"
#include "testsupport/temp_folder.h"

namespace qso::team {
namespace {

using testsupport::TempFolder;

std::string whyOptionsFail(const TeamOptions& options) {
  std::string why;
  NatsOptionsPtr made = clientOptions(options, "test", &why);
  return made ? "" : why;
}

TEST(NatsSupport, AFileNamedInTheOptionsThatCannotServeIsNamedWithItsFault) {
  TempFolder folder("nats-support");
  folder.write("garbage.creds", "not a credentials file\n");
  folder.write("ok.creds",
               "-----BEGIN NATS USER JWT-----\neyJ0eXAiOiJKV1QifQ.e30.x\n------END NATS USER JWT------\n"
               "-----BEGIN USER NKEY SEED-----\nSUAFAKE\n------END USER NKEY SEED------\n");
  const std::string fifo = folder.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string credentials, ca, why;
  } cases[] = {
      {folder.file("missing.creds"), "", "THE CREDENTIALS FILE " + folder.file("missing.creds") + " CANNOT BE READ"},
      {folder.file("garbage.creds"), "",
       "THE CREDENTIALS FILE " + folder.file("garbage.creds") + " HOLDS NO NATS USER'S CREDENTIALS"},
      {fifo, "", "THE CREDENTIALS FILE " + fifo + " IS NOT A FILE"},  // and no hang on it
      {folder.path(), "", "THE CREDENTIALS FILE " + folder.path() + " IS NOT A FILE"},
      {"", fifo, "THE CERTIFICATES FILE " + fifo + " IS NOT A FILE"},
      {folder.file("ok.creds"), "", ""},
  };
  for (const Case& c : cases) {
    TeamOptions options;
    options.url = "nats://127.0.0.1:4222";
    options.credentialsFile = c.credentials;
    options.caFile = c.ca;
    EXPECT_EQ(whyOptionsFail(options), c.why) << c.credentials << c.ca;
  }
}

TEST(NatsSupport, ATlsUrlToAServerWithoutTlsSaysSo) {
  TempFolder stores("nats-support-store");
  testing::NatsServer server({stores.path() + "/one", 0, "", 0, {}, {}});
  ASSERT_TRUE(server.start()) << server.log();
  TeamOptions options;
  options.url = "tls://127.0.0.1:" + std::to_string(server.port());
  std::string why;
  NatsOptionsPtr made = clientOptions(options, "test", &why);
  ASSERT_TRUE(made) << why;
  natsOptions_SetAllowReconnect(made.get(), false);
  natsConnection* connection = nullptr;
  natsStatus status = natsConnection_Connect(&connection, made.get());
  if (connection) natsConnection_Destroy(connection);
  EXPECT_EQ(whyNotConnected(status), "THE SERVER HAS NO TLS: USE nats:// OR START IT WITH --tls");
}

}  // namespace
}  // namespace qso::team
