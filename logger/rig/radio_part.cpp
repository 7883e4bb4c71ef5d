#include "rig/radio_part.h"

namespace qso {

RadioPart::RadioPart(Station& station, Disk& disk, Radio& radio, RadioTiming timing)
    : station_(station),
      disk_(disk),
      radio_(radio),
      bands_(station.state),
      follower_(station, bands_),
      link_(radio, timing) {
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

void RadioPart::lineTaken() { read(); }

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
