#include "keyer/keyer_messages.h"

#include <cctype>
#include <sstream>

namespace qso::keyer {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool isKey(const std::string& key) {
  if (key == "ENTER-CALL" || key == "ENTER-EXCH" || key == "DUPE") return true;
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  for (std::size_t i = 1; i < key.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
  int n = std::stoi(key.substr(1));
  return n >= 1 && n <= 12 && key[1] != '0';
}

bool isPhoneMode(const std::string& mode) {
  std::string m = upper(mode);
  return m == "SSB" || m == "PH" || m == "PHONE" || m == "FM" || m == "AM" || m == "USB" || m == "LSB";
}

std::string cutNumber(std::string number) {
  for (char& c : number) {
    if (c == '0') c = 'T';
    if (c == '9') c = 'N';
  }
  return number;
}

// The message with its macros replaced; `exchangeAllowed` is false inside
// the exchange itself, which may not stand for itself.
ExpandedMessage expand(const std::string& message, const KeyerMessages& messages, const MacroValues& values,
                       bool exchangeAllowed) {
  ExpandedMessage out;
  for (std::size_t i = 0; i < message.size();) {
    char c = message[i];
    if (c == '+' || c == '-') {
      out.error = std::string("'") + c + "' ALONE: WRITE {" + c + "} TO CHANGE THE SPEED";
      return out;
    }
    // A control character would reach the keyer as one of its own
    // requests (cwdaemon's start with ESC).
    if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == '\x7f') {
      out.error = "A CONTROL CHARACTER";
      return out;
    }
    if (c == '\t') c = ' ';
    if (c == '}') {
      out.error = "A } WITHOUT ITS {";
      return out;
    }
    if (c != '{') {
      out.text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ++i;
      continue;
    }
    std::size_t end = message.find('}', i);
    if (end == std::string::npos) {
      out.error = "A { WITHOUT ITS }";
      return out;
    }
    std::string macro = message.substr(i + 1, end - i - 1);
    std::string name = upper(macro);
    i = end + 1;
    if (name == "MYCALL") out.text += values.myCall;
    else if (name == "CALL") out.text += values.call;
    else if (name == "NR") out.text += std::to_string(values.number);
    else if (name == "CUTNR") out.text += cutNumber(std::to_string(values.number));
    else if (name == "RST") out.text += isPhoneMode(values.mode) ? "59" : "5NN";
    else if (name == "+" || name == "-") out.text += name;
    else if (name == "EXCH" && exchangeAllowed) {
      ExpandedMessage exchange = expand(messages.exchange, messages, values, false);
      if (!exchange.error.empty()) return exchange;
      out.text += exchange.text;
    } else if (name.rfind("WAV ", 0) == 0 && macro.size() > 4) {
      out.wavFile = trimmed(macro.substr(4));
    } else {
      out.error = "UNKNOWN MACRO {" + macro + "}";
      return out;
    }
  }
  out.text = trimmed(out.text);
  return out;
}

}  // namespace

const std::string* KeyerMessages::find(OperatingSet set, const std::string& key) const {
  const auto& messages = set == OperatingSet::run ? run : searchAndPounce;
  auto found = messages.find(key);
  return found == messages.end() ? nullptr : &found->second;
}

