#include "screen/window.h"

#include <gtest/gtest.h>

#include "coder/testing/fake_windows.h"

namespace coder {

namespace {

struct LineReader : testing::Test {
  FakeWindows wl;
  Window* w = nullptr;
  void SetUp() override { w = wl.open(WindowSpec{}); }
  std::string read(InputClass cls, size_t capacity = 25) { return wn_gets(wl, w, cls, capacity); }
};

TEST_F(LineReader, EchoesAndEndsOnEnterWithALineBreak) {
  wl.type("PROG.COM\r");
  EXPECT_EQ(read(InputClass::any_printable), "PROG.COM");
  EXPECT_EQ(wl.transcript, "PROG.COM\r\n");
}

TEST_F(LineReader, EscEndsTheReplyKeepingWhatWasTyped) {
  wl.type(
      "ab\x1b"
      "cd\r");
  EXPECT_EQ(read(InputClass::any_printable), "ab");
  EXPECT_EQ(wl.keys_left(), 3u);
}

TEST_F(LineReader, EraseKeysRemoveTheLastCharacterAndBlankIt) {
  wl.type("abc");
  wl.press(8);
  wl.press(127);
  wl.press(wk_erase);
  wl.press(wk_erase);  // nothing left to erase: no effect
  wl.type("x");
  wl.press(wk_enter);
  EXPECT_EQ(read(InputClass::any_printable), "x");
  EXPECT_EQ(wl.transcript, "abc\b\b\bx\r\n");
}

TEST_F(LineReader, CtrlXUAndCClearTheWholeReply) {
  for (char clear : {'\x18', '\x15', '\x03'}) {
    wl.transcript.clear();
    wl.type("name");
    wl.press(clear);
    wl.type("ok\r");
    EXPECT_EQ(read(InputClass::any_printable), "ok");
    EXPECT_EQ(wl.transcript, "name\b\b\b\bok\r\n");
  }
}

TEST_F(LineReader, RefusesCharactersOutsideTheClassWithTheBell) {
  struct Case {
    InputClass cls;
    const char* typed;
    const char* reply;
    int bells;
  } cases[] = {
      {InputClass::digits_and_signs, "a1+b-9 .\r", "1+-9", 4},
      {InputClass::letters, "y1e s!\r", "yes", 3},
      {InputClass::any_printable, "a b~\r", "a b~", 0},
  };
  for (const Case& c : cases) {
    wl.transcript.clear();
    wl.type(c.typed);
    EXPECT_EQ(read(c.cls), c.reply);
    EXPECT_EQ(std::count(wl.transcript.begin(), wl.transcript.end(), '\a'), c.bells) << c.typed;
  }
}

TEST_F(LineReader, IgnoresKeysWithoutCharactersAndOtherControls) {
  wl.press(wk_no_char);
  wl.type("\x01\x1a\tA");
  wl.press(0xC1);  // high bit dropped: "A"
  wl.type("\r");
  EXPECT_EQ(read(InputClass::any_printable), "AA");
  EXPECT_EQ(wl.transcript, "AA\r\n");
}

TEST_F(LineReader, StopsAtCapacityWithTheBell) {
  wl.type("123456789\r");
  EXPECT_EQ(read(InputClass::digits_and_signs, 7), "1234567");
  EXPECT_EQ(wl.transcript, "1234567\a\a\r\n");
}

TEST(AwaitKey, WritesTheTextAndTakesOneKey) {
  FakeWindows wl;
  Window* w = wl.open(WindowSpec{});
  wl.type("qz");
  await_key(wl, w, "\n<< Press Any Key to Continue >>");
  EXPECT_EQ(wl.transcript, "\n<< Press Any Key to Continue >>");
  EXPECT_EQ(wl.keys_left(), 1u);
}

}  // namespace

}  // namespace coder
