#include "messages.h"

#include <iterator>
#include <string>

namespace qso {

void showHelpMenu(Station& station, const std::vector<std::string>& extraRows) {
  static const char* const kMenu[] = {
      "    KESTOVAN MENU",
      "",
      " '?' DISPLAYS THIS MENU",
      " 'QSY <BAND> <MODE>' CHANGES BANDS",
      " 'DATE <MM/DD/YY>' CHANGES DATE",
      " 'MODE <MODE>' CHANGES MODES",
      " 'QRT' SAVES ALL CALLS AND EXITS",
      " 'QRX' SAVES ALL CALLS AND STOPS TIMER",
      " 'SAVE' SAVES ALL CALLS AND RESUMES",
      "        (NOTE: ALLOW 2-3 MIN FOR SAVE)",
      " 'TIME' SHOWS TOTAL TIME USED AND RATE",
      " 'STAT' GIVES STATUS ON CURRENT BAND",
      " 'SCORE' GIVES RUNNING TOTAL SCORE",
      " 'EDIT <QSO #>' EDITS ANY LOGGED ENTRY",
      " 'X' DELETES THE LAST ENTRY",
      " '-' ABORTS CURRENT ENTRY",
      " ENTRY FORMAT: 'CALL EXCHANGE <UTC>'",
      " ENTER THE CALL ONLY FOR DUPE CHECK",
      " ENTER CALL AND '?' TO LIST BANDS",
      "       ON WHICH A STATION IS NEEDED",
      " <> DENOTES OPTIONAL ENTRIES",
  };
  Screen& screen = station.screen;
  screen.clear();
  screen.line();
  screen.reverse();
  std::vector<std::string> rows(std::begin(kMenu), std::end(kMenu));
  rows.insert(rows.end() - 1, extraRows.begin(), extraRows.end());
  for (std::string row : rows) {
    row.resize(39, ' ');
    screen.line(row);
  }
  screen.normal();
}

void showDupeBanner(Station& station) {
  Screen& screen = station.screen;
  screen.bellLine();
  screen.reverse();
  screen.line("**************************************");
  screen.line("**  IT'S A DUPE  **  BOO  **  HISS  **");
  screen.line("**************************************");
  screen.normal();
}

void rejectEntry(Station& station) {
  station.screen.print("INVALID ENTRY. PLEASE TRY AGAIN.");
  station.screen.bellLine();
}

void reportAborted(Station& station) { station.screen.line("ABORTED"); }

void reportCantDelete(Station& station) {
  station.screen.print("CAN'T DELETE");
  station.screen.bellLine();
}

void rejectQsoNumber(Station& station) {
  station.screen.print("INVALID QSO #");
  station.screen.bellLine();
}

}  // namespace qso
