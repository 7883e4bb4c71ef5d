// A call history: what each call sent as its exchange before.  Two forms:
// a header "!!Order!!,Call,..." naming the columns (Exch1, Exch2, ... the
// exchange, UserText a note of the file's author), or a plain CSV of
// CALL,FIELD... whose fields after the call are the exchange (the form of
// the hamradio-files package's WAG_call_history.txt).  "#" lines are
// comments in both.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qso::scp {

struct HistoryEntry {
  std::vector<std::string> exchange;  // in order; empty fields dropped
  std::string userText;
};

struct CallHistory {
  std::unordered_map<std::string, HistoryEntry> calls;  // by normalCall
  std::string error;  // "line N: why"; empty when the file was taken
};

CallHistory parseCallHistory(std::string_view text);

// The exchange fields joined by blanks, empty when there are none.
std::string exchangeLine(const HistoryEntry& entry);

}  // namespace qso::scp
