#include "rig/sheet_bands.h"

#include <gtest/gtest.h>

#include "contest/file_names.h"
#include "contest/testing/memory_disk.h"
#include "logger/testing/station_rig.h"

namespace qso {
namespace {

struct SheetContest : StationRig {
  SheetContest(const std::vector<std::string>& sheets, std::vector<std::string> answers, std::string name = "FD")
      : StationRig(std::move(answers)) {
    createNewContest(state, static_cast<int>(sheets.size()), 1e7);
    for (std::size_t p = 0; p < sheets.size(); ++p) state.bandName[p + 1] = sheets[p];
    state.contestName = name;
    state.contestDate = "06/25/26";
  }
};

TEST(SheetBands, APlainBandNameIsItsBandAndNothingIsAsked) {
  SheetContest contest({"20", "40M", "10GHZ", "1296"}, {});
  MemoryDisk disk;
  SheetBands bands(contest.state);
  bands.settle(contest.station, disk);
  EXPECT_EQ(contest.console.transcript(), "");
  EXPECT_FALSE(disk.files.count(kRadioBandsFileName));
  EXPECT_EQ(bands.bandOf(2), bandNamed("40"));
  EXPECT_EQ(bands.sheetOf(bandNamed("23CM")), 4);
  EXPECT_EQ(bands.sheetOf(bandNamed("17")), 0);
  EXPECT_EQ(bands.bandOf(0), nullptr);
  EXPECT_EQ(bands.bandOf(5), nullptr);
}

// Asked once, kept for a resume of the same contest, asked anew for another.
TEST(SheetBands, AnOtherNameIsAskedOnceAndKeptForTheSameContest) {
  MemoryDisk disk;
  SheetContest first({"20", "40CW", "FD"}, {"41", "40", ""});
  SheetBands bands(first.state);
  bands.settle(first.station, disk);
  EXPECT_EQ(first.console.transcript(),
            "\nWHAT BAND IS LOG SHEET 40CW ON THE RADIO\n (E.G. 40 OR 10GHZ; <CR> FOR NONE) ? 41\n"
            "NO SUCH BAND\a\n"
            "\nWHAT BAND IS LOG SHEET 40CW ON THE RADIO\n (E.G. 40 OR 10GHZ; <CR> FOR NONE) ? 40\n"
            "\nWHAT BAND IS LOG SHEET FD ON THE RADIO\n (E.G. 40 OR 10GHZ; <CR> FOR NONE) ? \n");
  EXPECT_EQ(bands.bandOf(2), bandNamed("40"));
  EXPECT_EQ(bands.bandOf(3), nullptr);
  EXPECT_EQ(bands.sheetOf(bandNamed("40")), 2);

  SheetContest resumed({"20", "40CW", "FD"}, {});
  SheetBands again(resumed.state);
  again.settle(resumed.station, disk);
  EXPECT_EQ(resumed.console.transcript(), "");
  EXPECT_EQ(again.bandOf(2), bandNamed("40"));
  EXPECT_EQ(again.bandOf(3), nullptr);

  SheetContest other({"20", "40CW"}, {"80"}, "SPRINT");
  SheetBands theirs(other.state);
  theirs.settle(other.station, disk);
  EXPECT_EQ(theirs.bandOf(2), bandNamed("80"));
  EXPECT_EQ(parseSheetAnswers(resumed.state, disk.files[kRadioBandsFileName]).size(), 0u);
}

TEST(SheetBands, TheFileKeepsNamesWithBlanksAndDropsWhatItCannotRead) {
  SheetContest contest({"40 CW", "X"}, {});
  std::string text = formatSheetAnswers(contest.state, {{"40 CW", bandNamed("40")}, {"X", nullptr}});
  std::vector<SheetAnswer> back = parseSheetAnswers(contest.state, text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].sheet, "40 CW");
  EXPECT_EQ(back[0].band, bandNamed("40"));
  EXPECT_EQ(back[1].band, nullptr);
  std::string contestLine = text.substr(0, text.find('\n') + 1);
  EXPECT_EQ(parseSheetAnswers(contest.state, contestLine + "99m X\r\nnoblank\r\n").size(), 0u);
  EXPECT_EQ(parseSheetAnswers(contest.state, "").size(), 0u);
}

}  // namespace
}  // namespace qso
