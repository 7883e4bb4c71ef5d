#include "contest/team_names.h"

#include <zlib.h>

#include <cstdio>

namespace qso::team {

bool TeamNames::fits(std::string_view subject, const TeamEvent& event) const {
  if (isQsoEvent(event.kind)) return subject == eventsOf(event.position);
  if (event.kind == EventKind::setup) return subject == setup();
  if (event.kind == EventKind::digest) return subject == eventsOf(event.position);
  return false;
}

std::optional<TeamEvent> TeamNames::eventOn(std::string_view subject, std::string_view data) const {
  std::optional<TeamEvent> event = parseEvent(data);
  if (!event || !fits(subject, *event)) return std::nullopt;
  return event;
}

TeamNames teamNamesFor(const std::string& contestName) {
  std::string safe;
  for (char c : contestName.substr(0, 32)) safe += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
  uLong check = crc32(0, reinterpret_cast<const Bytef*>(contestName.data()), static_cast<uInt>(contestName.size()));
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(check & 0xFFFFFFFFUL));
  std::string token = safe + "_" + hex;
  return {"QSOKEEPER_" + token, "qsokeeper." + token};
}

}  // namespace qso::team
