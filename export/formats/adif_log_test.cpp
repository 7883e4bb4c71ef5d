#include "export/formats/adif_log.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

TEST(AdifLog, ReportsSerialsAndTheRestOfTheExchangeGoToTheirOwnFields) {
  ExportQso q;
  q.number = 3;
  q.call = "K3AX";
  q.date = {1986, 11, 8};
  q.time = "2102";
  q.band = bandNamed("20");
  q.mode = *knownMode("USB");
  q.frequencyHz = 14'250'500;
  q.sent = {"599", "5"};
  q.received = {"CT", ""};  // a word not of its kind, and a blank
  q.receivedLeftOver = {"57"};
  q.receivedTyped = "57 CT";
  q.position = "2";
  std::string file = composeAdif({"W1AW", "CQ-WW-SSB", {}}, templateFor("CQ-WW-SSB"), {q});
  EXPECT_NE(
      file.find(
          "<EOH>\r\n<CALL:4>K3AX <QSO_DATE:8>19861108 <TIME_ON:4>2102 <BAND:3>20m <FREQ:7>14.2505 "
          "<MODE:3>SSB <SUBMODE:3>USB <RST_SENT:3>599 <RST_RCVD:2>57 <STX_STRING:1>5 <SRX_STRING:5>57 CT "
          "<MY_CQ_ZONE:1>5 <STATION_CALLSIGN:4>W1AW <CONTEST_ID:9>CQ-WW-SSB <APP_QSOEXPORT_POSITION:1>2 <EOR>\r\n"),
      std::string::npos)
      << file;

  // Sweepstakes: the serial to STX/SRX, precedence, check and section to
  // the strings and to the logbook's own fields.
  q.mode = *knownMode("CW");
  q.frequencyHz = 0;
  q.position.clear();
  q.sent = {"3", "A", "86", "CT"};
  q.received = {"123", "B", "74", "CT"};
  q.receivedLeftOver.clear();
  q.receivedTyped = "123B74 CT";
  file = composeAdif({"W1AW", "ARRL-SS-CW", {}}, templateFor("ARRL-SS-CW"), {q});
  EXPECT_NE(file.find("<MODE:2>CW <STX:1>3 <SRX:3>123 <STX_STRING:7>A 86 CT <SRX_STRING:9>123B74 CT <ARRL_SECT:2>CT "
                      "<PRECEDENCE:1>B <CHECK:2>74 <MY_ARRL_SECT:2>CT <STATION"),
            std::string::npos)
      << file;
}

// A logbook's field gets a value only where it is one: a county is no
// state, a society no ITU zone.
TEST(AdifLog, EachTemplatesFieldsFillTheLogbooksFieldsWhereTheValueIsOne) {
  struct Case {
    const char* contest;
    std::vector<std::string> sent, received;
    const char* fields;  // the record's fields after SRX_STRING, up to STATION_CALLSIGN
  };
  const Case cases[] = {
      {"IARU-HF", {"59", "8"}, {"59", "28"}, "<ITUZ:2>28 <MY_ITU_ZONE:1>8 "},
      {"IARU-HF", {"59", "ARRL"}, {"59", "DARC"}, ""},
      {"CQ-WW-CW", {"599", "41"}, {"599", "05"}, "<CQZ:2>05 "},
      {"CQ-WW-RTTY", {"599", "5", "CT"}, {"599", "14", "DX"}, "<CQZ:2>14 <MY_CQ_ZONE:1>5 <MY_STATE:2>CT "},
      {"NAQP-CW", {"HIRAM", "CT"}, {"PAT", "ON"}, "<STATE:2>ON <NAME:3>PAT <MY_STATE:2>CT "},
      {"ARRL-160", {"599", "DX"}, {"599", "ENY"}, "<ARRL_SECT:3>ENY "},
      {"ARRL-DX-CW", {"599", "CT"}, {"599", "KW"}, "<MY_STATE:2>CT "},
      {"NY-QSO-PARTY", {"599", "KINGS"}, {"599", "NJ"}, "<STATE:2>NJ "},
      {"ARRL-VHF-JUN", {"FN31PR"}, {"FN42"}, "<GRIDSQUARE:4>FN42 <MY_GRIDSQUARE:6>FN31PR "},
  };
  for (const Case& c : cases) {
    ExportQso q;
    q.call = "K3AX";
    q.date = {2026, 6, 13};
    q.time = "1801";
    q.band = bandNamed("20");
    q.mode = *knownMode("CW");
    q.sent = c.sent;
    q.received = c.received;
    q.receivedTyped = "TYPED";
    std::string file = composeAdif({"W1AW", c.contest, {}}, templateFor(c.contest), {q});
    std::size_t from = file.find("<SRX_STRING:5>TYPED ") + 20, to = file.find("<STATION_CALLSIGN");
    EXPECT_EQ(file.substr(from, to - from), c.fields) << c.contest << "\n" << file;
  }
}

TEST(AdifLog, AFrequencyIsWrittenInMegahertzWithoutTrailingZeros) {
  EXPECT_EQ(adifMegahertz(14'000'000), "14");
  EXPECT_EQ(adifMegahertz(14'025'300), "14.0253");
  EXPECT_EQ(adifMegahertz(135'700), "0.1357");
  EXPECT_EQ(adifMegahertz(10'368'100'001), "10368.100001");
}

}  // namespace
}  // namespace qso
