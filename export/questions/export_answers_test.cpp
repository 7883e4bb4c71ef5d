#include "export/questions/export_answers.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

TEST(ExportAnswers, KeysWithAnyCharacterReadBackUnchanged) {
  ExportAnswers answers;
  answers.values = {{"BAND OF 40=CW", "40"},
                    {"BAND OF A\\B", "20"},
                    {"SENT-EXCHANGE", "599 # = X"},
                    {"DATE OF 12\r\nEND-", "11/08/86"},  // a damaged log's date: one line still
                    {"MODE A\\r", "CW"}};
  std::string file = composeExportAnswers(answers);
  EXPECT_EQ(file,
            "BAND OF 40\\=CW=40\r\nBAND OF A\\\\B=20\r\nDATE OF 12\\r\\nEND-=11/08/86\r\nMODE A\\\\r=CW\r\n"
            "SENT-EXCHANGE=599 # = X\r\n");
  EXPECT_EQ(parseExportAnswers(file).values, answers.values);
}

TEST(ExportAnswers, LinesItCannotReadAreLeftOutSoTheirQuestionsComeAgain) {
  ExportAnswers answers = parseExportAnswers("CALLSIGN=W1AW\nGARBLED LINE\r\n=NOKEY\r\nPOWER=LOW");
  EXPECT_EQ(answers.values, (std::map<std::string, std::string>{{"CALLSIGN", "W1AW"}, {"POWER", "LOW"}}));
  EXPECT_FALSE(answers.find("CONTEST"));
}

}  // namespace
}  // namespace qso
