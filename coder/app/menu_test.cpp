#include "app/menu.h"

#include <gtest/gtest.h>

#include <cstring>

#include "coder/testing/fake_windows.h"
#include "coder/testing/memory_file_store.h"

namespace coder {

namespace {

const char* const menu_text =
    "\n\n\t\tQuorbel Utility Menu\n"
    "\n\n\n\n"
    "\t\t\t(1) Convert an OBJECT file to ASCII (.AA) Format\n"
    "\n"
    "\t\t\t(2) Convert ASCII to OBJECT Format\n"
    "\t\t\t    (Restore .AA file)\n\n"
    "\t\t\t(3) Quit Program\n\n\n\n"
    "\t\t Please Enter the number of your choice (1-3) : ";

struct Menu : testing::Test {
  FakeWindows wl;
  MemoryFileStore files;
  CoderContext ctx{wl, files};
};

TEST_F(Menu, OnlyTheFirstCharacterOfTheReplyCounts) {
  struct Case {
    const char* typed;
    int choice;
  } cases[] = {{"1\r", 1}, {"2\r", 2}, {"3\r", 0}, {"12\r", 1}, {"31\r", 0}, {"2-\x1b", 2}};
  for (const Case& c : cases) {
    wl.transcript.clear();
    wl.type(c.typed);
    MenuPass pass = menu_choice(ctx);
    EXPECT_EQ(pass.choice, c.choice) << c.typed;
    EXPECT_EQ(wl.transcript, std::string(menu_text) + std::string(c.typed, std::strlen(c.typed) - 1) + "\r\n");
    wl.close(pass.window);
  }
}

TEST_F(Menu, InvalidEntriesAreAcknowledged) {
  for (const char* typed : {"-\r", "+3\r", "\r", "4\r", "0\r"}) {
    wl.transcript.clear();
    wl.type(typed);
    wl.type(" ");
    MenuPass pass = menu_choice(ctx);
    EXPECT_EQ(pass.choice, -1) << typed;
    EXPECT_NE(wl.transcript.find("\r\n\n\n <<< Invalid Entry >>>\n\n<< Press Any Key to Continue >>"),
              std::string::npos);
    EXPECT_EQ(wl.keys_left(), 0u);
    wl.close(pass.window);
  }
}

TEST_F(Menu, LettersCannotBeTyped) {
  wl.type("a2\r");
  MenuPass pass = menu_choice(ctx);
  EXPECT_EQ(pass.choice, 2);
  EXPECT_EQ(wl.transcript, std::string(menu_text) + "\a2\r\n");
  wl.close(pass.window);
}

TEST_F(Menu, WholeRunOpensAndClosesWindowsInStackOrder) {
  // Title screen, an invalid entry, an encoding of a file that is named
  // wrongly... and then quit.
  files.files["in.bin"] = "abc";
  wl.type(
      " "
      "x\r"
      " "
      "1\r"
      "in.bin\r"
      "o.aa\r"
      " "
      "3\r");
  EXPECT_TRUE(run_textcoder(ctx));
  EXPECT_EQ(wl.open_windows(), 0);
  EXPECT_EQ(wl.keys_left(), 0u);
  std::vector<std::string> expected = {"open 0,0", "open 4,10", "open 15,19", "key", "close 15,19", "close 4,10",
                                       // invalid entry
                                       "open 0,0", "sync 0,0", "key", "key", "key", "close 0,0",
                                       // encoding
                                       "open 0,0", "sync 0,0", "key", "key", "clear 0,0", "open 5,0", "sync 5,0"};
  ASSERT_GE(wl.events.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(wl.events.begin(), wl.events.begin() + expected.size()), expected);
  std::vector<std::string> tail(wl.events.end() - 9, wl.events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"key", "close 5,0", "close 0,0", "open 0,0", "sync 0,0", "key", "key",
                                            "close 0,0", "close 0,0"}));
  EXPECT_EQ(wl.transcript.rfind("\n       Quorbel for Packet Radio\n\n For use with the Vorna PBBS (145.07 MHz)\n"
                                "\n<< Press Any Key to Continue >>" +
                                    std::string(menu_text) + "\a\r\n",
                                0),
            0u);
}

TEST_F(Menu, AWindowThatCannotBeOpened) {
  // At the start: the program ends at once.
  for (int fail : {0, 1, 2}) {
    FakeWindows w;
    w.fail_opens_from = fail;
    CoderContext c{w, files};
    EXPECT_FALSE(run_textcoder(c));
    EXPECT_TRUE(w.events.empty() || w.events.back() != "key");
  }
  // The menu window: as if quit were chosen.
  FakeWindows w;
  w.fail_opens_from = 3;
  CoderContext c{w, files};
  w.type(" ");
  EXPECT_TRUE(run_textcoder(c));
  EXPECT_EQ(w.open_windows(), 0);
  // The work window: that conversion is skipped and the menu comes back.
  FakeWindows v;
  v.fail_opens_from = 4;
  CoderContext d{v, files};
  v.type(" 1\r");
  EXPECT_TRUE(run_textcoder(d));
  EXPECT_EQ(v.open_windows(), 0);
}

}  // namespace

}  // namespace coder
