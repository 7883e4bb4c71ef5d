/*
 * Cuts the bytes gathered by feed() into keys, one per call of next(). A byte other than ESC is a
 * key by itself; after ESC the pending bytes are tried against the known sequences, then as an
 * unknown CSI sequence, and last as a lone Esc. When next() returns nullopt it keeps what is
 * pending, so the caller feeds more or calls again with quiet set.
 */
#include "line_editor/key_decoder.h"

namespace qso::editor {

namespace {

Key fkey(int n) { return {Key::function, 0, n}; }
Key kind(Key::Kind k) { return {k, 0, 0}; }

std::vector<std::pair<std::string, Key>> builtIn() {
  std::vector<std::pair<std::string, Key>> s = {
      {"\x1b[A", kind(Key::up)},     {"\x1bOA", kind(Key::up)},        {"\x1b[B", kind(Key::down)},
      {"\x1bOB", kind(Key::down)},   {"\x1b[C", kind(Key::right)},     {"\x1bOC", kind(Key::right)},
      {"\x1b[D", kind(Key::left)},   {"\x1bOD", kind(Key::left)},      {"\x1b[H", kind(Key::home)},
      {"\x1bOH", kind(Key::home)},   {"\x1b[1~", kind(Key::home)},     {"\x1b[7~", kind(Key::home)},
      {"\x1b[F", kind(Key::end)},    {"\x1bOF", kind(Key::end)},       {"\x1b[4~", kind(Key::end)},
      {"\x1b[8~", kind(Key::end)},   {"\x1b[3~", kind(Key::deleteChar)}, {"\x1b[5~", kind(Key::pageUp)},
      {"\x1b[6~", kind(Key::pageDown)},
      // F1-F4: xterm's SS3 form, the VT220 form, and the Linux console's.
      {"\x1bOP", fkey(1)},           {"\x1bOQ", fkey(2)},              {"\x1bOR", fkey(3)},
      {"\x1bOS", fkey(4)},           {"\x1b[11~", fkey(1)},            {"\x1b[12~", fkey(2)},
      {"\x1b[13~", fkey(3)},         {"\x1b[14~", fkey(4)},            {"\x1b[[A", fkey(1)},
      {"\x1b[[B", fkey(2)},          {"\x1b[[C", fkey(3)},             {"\x1b[[D", fkey(4)},
      {"\x1b[[E", fkey(5)},          {"\x1b[15~", fkey(5)},            {"\x1b[17~", fkey(6)},
      {"\x1b[18~", fkey(7)},         {"\x1b[19~", fkey(8)},            {"\x1b[20~", fkey(9)},
      {"\x1b[21~", fkey(10)},        {"\x1b[23~", fkey(11)},           {"\x1b[24~", fkey(12)},
  };
  return s;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, Key>> terminfo) : sequences_(builtIn()) {
  // next() searches these only after an ESC, and a bare ESC as an entry would match the start of
  // each longer sequence, so both kinds are left out. The built-in entries stand first and win
  // over an equal one from terminfo.
  for (auto& entry : terminfo)
    if (entry.first.size() > 1 && entry.first[0] == '\x1b') sequences_.push_back(std::move(entry));
}

std::optional<Key> KeyDecoder::next(bool quiet) {
  if (pending_.empty()) return std::nullopt;
  // Unsigned, so that bytes from 0x80 up pass as characters instead of comparing as less than
  // 0x20.
  unsigned char first = static_cast<unsigned char>(pending_[0]);
  if (first != 0x1b) {
    pending_.erase(0, 1);
    switch (first) {
      case '\r':
      case '\n': return kind(Key::enter);
      case 0x7f:
      case 0x08: return kind(Key::backspace);
      case 0x15: return kind(Key::killLine);
      case 0x14: return kind(Key::toggle);
      case 0x04: return kind(Key::endOfInput);
      case 0x03: return kind(Key::interrupt);
      case 0x01: return kind(Key::home);
      case 0x05: return kind(Key::end);
      case 0x02: return kind(Key::left);
      case 0x06: return kind(Key::right);
      case 0x10: return kind(Key::up);
      case 0x0e: return kind(Key::down);
      default: break;
    }
    if (first < 0x20) return kind(Key::ignored);
    return Key{Key::character, static_cast<char>(first), 0};
  }
  bool couldGrow = false;
  for (const auto& [sequence, key] : sequences_) {
    if (pending_.compare(0, sequence.size(), sequence) == 0) {
      pending_.erase(0, sequence.size());
      return key;
    }
    // ESC [ 1 is no key yet but begins ESC [ 1 5 ~, so it may still become F5.
    if (sequence.compare(0, pending_.size(), pending_) == 0) couldGrow = true;
  }
  // A CSI sequence of no key of ours (a modified key, say): dropped whole,
  // so that its bytes never reach the line.
  if (pending_.size() >= 2 && pending_[1] == '[') {
    for (std::size_t i = 2; i < pending_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(pending_[i]);
      // A byte from 0x40 to 0x7e ends the sequence: of ESC [ 1 ; 5 P K all up to the P goes and K
      // stays. A second [ right after the first is no end, as the Linux console sends ESC [ [ A
      // for F1.
      if (c >= 0x40 && c <= 0x7e && !(i == 2 && c == '[')) {
        pending_.erase(0, i + 1);
        return kind(Key::ignored);
      }
    }
    if (!quiet) return std::nullopt;
  }
  if (couldGrow && !quiet) return std::nullopt;
  // Only the ESC goes; later calls decode the rest, so ESC x gives Esc and then x.
  pending_.erase(0, 1);
  return kind(Key::escape);
}

}  // namespace qso::editor
