#include "line_editor/key_decoder.h"

#include <gtest/gtest.h>

namespace qso::editor {
namespace {

Key k(Key::Kind kind, int number = 0) { return {kind, 0, number}; }
Key ch(char c) { return {Key::character, c, 0}; }

// Every key the bytes make, the bytes fed in the given pieces; `quiet`
// after the last piece (nothing more comes).
std::vector<Key> decode(const std::vector<std::string>& pieces, KeyDecoder decoder = KeyDecoder()) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    decoder.feed(pieces[i]);
    while (std::optional<Key> key = decoder.next(false)) keys.push_back(*key);
  }
  while (std::optional<Key> key = decoder.next(true)) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, TellsKeysFromTheirBytes) {
  struct Case {
    std::vector<std::string> pieces;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {{"W1\r"}, {ch('W'), ch('1'), k(Key::enter)}},
      {{"\x1bOP\x1b[24~"}, {k(Key::function, 1), k(Key::function, 12)}},
      {{"\x1b[[E\x1b[15~"}, {k(Key::function, 5), k(Key::function, 5)}},  // the Linux console and xterm
      {{"\x1b[5~\x1b[6~"}, {k(Key::pageUp), k(Key::pageDown)}},
      {{"\x1b[A\x1bOB\x1b[D\x1b[C"}, {k(Key::up), k(Key::down), k(Key::left), k(Key::right)}},
      {{"\x7f\x08\x15\x14"}, {k(Key::backspace), k(Key::backspace), k(Key::killLine), k(Key::toggle)}},
      // A lone Esc is an Esc once nothing follows; two are two.
      {{"\x1b"}, {k(Key::escape)}},
      {{"\x1b\x1b"}, {k(Key::escape), k(Key::escape)}},
      // A sequence split between two reads is still one key.
      {{"\x1b[1", "5~"}, {k(Key::function, 5)}},
      {{"\x1b", "OQ"}, {k(Key::function, 2)}},
      // A modified key we do not know is dropped whole, not typed.
      {{"\x1b[1;5PK"}, {k(Key::ignored), ch('K')}},
      {{"\x1bx"}, {k(Key::escape), ch('x')}},
  };
  for (const Case& c : cases) {
    std::vector<Key> keys = decode(c.pieces);
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.pieces);
  }
}

TEST(KeyDecoder, TheTerminalsOwnSequencesToo) {
  EXPECT_EQ(decode({"\x1b[Z9"}, KeyDecoder({{"\x1b[Z9", k(Key::function, 9)}})),
            std::vector<Key>{k(Key::function, 9)});
}

// Without the quiet, an ESC that may start a sequence waits.
TEST(KeyDecoder, AnEscapeWaitsForWhatFollows) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(false), std::nullopt);
  EXPECT_TRUE(decoder.waiting());
  EXPECT_EQ(decoder.next(true), k(Key::escape));
}

}  // namespace
}  // namespace qso::editor
