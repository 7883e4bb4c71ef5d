// A program's command line as one table of long options, shared by
// qsokeeper and qsoexport.  Each row names an option, its argument and the
// environment variable that may stand for it; the usage is made from the
// same rows, so the two never disagree.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qso {

// `environment` gives a variable's value, or nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

template <class Options>
struct OptionRow {
  const char* name;      // "--help"
  const char* argument;  // "HOST[:PORT]", or nullptr for a flag
  const char* variable;  // the environment variable that stands for it, or nullptr
  const char* help;
  // Takes the option's value (empty for a flag); an error text refuses it.
  std::function<std::string(Options&, const std::string&)> take;
};

// Reads `arguments` (the program name not included) into `options`: an
// option takes its value as "--name VALUE" or "--name=VALUE"; then each
// variable set and not empty stands for its option when the option was
// not given.  Returns the first error, or an empty text.
template <class Options>
std::string parseOptionTable(const std::vector<OptionRow<Options>>& rows, const std::vector<std::string>& arguments,
                             const Environment& environment, Options& options) {
  std::vector<bool> given(rows.size(), false);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string word = arguments[i], value;
    std::size_t equals = word.find('=');
    bool joined = word.rfind("--", 0) == 0 && equals != std::string::npos;
    if (joined) {
      value = word.substr(equals + 1);
      word.resize(equals);
    }
    std::size_t r = 0;
    while (r < rows.size() && word != rows[r].name) ++r;
    if (r == rows.size()) return "unknown option " + arguments[i];
    const OptionRow<Options>& row = rows[r];
    if (row.argument && !joined) {
      if (i + 1 == arguments.size()) return word + " needs " + row.argument;
      value = arguments[++i];
    } else if (!row.argument && joined) {
      return word + " takes no value";
    }
    if (std::string error = row.take(options, value); !error.empty()) return error;
    given[r] = true;
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!rows[r].variable || given[r]) continue;
    const char* value = environment(rows[r].variable);
    if (!value || !*value) continue;
    if (std::string error = rows[r].take(options, value); !error.empty())
      return error + " (from " + rows[r].variable + ")";
  }
  return "";
}

// `text`'s words in lines of at most `width` characters, the first going
// on from `column`, the others indented to it; a word too long for a line
// has a line of its own.
std::string wrapText(const std::string& text, std::size_t column, std::size_t width);

// The rows as a usage's list of options, in lines of at most 79
// characters: the option and its argument, then its help and the variable
// that stands for it.
template <class Options>
std::string optionList(const std::vector<OptionRow<Options>>& rows) {
  constexpr std::size_t helpColumn = 28;
  std::string list;
  for (const OptionRow<Options>& row : rows) {
    std::string left = std::string("  ") + row.name + (row.argument ? std::string(" ") + row.argument : "");
    if (left.size() + 2 <= helpColumn) left.resize(helpColumn, ' ');
    else left += "\n" + std::string(helpColumn, ' ');
    std::string help = std::string(row.help) + (row.variable ? std::string(" (or ") + row.variable + ")" : "");
    list += left + wrapText(help, helpColumn, 79) + "\n";
  }
  return list;
}

}  // namespace qso
