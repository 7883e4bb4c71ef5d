// The built program in a pseudo-terminal, looked at cell by cell.
#include <gtest/gtest.h>

#include <csignal>

#include "coder/testing/pty_screen.h"
#include "testsupport/temp_folder.h"

namespace coder {

namespace {

constexpr int red = 1, blue = 4, white = 7;  // terminal palette indices

std::string text_at(const PtyScreen& s, int r, int c, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    PtyScreen::Cell cell = s.cell(r, c + static_cast<int>(i));
    if (cell.text.empty()) out += ' ';
    for (char32_t ch : cell.text) {
      if (ch < 0x80) {
        out += static_cast<char>(ch);
      } else {  // the box characters: three bytes in UTF-8
        out += static_cast<char>(0xe0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (ch & 0x3f));
      }
    }
  }
  return out;
}

// Whether the screen shows text (UTF-8) from row r, column c on.
bool shows(const PtyScreen& s, int r, int c, const std::string& text) {
  size_t cells = 0;
  for (unsigned char ch : text) cells += (ch & 0xc0) != 0x80;
  return text_at(s, r, c, cells) == text;
}

const std::string prompt = " Please Enter the number of your choice (1-3) : ";

TEST(Screen, TitleMenuAndQuitGiveTheScreenBack) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(25, 80);
  s.paint("\x1b[2J\x1b[1;1Hearlier output\r\n\x1b[24;70Hrow 23\x1b[25;1Hrow 24\x1b[2;3H$ textcoder");
  std::vector<std::string> before;
  for (int r = 0; r < 25; ++r) before.push_back(s.row(r));
  int row0 = s.cursor_row(), col0 = s.cursor_col();

  s.start(TEXTCODER_PATH, folder.path());
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  // Title and notice windows over the background, double-line borders.
  EXPECT_TRUE(shows(s, 0, 0, "╔═") && shows(s, 0, 78, "═╗") && shows(s, 23, 0, "╚═") && shows(s, 23, 78, "═╝"));
  EXPECT_TRUE(shows(s, 4, 10, "╔") && shows(s, 4, 71, "╗") && shows(s, 11, 10, "╚") && shows(s, 11, 71, "╝"));
  EXPECT_TRUE(shows(s, 15, 19, "╔") && shows(s, 19, 60, "╝") && shows(s, 17, 19, "║"));
  EXPECT_TRUE(shows(s, 6, 18, "Quorbel for Packet Radio"));
  // The notice line is cut at the border, not wrapped.
  EXPECT_TRUE(shows(s, 16, 20, std::string(" For use with the Vorna PBBS (145.07 MHz)").substr(0, 40) + "║"));
  EXPECT_TRUE(shows(s, 17, 20, " ") && shows(s, 18, 20, "<< Press Any Key to Continue >>"));
  EXPECT_EQ(s.cell(6, 18).bg, red);
  EXPECT_EQ(s.cell(6, 18).fg, white);
  EXPECT_EQ(s.cell(4, 10).bg, red);
  EXPECT_EQ(s.cell(2, 2).bg, blue);
  EXPECT_EQ(s.cell(0, 0).bg, blue);
  EXPECT_EQ(s.cell(0, 0).fg, white);
  EXPECT_FALSE(s.cursor_visible());

  s.send("x");
  ASSERT_TRUE(s.wait_for_text("Quorbel Utility Menu"));
  ASSERT_TRUE(s.wait_for_text(prompt));
  EXPECT_TRUE(shows(s, 3, 17, "Quorbel Utility Menu"));
  EXPECT_TRUE(shows(s, 8, 25, "(1) Convert an OBJECT file to ASCII (.AA) Format"));
  EXPECT_TRUE(shows(s, 10, 25, "(2) Convert ASCII to OBJECT Format"));
  EXPECT_TRUE(shows(s, 11, 29, "(Restore .AA file)"));
  EXPECT_TRUE(shows(s, 13, 25, "(3) Quit Program"));
  EXPECT_TRUE(shows(s, 17, 17, prompt));
  EXPECT_TRUE(shows(s, 6, 18, "                        "));  // the title window is gone
  EXPECT_EQ(s.cell(3, 17).bg, blue);
  EXPECT_EQ(s.cell(3, 17).fg, white);
  const int prompt_end = 17 + static_cast<int>(prompt.size());
  EXPECT_TRUE(s.wait_until([&] { return s.cursor_visible() && s.cursor_row() == 17 && s.cursor_col() == prompt_end; }));

