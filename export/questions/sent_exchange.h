// The exchange the station sent: asked once for each field of the
// contest's template, "#" standing for the QSO's number where the field
// is a serial.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/formats/contest_template.h"
#include "export/questions/questions.h"

namespace qso {

// One answer a sent field, kept as "SENT <LABEL>".
std::vector<std::string> askSentExchange(Questions& ask, const ContestTemplate& layout);

// The values sent in QSO `number`, made on `mode` (its Cabrillo code).
// A report follows the mode: 59 on phone, 599 on CW, RTTY and digital,
// unless the answer gave one per mode ("CW:579 PH:57").
std::vector<std::string> sentInQso(const std::vector<std::string>& answers, const ContestTemplate& layout, int number,
                                   const std::string& mode);

// A sent report answer's report on `mode`, or none when it is no answer
// a report question takes.
std::optional<std::string> reportOnMode(const std::string& answer, const std::string& mode);

}  // namespace qso
