// The exchange the station sent: asked once for each field of the
// contest's template, "#" standing for the QSO's number where the field
// is a serial.
#pragma once

#include <string>
#include <vector>

#include "contest_template.h"
#include "questions.h"

namespace qso {

// One answer a sent field, kept as "SENT <LABEL>".
std::vector<std::string> askSentExchange(Questions& ask, const ContestTemplate& layout);

// The values sent in QSO `number`.
std::vector<std::string> sentInQso(const std::vector<std::string>& answers, int number);

}  // namespace qso
