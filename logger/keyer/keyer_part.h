// The keyer as a part of its own, plugged in by the program's wiring with
// --keyer: the station's call, the messages file, what Enter sends in run
// and in search and pounce, the KEYER command, and what the keyer's state
// says at the next prompt.  Without it nothing of the logger changes.
#pragma once

#include <string>

#include "core/command_table.h"
#include "core/entry_events.h"
#include "core/station.h"
#include "contest/disk.h"
#include "keyer/keyer.h"
#include "keyer/keyer_messages.h"

namespace qso::keyer {

// The files of the folder the part keeps.
inline constexpr const char* kStationCallFileName = "MYCALL.TXT";
inline constexpr const char* kNewStationCallFileName = "MYCALL.NEW";
inline constexpr const char* kMessagesFileName = "KEYER.TXT";
inline constexpr const char* kNewMessagesFileName = "KEYER.NEW";

inline constexpr const char* kNotAnswering = "KEYER NOT ANSWERING - MESSAGES ARE NOT SENT";
inline constexpr const char* kAnsweringAgain = "KEYER ANSWERING AGAIN - MESSAGES ARE SENT";

class KeyerPart : public EntryEvents {
 public:
  // `call`: the station's call from --call, empty when not given.
  // `player` may be null: a {WAV} message is then said not played.
  KeyerPart(Station& station, Disk& disk, Keyer& keyer, SoundPlayer* player, std::string call);

  // Once the contest exists: the station's call (asked once, then kept in
  // the folder) and the messages (written with defaults when missing).
  void start();
  // Right before each prompt: the keyer's state when it changed.
  void beforePrompt();
  // KEYER alone shows the state; KEYER F1..F12, RUN, SP, STOP, WPM or +/-.
  void command();

  // What the keys at the prompt do.
  // F1 to F12; {CALL} is the first word of `typed`, the line being typed,
  // when it has one, else the call last entered.
  void sendKey(const std::string& key, const std::string& typed = "");
  void stopSending();
  void changeSpeed(int by);
  void toggleSet();
  int wpm() const { return wpm_; }
  OperatingSet set() const { return set_; }
  const std::string& stationCall() const { return call_; }

  // EntryEvents.
  void callAccepted(bool alone) override;
  void callIsDupe() override;
  void exchangeTaken() override;

 private:
  void settleCall();
  void readMessages();
  // Sends the message of `key` in the current set; false when there is none.
  bool send(const std::string& key, bool sayMissing, const std::string& call);
  void writeNewFile(const char* newName, const char* name, const std::string& contents);

  Station& station_;
  Disk& disk_;
  Keyer& keyer_;
  SoundPlayer* player_;
  std::string call_;
  KeyerMessages messages_;
  OperatingSet set_ = OperatingSet::run;
  int wpm_ = 28;
  KeyerHealth told_ = KeyerHealth::unknown;
};

// Enters KEYER and its help rows, the hook before the prompt, and the part
// as the listener of the call entry.
void addKeyerCommands(CommandTable& table, Station& station, KeyerPart& part);

}  // namespace qso::keyer
