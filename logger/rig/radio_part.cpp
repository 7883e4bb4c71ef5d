#include "rig/radio_part.h"

#include <sstream>

namespace qso {

RadioPart::RadioPart(Station& station, Disk& disk, Radio& radio, RadioTiming timing)
    : station_(station),
      disk_(disk),
      radio_(radio),
      bands_(station.state),
      follower_(station, bands_),
      link_(radio, timing, station.clock) {
  link_.start();
}

// No reading yet, while the link is up, leaves everything as it is.
void RadioPart::read() {
  RadioAnswer answer = link_.read();
  if (answer.lost || answer.reading) follower_.take(answer.reading);
}

void RadioPart::beforePrompt() {
  read();
  follower_.showLines();
}

// A typed QSY sets the band (with a third word, the mode too) unless
// there is one sheet only; MODE sets the mode.
void RadioPart::lineTaken() {
  const ContestState& s = station_.state;
  TypedLine line;
  if (s.token == "QSY" && s.sheets() > 1) {
    std::istringstream words(s.entryLine);
    std::string word;
    int count = 0;
    while (words >> word) ++count;
    line.setsBand = true;
    line.setsMode = count >= 3;
  }
  line.setsMode = line.setsMode || s.token == "MODE";
  RadioAnswer answer = link_.read();
  if (answer.lost || answer.reading) follower_.takeAtLine(answer.reading, line);
}

void RadioPart::tell(const RadioOrder& order) {
  if (order.tuneHz) link_.tune(*order.tuneHz);
  if (!order.mode.empty()) link_.setMode(order.mode);
}

void addRadioCommands(CommandTable& table, RadioPart& part) {
  table.add("RIG", [&part] { part.showState(); });
  table.helpRows.push_back(" 'RIG' SHOWS THE RADIO'S STATE");
  table.beforePrompt.push_back([&part] { part.beforePrompt(); });
  table.lineTaken.push_back([&part] { part.lineTaken(); });
  table.wrap("QSY", [&part](std::function<void()> run) {
    return [&part, run = std::move(run)] {
      run();
      part.typedBand();
    };
  });
  table.wrap("MODE", [&part](std::function<void()> run) {
    return [&part, run = std::move(run)] {
      run();
      part.typedMode();
    };
  });
}

}  // namespace qso
