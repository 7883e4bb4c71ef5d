// The kinds of field a contest's exchange is made of, as the QSO-line
// templates name them: what a value of each kind looks like, what it is
// called when it is asked for, and where ADIF puts it.
#pragma once

#include <string>
#include <string_view>

namespace qso {

enum class FieldKind {
  report,      // RST: 59, 599
  serial,      // the QSO's number: 1, 123
  precedence,  // Sweepstakes' one letter: A, B, M, Q, S, U
  check,       // two digits, the year first licensed
  section,     // two or three letters: CT, ENY
  zone,        // one or two digits
  grid,        // Maidenhead locator: FN31, FN31PR
  entryClass,  // digits and letters: 2A, 1H
  location,    // state, province, county, country: any word
  name,        // any word
  exchange,    // any word
};

// Whether `value` is a value of `kind`.  Kinds that take any word are
// the weak ones: a value that fits a stronger kind belongs there first.
bool fitsKind(FieldKind kind, std::string_view value);
bool takesAnyWord(FieldKind kind);

// What a value of the kind is, for a question and its refusal:
// "TWO DIGITS, SUCH AS 86".
std::string whatKindTakes(FieldKind kind);

// What a logbook's ADIF field says of a value: the field it is written
// to, on the received side (CQZ) and the sent side (MY_CQ_ZONE) alike;
// none where ADIF has no field for it, or the value is not one (a county
// is no STATE, "100" no ITU zone).  Fields that take several kinds (a
// state or a power) go by the template's label.
enum class AdifMeaning {
  none,
  report,
  serial,
  precedence,
  check,
  section,
  cqZone,
  ituZone,
  grid,
  entryClass,
  name,
  state
};
AdifMeaning adifMeaning(FieldKind kind, std::string_view label, std::string_view value);

enum class AdifSlot { report, serial, text };
// RST_SENT/RST_RCVD only for reports, STX/SRX only for serials (an
// integer there that is no number costs the QSO), the rest in the strings.
AdifSlot adifSlot(FieldKind kind, std::string_view value);

}  // namespace qso
