#include "export/questions/moment_questions.h"

#include "contest/number_format.h"

namespace qso {
namespace {

std::optional<std::string> dateAnswer(const std::string& text) {
  if (readLogDate(text)) return text;
  return std::nullopt;
}

std::optional<std::string> timeAnswer(const std::string& text) { return readLogTime(text); }

// "QSO # 12 W1AB: TIME 2400 CANNOT BE READ.", a team's "RUN1 QSO # 12 ...".
std::string what(const LoggedQso& qso, const std::string& item, const std::string& logged) {
  std::string head =
      (qso.position.empty() ? "" : qso.position + " ") + "QSO #" + formatNumber(qso.number) + qso.call + ": ";
  if (logged.empty()) return head + "NO " + item + " LOGGED.";
  return head + item + " " + logged + " CANNOT BE READ.";
}

}  // namespace

void settleMoment(Questions& ask, LoggedQso& qso) {
  // Each position numbers its own QSOs: its name keeps their answers apart.
  const std::string n = (qso.position.empty() ? "" : qso.position + " ") + std::to_string(qso.number);
  if (!qso.readDate)
    qso.readDate =
        readLogDate(ask.answer({"DATE OF QSO " + n + " " + qso.date, what(qso, "DATE", qso.date) + " DATE (MM/DD/YY)",
                                dateAnswer, "A DATE MM/DD/YY, SUCH AS 11/08/86."}));
  if (!qso.readTime)
    qso.readTime = ask.answer({"TIME OF QSO " + n + " " + qso.time, what(qso, "TIME", qso.time) + " UTC", timeAnswer,
                               "FOUR DIGITS HHMM, SUCH AS 1805."});
}

}  // namespace qso
