// The exchange words as the operator typed them (the report word and the
// multiplier word) laid onto a template's received fields, in order.  A
// word may carry several fields without blanks, as Sweepstakes operators
// type "123B74": it is split where letters and digits meet, by the kinds
// of the fields it lands on.
#pragma once

#include <string>
#include <vector>

#include "export/formats/exchange_field.h"

namespace qso {

struct LaidExchange {
  std::vector<std::string> values;        // one per field; "" where no word filled it
  std::vector<std::size_t> notOfItsKind;  // fields holding a whole word of another kind
  std::vector<std::string> leftOver;      // words no field was left for
};

// The layout that leaves the fewest words out, then puts the fewest
// words where they do not fit, then leaves the fewest fields blank, then
// uses the fewest any-word fields; between equals, the one that leaves
// the earlier fields blank (a lone "14" in a report-and-zone exchange is
// the zone, the operator's multiplier word).
LaidExchange layExchange(const std::vector<std::string>& words, const std::vector<FieldKind>& kinds);

}  // namespace qso