  // Letters are refused with the bell.
  s.send("a");
  EXPECT_TRUE(s.wait_until([&] { return s.bells() == 1; }));
  EXPECT_TRUE(shows(s, 17, prompt_end, " "));

  // An invalid entry, acknowledged, then a fresh menu.
  s.send("+\r");
  ASSERT_TRUE(s.wait_for_text("<<< Invalid Entry >>>"));
  EXPECT_TRUE(shows(s, 20, 1, " <<< Invalid Entry >>>"));
  s.send("q");
  ASSERT_TRUE(s.wait_until([&] { return s.screen_text().find("Invalid") == std::string::npos; }));
  ASSERT_TRUE(s.wait_for_text(prompt));

  // Esc ends the reply as Enter does: quit.
  s.send("3\x1b");
  EXPECT_EQ(s.wait_exit(), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(s.row(r), before[r]) << "row " << r;
  EXPECT_EQ(s.cursor_row(), row0);
  EXPECT_EQ(s.cursor_col(), col0);
  EXPECT_TRUE(s.cursor_visible());
}

TEST(Screen, EncodeAFileAndRestoreIt) {
  testsupport::TempFolder folder("coder-screen");
  std::string original;
  for (int i = 0; i < 1000; ++i) original += static_cast<char>((i * 37) ^ (i >> 3));
  folder.write("in.bin", original);
  folder.write("out.aa", "to be replaced");

  PtyScreen s(25, 80);
  s.start(TEXTCODER_PATH, folder.path());
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("12\r");  // counts as 1
  ASSERT_TRUE(s.wait_for_text("Please Enter the input Binary Filename : "));
  EXPECT_TRUE(shows(s, 6, 33, "Binary to ASCII Conversion"));
  EXPECT_EQ(s.cell(6, 33).bg, red);
  EXPECT_TRUE(shows(s, 5, 0, "╔") && shows(s, 21, 79, "╝"));

  // A wrong input name is asked again.
  s.send("nosuch\r");
  ASSERT_TRUE(s.wait_for_text("Error Opening File - nosuch"));
  ASSERT_TRUE(s.wait_for_text("Input Filename : "));
  s.send("in.bin\r");
  ASSERT_TRUE(s.wait_for_text("Filename : "));
  ASSERT_TRUE(s.wait_for_text("suggested that you use the extension '.AA'. Filename : "));

  // Ctrl-U empties the reply: the prompt stands alone again.
  s.send("mistake");
  ASSERT_TRUE(s.wait_for_text("Filename : mistake"));
  s.send("\x15");
  ASSERT_TRUE(s.wait_until([&] { return s.screen_text().find("mistake") == std::string::npos; }));

  // The overwrite question of encoding takes letters only.
  s.send("out.aa\r");
  ASSERT_TRUE(s.wait_for_text(" Target Filename Exists! Overwrite (Y/N) ? "));
  int bells = s.bells();
  s.send("1");
  EXPECT_TRUE(s.wait_until([&] { return s.bells() == bells + 1; }));
  s.send("y\x1b");
  ASSERT_TRUE(s.wait_for_text("Encoding in.bin ==> out.aa"));
  ASSERT_TRUE(s.wait_for_text("File Conversion Complete."));
  ASSERT_TRUE(s.wait_for_text("<< Press any Key to Continue >>"));
  s.send("\x1b[A");  // a cursor key is a key too
  ASSERT_TRUE(s.wait_for_text(prompt));
  EXPECT_EQ(folder.read("out.aa").substr(0, 20), "xbtoa Begin in.bin\r\n");

  s.send("2\r");
  ASSERT_TRUE(s.wait_for_text("Please Enter the Input ASCII Filename : "));
  s.send("out.aa\r");
  // in.bin exists: the question of decoding, answered no.
  ASSERT_TRUE(s.wait_for_text("Header Found ==> in.bin"));
  ASSERT_TRUE(s.wait_for_text("Target Filename Exists! Overwrite (Y/N) ? "));
  s.send("n\r");
  ASSERT_TRUE(s.wait_for_text("Enter New Output Filename : "));
  s.send("back.bin\r");
  ASSERT_TRUE(s.wait_for_text("Decoding..."));
  ASSERT_TRUE(s.wait_for_text("File Checksum GOOD"));
  ASSERT_TRUE(s.wait_for_text("File Conversion Complete"));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("3\r");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(folder.read("back.bin"), original);
}

TEST(Screen, TerminateSignalGivesTheScreenBack) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(25, 80);
  s.paint("\x1b[2J\x1b[3;5Hbefore");
  s.start(TEXTCODER_PATH, folder.path());
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  s.signal(SIGTERM);
  EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
  EXPECT_TRUE(shows(s, 2, 4, "before"));
  EXPECT_EQ(s.screen_text().find("Quorbel"), std::string::npos);
  EXPECT_TRUE(s.cursor_visible());
}

