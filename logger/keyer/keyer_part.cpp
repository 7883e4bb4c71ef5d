/*
 * Ties the keyer to the logger's prompt: events of the call entry, the KEYER command and keys all
 * end in one private send. That looks the message up in the current set, expands its macros from
 * the contest state, and hands the result to the keyer or the sound player. The station's call,
 * the messages and the speed are settled by start(), which has to run before anything is sent.
 * After that the set and the speed live only in memory and are not written back to the messages
 * file.
 */
#include "keyer/keyer_part.h"

#include <algorithm>

#include "contest/setup_file.h"
#include "core/entry_line.h"
#include "contest/file_names.h"

namespace qso::keyer {

namespace {

const char* setName(OperatingSet set) { return set == OperatingSet::run ? "RUN" : "S&P"; }

const char* healthName(KeyerHealth health) {
  switch (health) {
    case KeyerHealth::answering: return "ANSWERING";
    case KeyerHealth::notAnswering: return "NOT ANSWERING";
    default: return "NOT HEARD FROM YET";
  }
}

// The length limit keeps std::stoi to two digits. F01 is refused although it reads as 1, because
// messages are looked up by the exact key text, F1.
bool isFunctionKey(const std::string& word) {
  if (word.size() < 2 || word.size() > 3 || word[0] != 'F') return false;
  if (!std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  int n = std::stoi(word.substr(1));
  return n >= 1 && n <= 12 && word[1] != '0';
}

}  // namespace

// Only stores what it is given and reads no file. The station, disk, keyer and player are not
// owned and must outlive the part.
KeyerPart::KeyerPart(Station& station, Disk& disk, Keyer& keyer, SoundPlayer* player, std::string call)
    : station_(station), disk_(disk), keyer_(keyer), player_(player), call_(std::move(call)) {}

void KeyerPart::start() {
  settleCall();
  readMessages();
}

void KeyerPart::writeNewFile(const char* newName, const char* name, const std::string& contents) {
  // Written whole under its new name first, so that a cut-off run never
  // leaves half a file under the real one; whatever stands under the new
  // name (a link, say) is removed first, so nothing is written through it,
  // and the rename replaces a link under the real name, not its target.
  DiskStatus removed = disk_.remove(newName);
  if (!removed.ok() && !(removed == DiskFault::notFound)) check(removed);
  check(disk_.writeFile(newName, contents));
  // Flushed before the rename, so the real name is not moved onto contents that are still
  // unwritten.
  check(disk_.flushFile(newName));
  check(disk_.rename(newName, name));
}

// The first source that gives a call wins: the one passed in, the contest's rules, the kept file,
// then the operator. Only an answer from the operator is written to the kept file.
void KeyerPart::settleCall() {
  if (!call_.empty()) return;
  // A contest set up by its rules knows the station's call already.
  std::string rules;
  // A missing rules file, one that does not read as a setup, or a call that fails the check is
  // passed over silently, and the next source is tried.
  if (disk_.readFile(kContestRulesFileName, &rules).ok()) {
    auto setup = contest::readSetup(rules, kContestRulesFileName);
    if (const auto* read = std::get_if<contest::ContestSetup>(&setup)) {
      std::string call = read->station.call;
      std::transform(call.begin(), call.end(), call.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      if (isStationCall(call)) {
        call_ = call;
        return;
      }
    }
  }
  std::string kept;
  DiskStatus read = disk_.readFile(kStationCallFileName, &kept);
  if (read.ok()) {
    // The file ends in the newline written below, which isStationCall would refuse. Case is not
    // changed here, so a hand-edited w1aw does not pass and the call is asked for.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](char c) { return c == '\n' || c == '\r'; }), kept.end());
    if (isStationCall(kept)) {
      call_ = kept;
      return;
    }
    station_.screen.line(std::string(kStationCallFileName) + " HOLDS NO CALL SIGN");
  } else if (!(read == DiskFault::notFound)) {
    check(read);
  }
  // Only a valid call ends the loop, so call_ is never empty once this method returns.
  for (;;) {
    std::string answer = station_.screen.ask("STATION CALL FOR THE KEYER");
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (isStationCall(answer)) {
      call_ = answer;
      break;
    }
    station_.screen.line("NOT A CALL SIGN");
  }
  writeNewFile(kNewStationCallFileName, kStationCallFileName, call_ + "\n");
}

void KeyerPart::readMessages() {
  std::string text;
  DiskStatus read = disk_.readFile(kMessagesFileName, &text);
  if (read == DiskFault::notFound) {
    text = defaultKeyerMessages();
    writeNewFile(kNewMessagesFileName, kMessagesFileName, text);
    station_.screen.line(std::string("KEYER MESSAGES WRITTEN TO ") + kMessagesFileName);
  } else {
    check(read);
  }
  // After a first start this parses the defaults just written, so both cases take the same path
  // from here.
  ParsedMessages parsed = parseKeyerMessages(text);
  for (const std::string& problem : parsed.problems) station_.screen.line(std::string(kMessagesFileName) + " " + problem);
  messages_ = std::move(parsed.messages);
  // The file only gives the starting speed; later changes touch wpm_ alone. The keyer needs no
  // setSpeed here, as each send carries the speed.
  wpm_ = messages_.wpm;
}

// told_ holds the last state that counted, so a lasting silence is reported once. An unknown
// health changes nothing, and a first answer is noted without a line, because "again" makes sense
// only after a reported silence.
void KeyerPart::beforePrompt() {
  KeyerHealth health = keyer_.health();
  if (health == KeyerHealth::notAnswering && told_ != KeyerHealth::notAnswering) {
    station_.screen.line(kNotAnswering);
    told_ = health;
  } else if (health == KeyerHealth::answering) {
    if (told_ == KeyerHealth::notAnswering) station_.screen.line(kAnsweringAgain);
    told_ = health;
  }
}

// True means a message was found and expanded, even if it was empty or there was no player for its
// sound file. sayMissing is set for keys the operator pressed and clear for automatic sends, where
// having no message is normal.
bool KeyerPart::send(const std::string& key, bool sayMissing, const std::string& call) {
  const std::string* message = messages_.find(set_, key);
  if (!message) {
    if (sayMissing) station_.screen.line(std::string("NO ") + setName(set_) + " MESSAGE ON " + key);
    return false;
  }
  const ContestState& s = station_.state;
  // The number is the next QSO's, so repeats before logging send the same one.
  MacroValues values{call_, call, static_cast<long long>(s.nextQsoNumber), s.currentMode};
  ExpandedMessage expanded = expandMessage(*message, messages_, values);
  if (!expanded.error.empty()) {
    station_.screen.line(key + ": " + expanded.error + ": NOT SENT");
    return false;
  }
  if (!expanded.wavFile.empty()) {
    if (player_) player_->play(expanded.wavFile);
    else station_.screen.line(key + ": NO SOUND PLAYER: NOT PLAYED");
    return true;
  }
  if (!expanded.text.empty()) keyer_.send(expanded.text, wpm_);
  return true;
}

void KeyerPart::sendKey(const std::string& key, const std::string& typed) {
  std::string call;
  std::size_t first = typed.find_first_not_of(' ');
  // Takes the first word: "  k1abc 59" starts at 2 with its blank at 7, giving 5 characters. With
  // no blank after it the length is huge and substr stops at the end of the line.
  if (first != std::string::npos) call = typed.substr(first, typed.find(' ', first) - first);
  for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  send(key, true, call.empty() ? station_.state.callToLog : call);
}

// Stops both, since nothing records whether the last message was keyed or played.
void KeyerPart::stopSending() {
  keyer_.stop();
  if (player_) player_->stop();
}

void KeyerPart::changeSpeed(int by) {
  // From 59, a step of 2 gives 61 and is held at 60. A further step up sends the keyer nothing,
  // but the speed is still shown.
  int wpm = std::clamp(wpm_ + by, 5, 60);
  if (wpm != wpm_) {
    wpm_ = wpm;
    keyer_.setSpeed(wpm_);
  }
  station_.screen.line("KEYER " + std::to_string(wpm_) + " WPM");
}

void KeyerPart::toggleSet() {
  set_ = set_ == OperatingSet::run ? OperatingSet::searchAndPounce : OperatingSet::run;
  station_.screen.line(std::string("KEYER ") + setName(set_));
}

void KeyerPart::callAccepted(bool alone) {
  // When the exchange came on the same line as the call, sending it here would be too late to be
  // of use; exchangeTaken sends the closing message.
  if (alone) send("ENTER-CALL", false, station_.state.callToLog);
}

void KeyerPart::callIsDupe() { send("DUPE", false, station_.state.callToLog); }

void KeyerPart::exchangeTaken() { send("ENTER-EXCH", false, station_.state.callToLog); }

void KeyerPart::command() {
  ContestState& s = station_.state;
  nextToken(s);
  std::string word = s.token;
  Screen& screen = station_.screen;
  if (word.empty()) {
    screen.line("KEYER: " + keyer_.name() + ", " + healthName(keyer_.health()) + ", " + std::to_string(wpm_) +
                " WPM, " + setName(set_) + ", STATION " + call_);
  } else if (isFunctionKey(word)) {
    sendKey(word);
  } else if (word == "RUN" || word == "SP") {
    // Toggles only when the other set is asked for; both branches show the same line.
    if ((word == "RUN") != (set_ == OperatingSet::run)) toggleSet();
    else screen.line(std::string("KEYER ") + setName(set_));
  } else if (word == "STOP") {
    stopSending();
  } else if (word == "UP" || word == "DOWN") {
    changeSpeed(word == "UP" ? 2 : -2);
  } else if (word.size() <= 2 && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
             std::stoi(word) >= 5 && std::stoi(word) <= 60) {
    // The digit and length tests come first so that std::stoi cannot throw. The speed is passed as
    // a difference: at 30 WPM, KEYER 12 asks for -18.
    changeSpeed(std::stoi(word) - wpm_);
  } else {
    screen.line("KEYER TAKES F1 TO F12, RUN, SP, STOP, UP, DOWN OR A SPEED OF 5 TO 60 WPM");
  }
}

// The table and the station keep references to the part, so it must outlive their use of it. A
// second call on the same table adds the help rows and the prompt hook again.
void addKeyerCommands(CommandTable& table, Station& station, KeyerPart& part) {
  table.add("KEYER", [&part] { part.command(); });
  table.helpRows.push_back(" 'KEYER' SHOWS THE KEYER'S STATE");
  table.helpRows.push_back(" 'KEYER F1' (TO F12) SENDS A MESSAGE");
  table.helpRows.push_back(" 'KEYER RUN/SP/STOP/UP/DOWN/<WPM>'");
  table.beforePrompt.push_back([&part] { part.beforePrompt(); });
  station.entryEvents = &part;
}

}  // namespace qso::keyer