ParsedMessages parseKeyerMessages(const std::string& text) {
  ParsedMessages parsed;
  KeyerMessages& m = parsed.messages;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  MacroValues sample{"W1AW", "K1ABC", 1, "CW"};
  while (std::getline(lines, raw)) {
    ++number;
    std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    first = upper(first);
    std::string problem;
    if (first == "SPEED") {
      bool digits = !second.empty() && second.size() <= 2;
      for (char c : second) digits = digits && std::isdigit(static_cast<unsigned char>(c));
      std::string more;
      words >> more;
      int wpm = digits ? std::stoi(second) : 0;
      if (wpm < 5 || wpm > 60 || !more.empty()) problem = "SPEED IS 5 TO 60 WPM";
      else m.wpm = wpm;
    } else if (first == "EXCHANGE") {
      std::string exchange = trimmed(line.substr(8));
      KeyerMessages with = m;
      with.exchange = exchange;
      ExpandedMessage tried = expand(exchange, with, sample, false);
      if (exchange.empty()) problem = "EXCHANGE NEEDS A TEXT";
      else if (!tried.error.empty()) problem = tried.error;
      else m.exchange = exchange;
    } else if (first == "RUN" || first == "SP") {
      std::string key = upper(second);
      std::size_t at = line.find(second, first.size());
      std::string message = trimmed(line.substr(at + second.size()));
      ExpandedMessage tried = expand(message, m, sample, true);
      if (!isKey(key)) problem = "NO KEY " + second + " (F1 TO F12, ENTER-CALL, ENTER-EXCH, DUPE)";
      else if (message.empty()) problem = "NO MESSAGE FOR " + key;
      else if (!tried.error.empty()) problem = tried.error + ": NOT SENT";
      else (first == "RUN" ? m.run : m.searchAndPounce)[key] = message;
    } else {
      problem = "NOT A MESSAGE: START WITH RUN, SP, SPEED OR EXCHANGE";
    }
    if (!problem.empty()) parsed.problems.push_back("LINE " + std::to_string(number) + ": " + problem);
  }
  return parsed;
}

std::string defaultKeyerMessages() {
  return "# The keyer's messages, one a line: SET KEY MESSAGE.\n"
         "# SET is RUN or SP (search and pounce).  KEY is F1 to F12, or what\n"
         "# Enter sends: ENTER-CALL on a call alone, ENTER-EXCH on the exchange,\n"
         "# DUPE on a dupe (without a DUPE line a dupe sends nothing).\n"
         "# Macros: {MYCALL} the station's call, {CALL} the call as typed,\n"
         "# {NR} the QSO number, {CUTNR} the same with 0 as T and 9 as N,\n"
         "# {RST} 5NN (59 on phone), {EXCH} the EXCHANGE below, {+} and {-}\n"
         "# the speed 2 WPM up and down, {WAV FILE} a sound file to play.\n"
         "SPEED 28\n"
         "EXCHANGE {RST} {NR}\n"
         "RUN F1 CQ TEST {MYCALL} {MYCALL} TEST\n"
         "RUN F2 {EXCH}\n"
         "RUN F3 TU {MYCALL}\n"
         "RUN F4 {MYCALL}\n"
         "RUN F5 {CALL}\n"
         "RUN F6 QSO B4\n"
         "RUN F7 ?\n"
         "RUN F8 AGN\n"
         "RUN F9 NR?\n"
         "RUN F10 {CALL} {EXCH}\n"
         "RUN F11 QRL?\n"
         "RUN F12 {EXCH} {EXCH}\n"
         "RUN ENTER-CALL {CALL} {EXCH}\n"
         "RUN ENTER-EXCH TU {MYCALL}\n"
         "SP F1 {MYCALL}\n"
         "SP F2 {EXCH}\n"
         "SP F3 TU\n"
         "SP F4 {MYCALL}\n"
         "SP F5 {CALL}\n"
         "SP F6 QSO B4\n"
         "SP F7 ?\n"
         "SP F8 AGN\n"
         "SP F9 NR?\n"
         "SP F10 {MYCALL} {MYCALL}\n"
         "SP F11 R {EXCH}\n"
         "SP F12 {EXCH} {EXCH}\n"
         "SP ENTER-CALL {MYCALL}\n"
         "SP ENTER-EXCH {EXCH}\n";
}

ExpandedMessage expandMessage(const std::string& message, const KeyerMessages& messages, const MacroValues& values) {
  return expand(message, messages, values, true);
}

bool isStationCall(const std::string& call) {
  if (call.size() < 3 || call.size() > 12) return false;
  bool letter = false, digit = false;
  for (char c : call) {
    if (std::isupper(static_cast<unsigned char>(c))) letter = true;
    else if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    else if (c != '/') return false;
  }
  return letter && digit;
}

}  // namespace qso::keyer
