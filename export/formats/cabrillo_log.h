// The log as the contest sponsor wants it, in Cabrillo 3.0.
#pragma once

#include <string>
#include <vector>

#include "export/formats/contest_template.h"
#include "export/formats/export_qso.h"
#include "export/formats/logged_qso.h"

namespace qso {

struct CabrilloLog {
  std::string text;                     // lines ended by CR LF
  std::vector<ExportWarning> warnings;  // every value cut to fit its field
};

// The header, then one line a QSO in the order given, each item at its
// template column; a value too long for its field is cut to fit.
CabrilloLog composeCabrillo(const ExportStation& station, const ContestTemplate& layout,
                            const std::vector<ExportQso>& qsos);

// The QSO line's frequency: the radio's in kHz below 30 MHz, else the
// band's Cabrillo name.
std::string cabrilloFrequency(const ExportQso& qso);

}  // namespace qso
