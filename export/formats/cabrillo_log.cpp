#include "export/formats/cabrillo_log.h"

namespace qso {
namespace {

constexpr std::uint64_t kHfLimitHz = 30'000'000;

void tag(std::string& file, const std::string& name, const std::string& value) {
  file += name + ":" + (value.empty() ? "" : " " + value) + "\r\n";
}

// One QSO line, built field by field at the template's columns.
class QsoLine {
 public:
  QsoLine(const ExportQso& qso, std::vector<ExportWarning>& warnings) : qso_(qso), warnings_(warnings) {}

  void put(int column, int width, const std::string& label, const std::string& value, bool right = false) {
    std::string text = value;
    if (text.size() > static_cast<std::size_t>(width)) {
      warnings_.push_back(
          {qso_.number, label + " \"" + value + "\" CUT TO " + std::to_string(width) + " CHARACTERS", qso_.position});
      text.resize(static_cast<std::size_t>(width));
    }
    if (right) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    if (line_.size() < static_cast<std::size_t>(column - 1)) line_.append(column - 1 - line_.size(), ' ');
    line_ += text;
  }
  void put(const TemplateField& field, const std::string& value) {
    put(field.column, field.width, field.label, value, field.rightAligned);
  }
  std::string text() const { return line_.substr(0, line_.find_last_not_of(' ') + 1); }

 private:
  const ExportQso& qso_;
  std::vector<ExportWarning>& warnings_;
  std::string line_ = "QSO:";
};

std::string qsoLine(const ExportQso& q, const ExportStation& station, const ContestTemplate& layout,
                    std::vector<ExportWarning>& warnings) {
  QsoLine line(q, warnings);
  line.put(6, 5, "FREQUENCY", cabrilloFrequency(q), true);
  line.put(12, 2, "MODE", q.mode.cabrillo);
  line.put(15, 10, "DATE", isoDate(q.date));
  line.put(26, 4, "TIME", q.time);
  line.put(layout.sentCallColumn, layout.callWidth, "YOUR CALL", station.callsign);
  for (std::size_t f = 0; f < layout.sent.size(); ++f) line.put(layout.sent[f], q.sent[f]);
  line.put(layout.workedCallColumn, layout.callWidth, "CALL", q.call);
  for (std::size_t f = 0; f < layout.received.size(); ++f) line.put(layout.received[f], q.received[f]);
  if (!q.transmitterId.empty()) line.put(transmitterColumnOf(layout), 1, "TRANSMITTER", q.transmitterId);
  return line.text();
}

}  // namespace

std::string cabrilloFrequency(const ExportQso& q) {
  if (q.frequencyHz > 0 && q.frequencyHz < kHfLimitHz) return std::to_string(q.frequencyHz / 1000);
  return q.band->cabrilloFrequency;
}

CabrilloLog composeCabrillo(const ExportStation& station, const ContestTemplate& layout,
                            const std::vector<ExportQso>& qsos) {
  CabrilloLog log;
  std::string& file = log.text;
  tag(file, "START-OF-LOG", "3.0");
  tag(file, "CREATED-BY", std::string(kProgramName) + " " + kProgramVersion);
  tag(file, "CALLSIGN", station.callsign);
  tag(file, "CONTEST", station.contest);
  for (const auto& [name, value] : station.tags) tag(file, name, value);
  for (const ExportQso& q : qsos) file += qsoLine(q, station, layout, log.warnings) + "\r\n";
  tag(file, "END-OF-LOG", "");
  return log;
}

}  // namespace qso
