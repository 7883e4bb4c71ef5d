// The keyer's messages: a plain-text file in the contest's folder, one
// message a line, read at start-up (and written with defaults when it is
// missing), and the macros a message is expanded with when it is sent.
//
//   SPEED 28                       the speed at start, in WPM
//   EXCHANGE {RST} {NR}            what {EXCH} stands for
//   RUN F1 CQ TEST {MYCALL} TEST   a message of the run set
//   SP F1 {MYCALL}                 a message of the search-and-pounce set
//
// Keys: F1 to F12; ENTER-CALL (sent by Enter on a call alone), ENTER-EXCH
// (by Enter on the exchange), DUPE (on a dupe; without it a dupe sends
// nothing).  A line starting with # is a comment.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qso::keyer {

enum class OperatingSet { run, searchAndPounce };

struct KeyerMessages {
  int wpm = 28;
  std::string exchange = "{RST} {NR}";
  std::map<std::string, std::string> run;  // key (F1, ENTER-CALL, ...) to message
  std::map<std::string, std::string> searchAndPounce;

  const std::string* find(OperatingSet set, const std::string& key) const;
};

// What a messages file holds, and each line that does not parse: "LINE 5:
// UNKNOWN MACRO {FOO}" (the line is left out, so nothing of it is sent).
struct ParsedMessages {
  KeyerMessages messages;
  std::vector<std::string> problems;
};
ParsedMessages parseKeyerMessages(const std::string& text);

// The file written at the first start with a keyer.
std::string defaultKeyerMessages();

// What the macros stand for when a message goes out.
struct MacroValues {
  std::string myCall;    // {MYCALL}
  std::string call;      // {CALL}: the worked call as typed
  long long number = 0;  // {NR}; {CUTNR} with 0 as T and 9 as N
  std::string mode;      // {RST}: 5NN in CW, 59 on phone
};

// A message ready to go: the text to key ({+} and {-} become '+' and '-',
// which the keyer takes as 2 WPM up and down), or the sound file of {WAV
// FILE} to play.  `error` names an unknown macro; nothing is then sent.
struct ExpandedMessage {
  std::string text;
  std::string wavFile;
  std::string error;
};
ExpandedMessage expandMessage(const std::string& message, const KeyerMessages& messages, const MacroValues& values);

// Whether `call` may be the station's own call: letters, digits and '/',
// 3 to 12 of them, a letter and a digit among them.
bool isStationCall(const std::string& call);

}  // namespace qso::keyer
