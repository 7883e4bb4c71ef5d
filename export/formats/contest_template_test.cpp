#include "export/formats/contest_template.h"

#include <gtest/gtest.h>

#include "testsupport/temp_folder.h"

namespace qso {
namespace {

// Every field after the fixed "QSO: freq mo date time" (which ends at
// column 29), a blank before each.
std::vector<std::pair<int, int>> spans(const ContestTemplate& t) {
  std::vector<std::pair<int, int>> all = {{t.sentCallColumn, t.callWidth}};
  for (const TemplateField& f : t.sent) all.push_back({f.column, f.width});
  all.push_back({t.workedCallColumn, t.callWidth});
  for (const TemplateField& f : t.received) all.push_back({f.column, f.width});
  all.push_back({transmitterColumnOf(t), 1});  // a multi-transmitter log's last item
  return all;
}

TEST(ContestTemplates, EveryRowsFieldsFollowEachOtherWithABlankBetweenAndBothSidesMatch) {
  for (const TemplateRow& row : templateRows()) {
    const ContestTemplate& t = row.layout;
    int end = 29;
    for (const auto& [column, width] : spans(t)) {
      EXPECT_GE(column, end + 2) << t.title << " column " << column;
      EXPECT_GE(width, 1) << t.title;
      end = column + width - 1;
    }
    EXPECT_LE(end, 100) << t.title << ": readers take lines of 120 characters at most";
    ASSERT_EQ(t.sent.size(), t.received.size()) << t.title;
    for (std::size_t f = 0; f < t.sent.size(); ++f) {
      EXPECT_EQ(t.sent[f].label, t.received[f].label) << t.title;
      EXPECT_EQ(t.sent[f].width, t.received[f].width) << t.title;
      EXPECT_EQ(t.sent[f].column - t.sentCallColumn, t.received[f].column - t.workedCallColumn) << t.title;
    }
  }
}

TEST(ContestTemplates, AContestNameFindsItsRowThenItsKindThenTheGenericTemplate) {
  struct Case {
    const char* contest;
    const char* title;
    int workedCall, fieldsAfterQso;  // the worked call's column and field number
  };
  const Case cases[] = {
      {"ARRL-SS-CW", "ARRL SWEEPSTAKES", 56, 10},
      {" arrl-ss-ssb ", "ARRL SWEEPSTAKES", 56, 10},
      {"CQ-WW-CW", "CQ WORLD WIDE DX", 56, 8},
      {"CQ-WW-RTTY", "CQ WORLD WIDE RTTY", 63, 9},
      {"NAQP-SSB", "NORTH AMERICAN QSO PARTY", 57, 8},
      {"ARRL-FD", "ARRL FIELD DAY", 56, 8},
      {"WFD", "WINTER FIELD DAY", 56, 8},
      {"ARRL-222", "VHF GRID", 52, 7},
      {"ARRL-VHF-SEP", "VHF GRID", 52, 7},
      {"NY-QSO-PARTY", "STATE QSO PARTY", 56, 8},
      {"7QP", "STATE QSO PARTY", 56, 8},
      // By their own name before the parties' patterns.
      {"CQP", "CALIFORNIA QSO PARTY", 55, 8},
      {"CA-QSO-PARTY", "CALIFORNIA QSO PARTY", 55, 8},
      {"PA-QSO-PARTY", "PENNSYLVANIA QSO PARTY", 55, 8},
      {"MI-QSO-PARTY", "MICHIGAN QSO PARTY", 55, 8},
      {"QP", "REPORT AND EXCHANGE", 56, 8},
      {"RAC-WINTER", "REPORT AND EXCHANGE", 56, 8},
  };
  for (const Case& c : cases) {
    const ContestTemplate& t = templateFor(c.contest);
    EXPECT_EQ(t.title, c.title) << c.contest;
    EXPECT_EQ(t.workedCallColumn, c.workedCall) << c.contest;
    EXPECT_EQ(static_cast<int>(4 + 1 + t.sent.size() + 1), c.fieldsAfterQso) << c.contest;
  }
  // Sweepstakes' calls are 10 wide, its numbers flush right.
  EXPECT_EQ(templateFor("ARRL-SS-CW").callWidth, 10);
  EXPECT_TRUE(templateFor("ARRL-SS-CW").received[0].rightAligned);
}

TEST(ContestTemplates, ANameNoRowKnowsIsOfferedTheClosestKnownNames) {
  struct Case {
    const char* contest;
    std::vector<std::string> first;  // the names offered first, in order
  };
  const Case cases[] = {
      {"FIELD-DAY", {"ARRL-FD", "WFD"}},  // by the rows' titles; nothing else shares a word
      {"CQWW-CW", {"CQ-WW-CW", "CQ-WPX-CW"}},
      {"SWEEPSTAKES", {"ARRL-SS-CW", "ARRL-SS-SSB"}},
      {"NAQ-CW", {"NAQP-CW"}},
      {"XYZZY", {"WFD"}},  // nothing shared: the nearest in spelling
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(hasTemplate(c.contest)) << c.contest;
    std::vector<std::string> offered = closestContestNames(c.contest);
    ASSERT_GE(offered.size(), c.first.size()) << c.contest;
    EXPECT_LE(offered.size(), 4u) << c.contest;
    offered.resize(c.first.size());
    EXPECT_EQ(offered, c.first) << c.contest;
  }
  EXPECT_EQ(closestContestNames("FIELD-DAY").size(), 2u);
  EXPECT_TRUE(hasTemplate("ny-qso-party"));
  EXPECT_TRUE(hasTemplate("ARRL-FD"));
}

// A name the manual does not list is a template no operator finds.
TEST(ContestTemplates, TheManualListsEveryNameARowAnswersTo) {
  std::string manual = testsupport::readWholeFile(QSOEXPORT_MANUAL);
  for (const TemplateRow& row : templateRows())
    for (const std::string& name : row.names) {
      std::string shown = name.starts_with('*') ? name.substr(1) : name;
      EXPECT_NE(manual.find("*" + shown + "*"), std::string::npos) << name;
    }
}

// The README's guide is where an operator looks first for the name to give.
TEST(ContestTemplates, TheReadmeListsEveryNameARowAnswersTo) {
  std::string readme = testsupport::readWholeFile(QSOKEEPER_README);
  for (const TemplateRow& row : templateRows())
    for (const std::string& name : row.names) {
      std::string shown = name.starts_with('*') ? name.substr(1) : name;
      EXPECT_NE(readme.find("`" + shown + "`"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace qso
