// The ways a run of the logger ends other than QRT: the operator's input
// ran out, or a file, printer or memory fault that has no recovery.
#pragma once

#include <stdexcept>
#include <string>

namespace qso {

class ProgramEnd : public std::runtime_error {
 public:
  enum class Kind { inputEnded, fault };
  ProgramEnd(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Ends the run with a fault message such as "Disk full" or "Device fault".
[[noreturn]] inline void fault(const std::string& message) { throw ProgramEnd(ProgramEnd::Kind::fault, message); }

}  // namespace qso
