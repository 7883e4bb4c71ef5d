#include "entry_line.h"

#include "messages.h"

namespace qso {

void readEntryLine(Station& station) {
  ContestState& s = station.state;
  s.entryLine = station.screen.readLine();
  s.lineLength = static_cast<real>(s.entryLine.size());
  if (s.entryLine.find('-') != std::string::npos) {
    s.entryStatus = kStatusStop;
    reportAborted(station);
    return;
  }
  s.scanPosition = 1;
  nextToken(s);
}

void nextToken(ContestState& s) {
  // Positions are kept as the 1-based reals of the state; the line may be
  // longer than a real counts exactly, so work in size_t and store back.
  std::size_t length = s.entryLine.size();
  std::size_t position = static_cast<std::size_t>(s.scanPosition);
  s.token.clear();
  if (position > length) return;
  std::size_t begin = s.entryLine.find_first_not_of(' ', position - 1);
  if (begin == std::string::npos) return;
  std::size_t blank = s.entryLine.find(' ', begin);
  if (blank == std::string::npos) {
    s.token = s.entryLine.substr(begin);
    s.scanPosition = static_cast<real>(length + 1);
  } else {
    s.token = s.entryLine.substr(begin, blank - begin);
    s.scanPosition = static_cast<real>(blank + 1);
  }
}

}  // namespace qso
