// The QSO-line templates of the contests, as their sponsors publish them:
// after "QSO: freq mo date time", the sent call and exchange, then the
// worked call and the received exchange, each field at its column, and
// for some the transmitter-ID column of multi-transmitter entries.
//
// The table is data, one row a contest; a contest with no row of its own
// takes the row of its kind (a state QSO party's "*-QSO-PARTY"), else the
// generic row: report and one exchange word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/formats/exchange_field.h"

namespace qso {

struct TemplateField {
  std::string label;  // as the question names it: "NR", "CK", "ZONE"
  FieldKind kind;
  int column;  // first column, counted from 1
  int width;
  bool rightAligned = false;  // numbers the template shows flush right
};

struct ContestTemplate {
  std::string title;  // the row's name, shown to the operator
  int callWidth;      // both calls
  int sentCallColumn, workedCallColumn;
  std::vector<TemplateField> sent, received;  // after each call
  int transmitterColumn = 0;                  // 0: the template has none
};

// Where a multi-transmitter log writes each QSO's transmitter: at the
// template's own column, else, as Cabrillo's common template has it, one
// blank after the last received field, the last item of the line.
int transmitterColumnOf(const ContestTemplate& layout);

// The template a sponsor's contest name takes (case and blanks at either
// end aside).
const ContestTemplate& templateFor(std::string_view contestName);

// Whether a row of its own or of its kind answers to the name; the
// others take the generic row.
bool hasTemplate(std::string_view contestName);

// The names of the rows closest to a name no row answers to: those that
// share the most words with it (in the name or the row's title: FIELD-DAY
// and ARRL-FD, "ARRL FIELD DAY"), then the fewest letters apart; at most
// `most`.
std::vector<std::string> closestContestNames(std::string_view contestName, std::size_t most = 4);

// The table itself: templateFor and closestContestNames read it, and the
// tests check every row of it.
struct TemplateRow {
  std::vector<std::string> names;  // "*" before a name: any name ending so
  ContestTemplate layout;
};
const std::vector<TemplateRow>& templateRows();

}  // namespace qso
