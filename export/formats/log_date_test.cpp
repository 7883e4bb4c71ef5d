#include "export/formats/log_date.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

TEST(LogDate, ReadsTypedAndClockDatesWithTheirCentury) {
  struct Case {
    const char* text;
    const char* iso;  // empty: cannot be read
  };
  const Case cases[] = {
      {"11/08/86", "1986-11-08"},
      {"11-09-86", "1986-11-09"},
      {" 1/2/26 ", "2026-01-02"},
      {"12/31/49", "2049-12-31"},
      {"01/01/50", "1950-01-01"},
      {"1/2/2026", "2026-01-02"},
      {"02/29/88", "1988-02-29"},
      {"02/29/00", "2000-02-29"},
      {"12.21.86", "1986-12-21"},
      {"02/29/87", ""},
      {"13/01/86", ""},
      {"00/10/86", ""},
      {"04/31/86", ""},
      {"11/08", ""},
      {"DEC 9 86", ""},
      {"11/08/186", ""},
      {"", ""},
      {"11//86", ""},
      {"111/08/86", ""},
  };
  for (const Case& c : cases) {
    std::optional<LogDate> date = readLogDate(c.text);
    EXPECT_EQ(date ? isoDate(*date) : "", c.iso) << c.text;
  }
  EXPECT_EQ(compactDate(*readLogDate("11-09-86")), "19861109");
}

TEST(LogDate, ReadsOnlyFourDigitTimesOfTheDay) {
  for (const char* good : {"0000", "2359", "0130", " 1200 "}) EXPECT_TRUE(readLogTime(good)) << good;
  for (const char* bad : {"2400", "0960", "930", "12:3", "", "NH", "01300"}) EXPECT_FALSE(readLogTime(bad)) << bad;
}

}  // namespace
}  // namespace qso
