// The log for the station's general logbook, in ADIF 3.
#pragma once

#include <string>
#include <vector>

#include "contest/call_info.h"
#include "export/formats/contest_template.h"
#include "export/formats/export_qso.h"

namespace qso {

// A header, then one record a line; every field as <NAME:length>value.
// Each exchange value goes where its template field's kind says: reports
// to RST_SENT/RST_RCVD, serials to STX/SRX, the rest of the sent side, in
// order, to STX_STRING; SRX_STRING has the received exchange as typed.
// A logbook's own fields (GRIDSQUARE, CQZ, ITUZ, STATE, ARRL_SECT, NAME,
// PRECEDENCE, CHECK, CLASS, and the sent side's MY_GRIDSQUARE, MY_STATE,
// MY_CQ_ZONE, MY_ITU_ZONE, MY_ARRL_SECT) come besides, where a value is one;
// so do the worked call's DXCC, COUNTRY and CONT, where `countryOf` (the
// country file's lookup, DXCC's list) knows the call's DXCC entity.
std::string composeAdif(const ExportStation& station, const ContestTemplate& layout, const std::vector<ExportQso>& qsos,
                        const contest::CallLookup& countryOf = nullptr);

// A frequency in Hz as ADIF's MHz, without trailing zeros: 14.0253.
std::string adifMegahertz(std::uint64_t hz);

}  // namespace qso
