/*
 * Splits a message into pieces a radio can take and queues them on the radio link in order.
 */
#include "keyer/rig_keyer.h"

namespace qso::keyer {

std::vector<std::string> morsePieces(const std::string& text, std::size_t most) {
  std::string plain;
  for (char c : text)
    if (c != '+' && c != '-') plain += c;
  std::vector<std::string> pieces;
  std::size_t at = plain.find_first_not_of(' ');
  while (at != std::string::npos && at < plain.size()) {
    // `most` must be at least 1, or the loop would not move on.
    std::size_t end = std::min(plain.size(), at + most);
    if (end < plain.size() && plain[end] != ' ') {
      // With "CQ CQ TEST W1AW" and 12, end falls inside W1AW and moves back to the blank at 10.
      std::size_t blank = plain.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;  // a word longer than a piece is cut
    }
    std::string piece = plain.substr(at, end - at);
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    if (!piece.empty()) pieces.push_back(piece);
    at = plain.find_first_not_of(' ', end);
  }
  return pieces;
}

void RigKeyer::send(const std::string& text, int) {
  for (const std::string& piece : morsePieces(text, most_)) link_.sendMorse(piece);
}

}  // namespace qso::keyer
