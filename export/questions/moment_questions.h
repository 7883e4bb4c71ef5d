// A QSO whose logged date or time cannot be read is asked for, so that
// both files are complete; the answer is remembered with the text it
// stands for, and the log itself is never changed.
#pragma once

#include "export/formats/logged_qso.h"
#include "export/questions/questions.h"

namespace qso {

// Sets `readDate` and `readTime` of `qso`, asking for each that is unset.
void settleMoment(Questions& ask, LoggedQso& qso);

}  // namespace qso