TEST(Screen, TooSmallTerminalIsToldTheSizeNeeded) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(20, 70);
  s.start(TEXTCODER_PATH, folder.path());
  EXPECT_EQ(s.wait_exit(), 1);
  EXPECT_NE(s.screen_text().find("at least 80 columns and 24 rows"), std::string::npos) << s.screen_text();
}

TEST(Screen, LineDrawingBordersOutsideAUtf8Locale) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(25, 80);
  s.start(TEXTCODER_PATH, folder.path(), "C");
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  // The terminal's own line drawing set, whatever its glyphs.
  EXPECT_NE(text_at(s, 0, 0, 1), " ");
  EXPECT_NE(text_at(s, 0, 1, 1), " ");
  EXPECT_EQ(text_at(s, 0, 1, 1), text_at(s, 23, 1, 1));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("3\r");
  EXPECT_EQ(s.wait_exit(), 0);
}

// Scrolling the work window must not move where the cursor goes back to.
TEST(Screen, CursorGoesBackWhereItWasAfterTheWorkWindowScrolled) {
  testsupport::TempFolder folder("coder-screen");
  folder.write("letter", "no encoded file in here\r\n");
  PtyScreen s(25, 80);
  s.paint("\x1b[2J\x1b[1;1Hearlier output\x1b[3;5H");
  s.start(TEXTCODER_PATH, folder.path());
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("2\r");
  ASSERT_TRUE(s.wait_for_text("Please Enter the Input ASCII Filename : "));
  for (int i = 0; i < 6; ++i) {
    s.send("nosuch" + std::to_string(i) + "\r");
    ASSERT_TRUE(s.wait_for_text("Error Opening File - nosuch" + std::to_string(i)));
  }
  EXPECT_EQ(s.screen_text().find("Ascii to Binary Conversion"), std::string::npos);  // scrolled away
  s.send("letter\r");
  ASSERT_TRUE(s.wait_for_text("EOF Found during Header Scan"));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("3\r");
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_TRUE(shows(s, 0, 0, "earlier output"));
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_col(), 4);
}

// Whether the screen shows the menu window whole, with an empty reply.
bool whole_menu(const PtyScreen& s) {
  return shows(s, 0, 0, "╔═") && shows(s, 0, 78, "═╗") && shows(s, 23, 0, "╚═") && shows(s, 23, 78, "═╝") &&
         shows(s, 12, 79, "║") && shows(s, 3, 17, "Quorbel Utility Menu") && shows(s, 17, 17, prompt + " ") &&
         s.cursor_row() == 17 && s.cursor_col() == 17 + static_cast<int>(prompt.size());
}

