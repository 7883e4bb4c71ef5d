// A printer for tests: keeps the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/printer.h"

namespace qso {

class RecordingPrinter : public Printer {
 public:
  void printLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace qso
