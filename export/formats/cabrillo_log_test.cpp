/*
 * Checks composed Cabrillo logs as literal text, so a shifted blank or a lost CR fails a test. A
 * helper fills in the date, time, mode and number that the QSOs share, and each test sets a
 * frequency or transmitter on top where it needs one. The first test compares a whole log and its
 * warnings, the second looks for single QSO lines, and the last calls the frequency function
 * directly.
 */
#include "export/formats/cabrillo_log.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

ExportQso qso(const std::string& call, const char* band, std::vector<std::string> sent,
              std::vector<std::string> received) {
  ExportQso q;
  q.number = 7;
  q.call = call;
  q.date = {1997, 11, 1};
  q.time = "2102";
  q.band = bandNamed(band);
  q.mode = {"CW", "CW"};
  q.sent = std::move(sent);
  q.received = std::move(received);
  return q;
}

TEST(CabrilloLog, EachItemStandsAtItsTemplateColumnAndAValueTooLongIsCutAndNamed) {
  // ADDRESS comes twice: both lines must appear, in this order, so header items can't be keyed by
  // name.
  ExportStation station{
      "N5KO", "ARRL-SS-CW", {{"CATEGORY-OPERATOR", "SINGLE-OP"}, {"ADDRESS", "1 Main St"}, {"ADDRESS", "Town"}}};
  std::vector<ExportQso> qsos = {qso("K9ZO", "20", {"3", "B", "74", "STX"}, {"2", "A", "69", "IL"}),
                                 qso("KA5WSS/ARRL-JUBILEE", "40", {"3", "B", "74", "STX"}, {"1071", "", "74", "ON"})};
  // Not a whole kHz on purpose: 7,025,999 Hz must print as 7025, cut and not rounded to 7026.
  qsos[1].frequencyHz = 7'025'999;
  CabrilloLog log = composeCabrillo(station, templateFor("ARRL-SS-CW"), qsos);
  EXPECT_EQ(log.text,
            "START-OF-LOG: 3.0\r\nCREATED-BY: QSOEXPORT 1.0\r\nCALLSIGN: N5KO\r\nCONTEST: ARRL-SS-CW\r\n"
            "CATEGORY-OPERATOR: SINGLE-OP\r\nADDRESS: 1 Main St\r\nADDRESS: Town\r\n"
            //        1         2         3         4         5         6         7
            // 345678901234567890123456789012345678901234567890123456789012345678901234567890
            "QSO: 14000 CW 1997-11-01 2102 N5KO          3 B 74 STX K9ZO          2 A 69 IL\r\n"
            "QSO:  7025 CW 1997-11-01 2102 N5KO          3 B 74 STX KA5WSS/ARR 1071   74 ON\r\n"
            "END-OF-LOG:\r\n");
  // Both QSOs carry number 7, so the call in the text shows which one was cut. The blank
  // precedence gives no warning.
  EXPECT_EQ(log.warnings, (std::vector<ExportWarning>{{7, "CALL \"KA5WSS/ARRL-JUBILEE\" CUT TO 10 CHARACTERS"}}));
}

TEST(CabrilloLog, TheTransmitterOfAMultiTransmitterEntryIsAtTheTemplatesColumnElseAfterTheLastField) {
  std::vector<ExportQso> qsos = {qso("W1AW", "144", {"59", "05"}, {"59", "05"}),
                                 qso("K1AB", "LIGHT", {"59", "05"}, {"59", ""})};
  qsos[0].transmitterId = "1";
  CabrilloLog log = composeCabrillo({"HC8N", "CQ-WW-CW", {}}, templateFor("CQ-WW-CW"), qsos);
  EXPECT_NE(log.text.find("QSO:   144 CW 1997-11-01 2102 HC8N          59  05     W1AW          59  05     1\r\n"),
            std::string::npos)
      << log.text;
  // No transmitter and a blank last field: the line ends right after 59, with no padding before CR
  // LF.
  EXPECT_NE(log.text.find("QSO: LIGHT CW 1997-11-01 2102 HC8N          59  05     K1AB          59\r\n"),
            std::string::npos)
      << log.text;

  // Sweepstakes has no column of its own: one after the section.
  std::vector<ExportQso> ss = {qso("K9ZO", "20", {"3", "B", "74", "STX"}, {"2", "A", "69", "IL"})};
  // "0" is a transmitter like "1", not a blank. The section starts at 77 and is 3 wide, so the
  // digit lands at 77 + 3 + 1 = 81.
  ss[0].transmitterId = "0";
  log = composeCabrillo({"N5KO", "ARRL-SS-CW", {}}, templateFor("ARRL-SS-CW"), ss);
  EXPECT_NE(log.text.find("QSO: 14000 CW 1997-11-01 2102 N5KO          3 B 74 STX K9ZO          2 A 69 IL  0\r\n"),
            std::string::npos)
      << log.text;
}

TEST(CabrilloLog, TheFrequencyIsTheRadiosInKilohertzBelow30MegahertzElseTheBandsCode) {
  struct Case {
    const char* band;
    std::uint64_t hz;
    const char* frequency;
  };
  // 0 Hz stands for no radio frequency and gives the band's own code. 50'125'000 is known but not
  // below 30 MHz, so it gives "50" as well.
  const Case cases[] = {{"160", 0, "1800"},  {"160", 1'834'500, "1834"}, {"30", 0, "10100"},
                        {"2190M", 0, "136"}, {"6", 50'125'000, "50"},    {"1296", 1'296'100'000, "1.2G"},
                        {"10GHZ", 0, "10G"}, {"LIGHT", 0, "LIGHT"}};
  for (const Case& c : cases) {
    ExportQso q = qso("W1AW", c.band, {}, {});
    q.frequencyHz = c.hz;
    EXPECT_EQ(cabrilloFrequency(q), c.frequency) << c.band << " " << c.hz;
  }
}

}  // namespace
}  // namespace qso
