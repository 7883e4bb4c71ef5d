// The keyer of --keyer rig: CW through the radio's own keyer, by hamlib's
// send_morse and stop_morse on the radio part's link (so the prompt never
// waits for the radio).  A radio takes only so much text at once (a
// Kenwood 24 characters, say) and drops the rest: each message goes in
// pieces cut between words.  The speed marks of cwdaemon's texts ('+' and
// '-') mean nothing to a radio and are left out.
#pragma once

#include <string>
#include <vector>

#include "keyer/keyer.h"
#include "rig/radio_link.h"

namespace qso::keyer {

// `text` in pieces of at most `most` characters, cut at blanks where it can.
std::vector<std::string> morsePieces(const std::string& text, std::size_t most);

class RigKeyer : public Keyer {
 public:
  RigKeyer(RadioLink& link, std::string radioName, std::size_t mostAtOnce = 24)
      : link_(link), name_("RADIO " + std::move(radioName)), most_(mostAtOnce) {}

  void send(const std::string& text, int wpm) override;
  void setSpeed(int) override {}  // the radio's own keyer speed is set on the radio
  void stop() override { link_.stopMorse(); }
  // Not heard from until the link has first come up: a radio still being
  // reached at start-up is no keyer gone silent.
  KeyerHealth health() override {
    if (link_.linked()) seenUp_ = true;
    return link_.linked() ? KeyerHealth::answering : seenUp_ ? KeyerHealth::notAnswering : KeyerHealth::unknown;
  }
  std::string name() const override { return name_; }

 private:
  RadioLink& link_;
  std::string name_;
  std::size_t most_;
  bool seenUp_ = false;
};

}  // namespace qso::keyer
