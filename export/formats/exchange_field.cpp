/*
 * Tests exchange words against the shape each field kind allows, and from that picks the ADIF
 * field a value belongs to. fitsKind is the gate: adifMeaning and adifSlot both ask it before they
 * give a value a specific place. Shape alone is loose, so adifMeaning narrows it further with
 * number ranges, place lookups and the template's label. Nothing here keeps state, and letters
 * must already be upper case.
 */
#include "export/formats/exchange_field.h"

#include <string>

#include "export/formats/adif_places.h"

namespace qso {
namespace {

bool digits(std::string_view text, std::size_t least, std::size_t most) {
  if (text.size() < least || text.size() > most) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool letters(std::string_view text, std::size_t least, std::size_t most, char first = 'A', char last = 'Z') {
  if (text.size() < least || text.size() > most) return false;
  for (char c : text)
    if (c < first || c > last) return false;
  return true;
}

// The first digit is 1 to 5 and no later one is 0: 59 and 599 fit, 05, 590 and 5NN don't.
bool isReport(std::string_view text) {
  return (text.size() == 2 || text.size() == 3) && text[0] >= '1' && text[0] <= '5' && digits(text.substr(1), 1, 2) &&
         text.find('0', 1) == std::string_view::npos;
}

bool isGrid(std::string_view text) {
  if (text.size() != 4 && text.size() != 6) return false;
  return letters(text.substr(0, 2), 2, 2, 'A', 'R') && digits(text.substr(2, 2), 2, 2) &&
         (text.size() == 4 || letters(text.substr(4), 2, 2, 'A', 'X'));
}

// For "2A" n stops at 1 and "A" is left. For "12" n reaches the end, the rest is empty and fails
// the one-letter minimum.
bool isEntryClass(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n >= 1 && n <= 2 && letters(text.substr(n), 1, 2);
}

bool isWord(std::string_view text) {
  if (text.empty()) return false;
  // Bytes above 127 fail whether char is signed (below blank) or unsigned (above '~').
  for (char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace

// Kinds overlap: "59" fits report, serial, check and zone alike, so a fit doesn't tell which field
// a word belongs to; layExchange settles that by field order and score.
bool fitsKind(FieldKind kind, std::string_view value) {
  switch (kind) {
    case FieldKind::report: return isReport(value);
    case FieldKind::serial: return digits(value, 1, 6);
    case FieldKind::precedence:
      // The size test comes first because value[0] can't be read from an empty value.
      return value.size() == 1 && std::string_view("ABMQSU").find(value[0]) != std::string_view::npos;
    case FieldKind::check: return digits(value, 2, 2);
    case FieldKind::section: return letters(value, 2, 3);
    case FieldKind::zone: return digits(value, 1, 2);
    case FieldKind::grid: return isGrid(value);
    case FieldKind::entryClass: return isEntryClass(value);
    case FieldKind::location:
    case FieldKind::name:
    case FieldKind::exchange: return isWord(value);
  }
  return false;
}

// Must name the same kinds that fitsKind sends to isWord: layExchange counts fields of these kinds
// against a layout, to prefer stricter ones.
bool takesAnyWord(FieldKind kind) {
  return kind == FieldKind::location || kind == FieldKind::name || kind == FieldKind::exchange;
}

std::string whatKindTakes(FieldKind kind) {
  switch (kind) {
    case FieldKind::report: return "A REPORT SUCH AS 59 OR 599";
    case FieldKind::serial: return "DIGITS, SUCH AS 123";
    case FieldKind::precedence: return "ONE OF A, B, M, Q, S, U";
    case FieldKind::check: return "TWO DIGITS, SUCH AS 86";
    case FieldKind::section: return "TWO OR THREE LETTERS, SUCH AS CT OR ENY";
    case FieldKind::zone: return "ONE OR TWO DIGITS, SUCH AS 5";
    case FieldKind::grid: return "A GRID SQUARE SUCH AS FN31 OR FN31PR";
    case FieldKind::entryClass: return "DIGITS AND LETTERS, SUCH AS 2A";
    case FieldKind::location:
    case FieldKind::name:
    case FieldKind::exchange: return "ONE WORD WITHOUT BLANKS";
  }
  return "";
}

AdifMeaning adifMeaning(FieldKind kind, std::string_view label, std::string_view value) {
  if (!fitsKind(kind, value)) return AdifMeaning::none;
  auto labelHas = [label](std::string_view word) { return label.find(word) != std::string_view::npos; };
  // The digits test keeps std::stoi from throwing on a word such as "CT", and its two-digit limit
  // rules out overflow.
  auto number = [value](int least, int most) {
    if (!digits(value, 1, 2)) return false;
    int n = std::stoi(std::string(value));
    return n >= least && n <= most;
  };
  switch (kind) {
    case FieldKind::report: return AdifMeaning::report;
    case FieldKind::serial: return AdifMeaning::serial;
    case FieldKind::precedence: return AdifMeaning::precedence;
    case FieldKind::check: return AdifMeaning::check;
    case FieldKind::section: return isArrlSection(value) ? AdifMeaning::section : AdifMeaning::none;
    // A zone of 41 to 99, or 0, has the right shape but is no CQ zone, so it gets none.
    case FieldKind::zone: return number(1, 40) ? AdifMeaning::cqZone : AdifMeaning::none;
    case FieldKind::grid: return AdifMeaning::grid;
    case FieldKind::entryClass: return AdifMeaning::entryClass;
    case FieldKind::name: return AdifMeaning::name;
    case FieldKind::location:
    case FieldKind::exchange:
      // Labels may offer alternatives, so the value has to agree too: under "ITU ZONE OR SOCIETY",
      // "28" is a zone while "ARRL" falls through to none.
      if (labelHas("ITU ZONE") && number(1, 90)) return AdifMeaning::ituZone;
      if (labelHas("SECTION") && isArrlSection(value)) return AdifMeaning::section;
      if ((labelHas("STATE") || label == "LOCATION") && isStateOrProvince(value)) return AdifMeaning::state;
      return AdifMeaning::none;
  }
  return AdifMeaning::none;
}

// A value that doesn't fit its kind still gets a slot: "5NN" in a report field goes to text, where
// adifMeaning would answer none.
AdifSlot adifSlot(FieldKind kind, std::string_view value) {
  if (kind == FieldKind::report && fitsKind(kind, value)) return AdifSlot::report;
  if (kind == FieldKind::serial && fitsKind(kind, value)) return AdifSlot::serial;
  return AdifSlot::text;
}

}  // namespace qso
