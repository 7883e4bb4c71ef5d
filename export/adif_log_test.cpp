#include "adif_log.h"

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
  q.position = "2";
  std::string file = composeAdif({"W1AW", "CQ-WW-SSB", {}}, templateFor("CQ-WW-SSB"), {q});
  EXPECT_NE(file.find("<EOH>\r\n<CALL:4>K3AX <QSO_DATE:8>19861108 <TIME_ON:4>2102 <BAND:3>20m <FREQ:7>14.2505 "
                      "<MODE:3>SSB <SUBMODE:3>USB <RST_SENT:3>599 <RST_RCVD:2>57 <STX_STRING:1>5 <SRX_STRING:2>CT "
                      "<STATION_CALLSIGN:4>W1AW <CONTEST_ID:9>CQ-WW-SSB <APP_QSOEXPORT_POSITION:1>2 <EOR>\r\n"),
            std::string::npos)
      << file;

  // Sweepstakes: the serial to STX/SRX, precedence, check and section to the strings.
  q.mode = *knownMode("CW");
  q.frequencyHz = 0;
  q.position.clear();
  q.sent = {"3", "A", "86", "CT"};
  q.received = {"123", "B", "74", "CT"};
  q.receivedLeftOver.clear();
  file = composeAdif({"W1AW", "ARRL-SS-CW", {}}, templateFor("ARRL-SS-CW"), {q});
  EXPECT_NE(file.find("<MODE:2>CW <STX:1>3 <SRX:3>123 <STX_STRING:7>A 86 CT <SRX_STRING:7>B 74 CT "), std::string::npos)
      << file;
}

TEST(AdifLog, AFrequencyIsWrittenInMegahertzWithoutTrailingZeros) {
  EXPECT_EQ(adifMegahertz(14'000'000), "14");
  EXPECT_EQ(adifMegahertz(14'025'300), "14.0253");
  EXPECT_EQ(adifMegahertz(135'700), "0.1357");
  EXPECT_EQ(adifMegahertz(10'368'100'001), "10368.100001");
}

}  // namespace
}  // namespace qso