TEST(Screen, TerminalMadeTooSmallIsToldAndWaitedFor) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(25, 80);
  s.start(TEXTCODER_PATH, folder.path());
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.resize(20, 70);
  ASSERT_TRUE(s.wait_for_text("this one has 70 columns and 20 rows.")) << s.screen_text();
  EXPECT_TRUE(shows(s, 0, 0, "textcoder needs a terminal of at least 80 columns and 24 rows;"));
  EXPECT_TRUE(shows(s, 2, 0, "Make it larger to go on."));
  // Keys typed meanwhile answer nothing; each is refused with the bell.
  int bells = s.bells();
  s.send("3\r");
  EXPECT_TRUE(s.wait_until([&] { return s.bells() == bells + 2; }));
  s.resize(25, 80);
  EXPECT_TRUE(s.wait_until([&] { return whole_menu(s); })) << s.screen_text();
  s.send("3\r");
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(Screen, ResizeWhileTheWorkWindowIsOpenDrawsItWhole) {
  testsupport::TempFolder folder("coder-screen");
  folder.write("in.bin", "abc");
  PtyScreen s(25, 80);
  s.start(TEXTCODER_PATH, folder.path());
  ASSERT_TRUE(s.wait_for_text("<< Press Any Key to Continue >>"));
  s.send(" ");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("1\r");
  s.send("in.b");
  ASSERT_TRUE(s.wait_for_text("Binary Filename : in.b"));
  std::string typed = "in.b";
  auto whole_work_window = [&] {
    return shows(s, 5, 0, "╔═") && shows(s, 5, 78, "═╗") && shows(s, 21, 0, "╚═") && shows(s, 21, 78, "═╝") &&
           shows(s, 13, 79, "║") && shows(s, 6, 33, "Binary to ASCII Conversion") &&
           shows(s, 11, 1, " Please Enter the input Binary Filename : " + typed + " ") && shows(s, 23, 79, "╝");
  };
  // One column too few cuts the right border off the terminal, and back.
  s.resize(25, 79);
  ASSERT_TRUE(s.wait_for_text("this one has 79 columns and 25 rows"));
  s.resize(25, 80);
  EXPECT_TRUE(s.wait_until(whole_work_window)) << s.screen_text();
  // Larger: everything stays as it was, nothing stretched to the new edges.
  s.resize(30, 100);
  s.send("in");
  typed = "in.bin";
  ASSERT_TRUE(s.wait_for_text("Filename : in.bin"));
  EXPECT_TRUE(whole_work_window()) << s.screen_text();
  for (int r : {0, 10, 23}) EXPECT_NE(s.cell(r, 90).bg, blue) << r;
  EXPECT_NE(s.cell(10, 90).bg, red);
  EXPECT_NE(s.cell(26, 10).bg, red);
  s.send("\r");
  EXPECT_TRUE(s.wait_for_text("suggested that you use the extension '.AA'. Filename : "));
}

TEST(Screen, TerminalThatCannotPlaceTheCursorIsRefused) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(25, 80);
  s.start(TEXTCODER_PATH, folder.path(), "C.UTF-8", "dumb");
  EXPECT_EQ(s.wait_exit(), 1);
  EXPECT_NE(s.screen_text().find("textcoder needs a terminal that can place the cursor; TERM=dumb cannot."),
            std::string::npos)
      << s.screen_text();
  EXPECT_EQ(s.screen_text().find("Quorbel"), std::string::npos);
}

// The program asks the terminal where its cursor is: a key typed at once
// is not taken for part of the answer.
TEST(Screen, KeyTypedAtTheStartIsKept) {
  testsupport::TempFolder folder("coder-screen");
  PtyScreen s(25, 80);
  s.start(TEXTCODER_PATH, folder.path());
  s.send("3");
  ASSERT_TRUE(s.wait_for_text(prompt));
  s.send("3\r");
  EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace

}  // namespace coder
