/*
 * Feeds a LineBuffer keys one at a time and checks the text and cursor they leave. The steps in
 * each test build on one another, so their order matters.
 */
#include "line_editor/line_buffer.h"

#include <gtest/gtest.h>

namespace qso::editor {
namespace {

void type(LineBuffer& line, const std::string& text) {
  for (char c : text) line.apply({Key::character, c, 0});
}
void press(LineBuffer& line, Key::Kind kind, int times = 1) {
  for (int i = 0; i < times; ++i) line.apply({kind, 0, 0});
}

TEST(LineBuffer, EditsAsInAShell) {
  LineBuffer line;
  type(line, "K1AB 599");
  // The cursor goes from 8 to 4, just after the B, so the backspace takes the B.
  press(line, Key::left, 4);
  press(line, Key::backspace);
  type(line, "C");
  EXPECT_EQ(line.text(), "K1AC 599");
  EXPECT_EQ(line.cursor(), 4u);
  press(line, Key::killLine);
  EXPECT_EQ(line.text(), " 599") << "Ctrl-U takes what stands before the cursor";
  press(line, Key::end);
  press(line, Key::right);
  // Only four characters are left: the other five presses must do nothing.
  press(line, Key::backspace, 9);
  EXPECT_EQ(line.text(), "");
  press(line, Key::left);
  EXPECT_EQ(line.cursor(), 0u);
}

// Up goes back through earlier lines (no empty ones, no repeats), Down
// forward to the line being typed.
TEST(LineBuffer, TheHistoryOfEarlierLines) {
  LineBuffer line;
  for (const char* earlier : {"W1AW", "", "K1ABC", "K1ABC"}) {
    type(line, earlier);
    line.take();
  }
  type(line, "N2");
  press(line, Key::up);
  EXPECT_EQ(line.text(), "K1ABC");
  press(line, Key::up);
  EXPECT_EQ(line.text(), "W1AW");
  // The oldest line is already shown, so Up stays on it.
  press(line, Key::up);
  EXPECT_EQ(line.text(), "W1AW");
  press(line, Key::down, 2);
  EXPECT_EQ(line.text(), "N2");
  EXPECT_EQ(line.cursor(), 2u);
  press(line, Key::up);
  // Taking a recalled line equal to the last adds no entry.
  EXPECT_EQ(line.take(), "K1ABC");
  press(line, Key::up);
  EXPECT_EQ(line.text(), "K1ABC");
}

}  // namespace
}  // namespace qso::editor
