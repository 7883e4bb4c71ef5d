// The small contest the export's tests run on: three sheets (one of them
// not a plain band name), a QSO deleted by an edit, a cut exchange, dates
// typed and from the clock, and a QSO logged out of time order.
#pragma once

#include <string>

#include "contest/file_names.h"
#include "contest/qso_record.h"
#include "contest/testing/memory_disk.h"
#include "testsupport/temp_folder.h"

namespace qso {

inline std::string testdataFile(const std::string& name) {
  return testsupport::readWholeFile(std::string(EXPORT_TESTDATA) + "/" + name);
}

inline std::string testContestLog() {
  const QsoRecord records[] = {
      {"11/08/86", "2100", "W1AB", "80", "CW", "599 *      CT"},
      {"11/08/86", "2105", "K3AX", "40CW", "CW", "599 *      NH"},
      {"11/08/86", "2107", "*", "40CW", "CW", "599 - NH"},
      {"11-09-86", "0130", "N3AX", "20M", "SSB", "59 - CT"},
      {"11-09-86", "0131", "VE3XYZ", "20M", "SSB", "12345 *      ON"},  // ONTARIO, cut
      {"11/08/86", "2359", "W9XX", "80", "cw", "599 *      IL"},
      // Left by an earlier, longer contest: beyond the QSO count.
      {"10/01/86", "1200", "K9OLD", "20M", "CW", "599 - WI"},
  };
  std::string log;
  for (const QsoRecord& record : records) log += formatQsoRecord(record);
  return log;
}

// The contest's folder as QRT left it.
inline void putTestContest(MemoryDisk& disk) {
  disk.files[kStateFileName] = testdataFile("DUPELOGA");
  disk.files[kLogFileName] = testContestLog();
}

}  // namespace qso
