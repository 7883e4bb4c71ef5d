// What the call entry tells a listener at its steps, so that a part of its
// own (the keyer) can send the right message the moment the operator
// presses Enter.  A station without such a part has none, and nothing is
// told.
#pragma once

namespace qso {

class EntryEvents {
 public:
  virtual ~EntryEvents() = default;
  // The call is good and not a dupe; `alone`: nothing followed it on the
  // line, so the exchange is asked for next.
  virtual void callAccepted(bool alone) = 0;
  // The call is a dupe (in this log or another position's).
  virtual void callIsDupe() = 0;
  // The exchange and time are taken: the QSO is logged next.
  virtual void exchangeTaken() = 0;
};

}  // namespace qso
