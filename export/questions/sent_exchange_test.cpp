#include "export/questions/sent_exchange.h"

#include <gtest/gtest.h>

#include "testsupport/scripted_console.h"

namespace qso {
namespace {

// A mixed-mode log sends the report its mode takes, or the operator's own
// for that mode.
TEST(SentExchange, TheSentReportFollowsEachQsosMode) {
  struct Case {
    const char* answer;
    const char* mode;
    const char* sent;
  };
  const Case cases[] = {
      {"599", "CW", "599"},
      {"599", "PH", "59"},
      {"599", "FM", "59"},
      {"59", "CW", "599"},
      {"59", "RY", "599"},
      {"59", "DG", "599"},
      {"579", "PH", "57"},
      {"57", "PH", "57"},
      {"CW:579 PH:55", "PH", "55"},
      {"CW:579 PH:55", "CW", "579"},
      {"CW:579 PH:55", "RY", "579"},  // not listed: the
                                      // first, fitted
      {"PH:55", "CW", "559"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportOnMode(c.answer, c.mode), c.sent) << c.answer << " on " << c.mode;
  for (const char* refused : {"", "5NN", "CW:579 XX:55", "CW579", "CW:", "CW:599 599"})
    EXPECT_FALSE(reportOnMode(refused, "CW")) << refused;

  const ContestTemplate& layout = templateFor("CQ-WW-CW");
  EXPECT_EQ(sentInQso({"599", "5"}, layout, 7, "PH"), (std::vector<std::string>{"59", "5"}));
}

TEST(SentExchange, TheReportQuestionTakesOneReportOrOnePerMode) {
  ScriptedConsole console({"CW:579 XX:55", "cw:579 ph:55", "5"});
  Screen screen(console);
  ExportAnswers answers;
  Questions ask(screen, answers);
  EXPECT_EQ(askSentExchange(ask, templateFor("CQ-WW-CW")), (std::vector<std::string>{"CW:579 PH:55", "5"}));
  EXPECT_NE(console.transcript().find("A REPORT SUCH AS 59 OR 599, OR ONE PER MODE SUCH AS CW:579 PH:57.\a\n"),
            std::string::npos)
      << console.transcript();
}

}  // namespace
}  // namespace qso
