#include "export/formats/text_cleanup.h"

#include <gtest/gtest.h>

#include "export/questions/header_questions.h"
#include "export/testing/fixture_contests.h"
#include "testsupport/scripted_console.h"

namespace qso {
namespace {

TEST(AsciiText, ALetterWithAMarkIsItsPlainLetterATabABlankAndTheRestLeftOut) {
  struct Case {
    const char* typed;
    const char* plain;  // plainLetters
    const char* ascii;  // asciiForm
    const char* shown;  // shownAsTyped
  };
  const Case cases[] = {
      {"JOS\xC3\x89", "JOSE", "JOSE", "JOS\xC3\x89"},
      {"MU\xC3\x91OZ", "MUNOZ", "MUNOZ", "MU\xC3\x91OZ"},
      {"STRA\xC3\x9F"
       "E",
       "STRASSE", "STRASSE",
       "STRA\xC3\x9F"
       "E"},
      {"\xC5\x81\xC3\x93"
       "D\xC5\xBA",
       "LODz", "LODz",
       "\xC5\x81\xC3\x93"
       "D\xC5\xBA"},  // Latin Extended-A
      {"JO\tSE", "JO SE", "JO SE", "JO<TAB>SE"},
      {"A\xC2\xA0"
       "B",
       "A B", "A B",
       "A\xC2\xA0"
       "B"},                                                         // a no-break space
      {"JOS\xC9", "JOSE", "JOSE", "JOS<C9>"},                        // Latin-1, no UTF-8
      {"K1\xE2\x82\xAC", "K1\xE2\x82\xAC", "K1", "K1\xE2\x82\xAC"},  // no ASCII form
      {"A\x1B"
       "B",
       "A\x1B"
       "B",
       "AB", "A<1B>B"},
      {"5\xC3\x97"
       "9",
       "5\xC3\x97"
       "9",
       "59",
       "5\xC3\x97"
       "9"},                       // a sign, no letter
      {"\xC3", "A", "A", "<C3>"},  // a lone UTF-8 start byte: Latin-1, as the byte alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plainLetters(c.typed), c.plain) << c.shown;
    EXPECT_EQ(asciiForm(c.typed), c.ascii) << c.shown;
    EXPECT_EQ(shownAsTyped(c.typed), c.shown) << c.shown;
  }
}

// Whatever the bytes, what is written is printable ASCII: every pair of
// bytes, and each after a UTF-8 start byte of three or four.
TEST(AsciiText, AnyBytesGiveOnlyPrintableAscii) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b)
      for (const char* lead : {"", "\xE2", "\xF0\x9F"}) {
        std::string typed = std::string(lead) + static_cast<char>(a) + static_cast<char>(b);
        for (char c : asciiForm(typed)) ASSERT_TRUE(c >= ' ' && c <= '~') << shownAsTyped(typed);
        for (char c : shownAsTyped(typed)) ASSERT_NE(c, '\t');
      }
}

// The header's text answers: a marked letter is taken plain, anything
// else outside ASCII refused with what the answer may hold.
TEST(AsciiText, TheHeadersAnswersAreAsciiAndTheRefusalSaysSo) {
  std::vector<std::string> answers = headerAnswers("W1AW", "ARRL-SS-CW", "ALL", "CW");
  answers[13] = "Jos\xC3\xA9\tBrown";                                  // NAME
  answers.insert(answers.begin() + 11, {"Caf\xC3\xA9 \xE2\x98\x95"});  // CLUB, refused
  answers[12] = "Caf\xC3\xA9";
  ScriptedConsole console(answers);
  Screen screen(console);
  ExportAnswers kept;
  Questions ask(screen, kept);
  ExportStation station = askHeader(ask, HeaderFacts{});
  EXPECT_NE(console.transcript().find("AT MOST 70 CHARACTERS, ASCII LETTERS, DIGITS AND PUNCTUATION ONLY.\a\n"),
            std::string::npos)
      << console.transcript();
  std::map<std::string, std::string> tags(station.tags.begin(), station.tags.end());
  EXPECT_EQ(tags["CLUB"], "Cafe");
  EXPECT_EQ(tags["NAME"], "Jose Brown");
}

}  // namespace
}  // namespace qso
