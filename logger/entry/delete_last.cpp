#include "entry/delete_last.h"

#include "core/messages.h"
#include "entry/dupe_table.h"
#include "entry/multipliers.h"

namespace qso {

void deleteLastQso(Station& station) {
  ContestState& s = station.state;
  if (s.undoSlot == 0) {
    reportCantDelete(station);
    return;
  }
  undoLastStore(s);
  s.nextQsoNumber -= 1;
  s.sheetQsoCount[s.undoSheet] -= 1;
  dropMultiplier(s, s.undoSheet, s.undoMultiplier);
  if (s.hardCopy()) station.printer.printLine("-- PREVIOUS CALL DELETED --");
  station.screen.line(" DELETED");
}

}  // namespace qso
