#include "console/column_rule.h"

#include <gtest/gtest.h>

namespace qso {
namespace {

TEST(LineComposer, PlacesTextAtColumnsAndEndsFullLinesFirst) {
  LineComposer lines;
  lines.at(1, " 1234 ").at(6, "12-21-1986").end();
  lines.put("TOTAL").at(11, " 3 ").end().end();
  EXPECT_EQ(lines.take(), (std::vector<std::string>{" 1234 ", "     12-21-1986", "TOTAL      3 ", ""}));
  EXPECT_TRUE(lines.take().empty());
}

}  // namespace
}  // namespace qso
