// The country file: loading the packaged cty.dat, and looking calls up in
// it, beside baselines measured in the same run:
//   country_file_bench [--file PATH] [--calls N]
// A lookup's figure is the median over batches of the time per call; its
// baseline is a std::unordered_map lookup of the same calls.  Loading's
// baseline is reading the file's bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "contest/country_file_source.h"
#include "figures.h"
#include "testsupport/temp_folder.h"

namespace qso::bench {
namespace {

constexpr double kMostLookupMicros = 10;
constexpr double kMostLoadMillis = 100;  // what the operator waits at start

// Calls of every kind the file knows: its exact calls, calls under each of
// its prefixes, and portable forms of some of them.
std::vector<std::string> callsOf(const std::string& text, std::size_t count) {
  std::vector<std::string> base;
  std::string token;
  bool inList = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!inList) {
      if (c == '\n') inList = true;
      continue;
    }
    if (c == ',' || c == ';' || c == '\n' || c == ' ' || c == '\r') {
      if (!token.empty()) {
        std::string call = token.substr(token[0] == '=' ? 1 : 0);
        call = call.substr(0, call.find_first_of("([{<~"));
        if (token[0] != '=') call += call.find_first_of("0123456789") == std::string::npos ? "1AB" : "XY";
        if (!call.empty()) base.push_back(call);
        token.clear();
      }
      if (c == ';') inList = false;
      continue;
    }
    token += c;
  }
  std::mt19937 random(20260101);
  std::vector<std::string> calls;
  const char* forms[] = {"", "", "", "", "", "/P", "/4", "KH6/", "/VE3", "/MM"};
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& call = base[random() % base.size()];
    std::string form = forms[random() % 10];
    calls.push_back(form.empty() ? call : form.back() == '/' ? form + call : call + form);
  }
  return calls;
}

template <typename Lookup>
double medianMicrosPerCall(const std::vector<std::string>& calls, Lookup lookup, std::size_t* sink) {
  constexpr std::size_t kBatch = 500;
  std::vector<double> perCall;
  for (std::size_t start = 0; start + kBatch <= calls.size(); start += kBatch) {
    Clock::time_point began = Clock::now();
    for (std::size_t i = start; i < start + kBatch; ++i) *sink += lookup(calls[i]);
    perCall.push_back(millisSince(began) * 1000.0 / kBatch);
  }
  return percentile(perCall, 0.5);
}

bool target(const char* what, double figure, const char* unit, double baseline, const char* baselineWhat, double goal) {
  bool ok = figure <= goal;
  std::printf("TARGET %s: %.3f %s (%.1fx of %s, %.3f %s; goal <= %.0f %s) %s\n", what, figure, unit, figure / baseline,
              baselineWhat, baseline, unit, goal, unit, ok ? "ok" : "SHORT");
  return ok;
}

int run(int argc, char** argv) {
  std::string path = contest::kSystemCountryFile;
  std::size_t count = 200000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--file") == 0) path = argv[i + 1];
    if (std::strcmp(argv[i], "--calls") == 0) count = std::strtoul(argv[i + 1], nullptr, 10);
  }
  std::vector<double> loads, reads;
  contest::CountryFileLoad load;
  std::size_t sink = 0;
  for (int round = 0; round < 15; ++round) {
    Clock::time_point began = Clock::now();
    sink += testsupport::readWholeFile(path).size();
    reads.push_back(millisSince(began));
    began = Clock::now();
    load = contest::readCountryFile(path);
    loads.push_back(millisSince(began));
    if (!load.file) {
      std::fprintf(stderr, "%s\n", load.error.c_str());
      return 2;
    }
  }
  const contest::CountryFile& file = *load.file;
  std::printf("%s, %zu countries\n", contest::countryFileLine(file).c_str(), file.entities().size());

  std::vector<std::string> calls = callsOf(testsupport::readWholeFile(path), count);
  std::unordered_map<std::string, int> plain;
  for (const std::string& call : calls) plain.emplace(call, static_cast<int>(call.size()));
  std::size_t found = 0;
  for (const std::string& call : calls) found += file.lookup(call).has_value();
  std::printf("%zu calls, %zu with a country\n", calls.size(), found);

  double baseline = 0, figure = 0;
  // Taking turns, so that both see the same machine.
  std::vector<double> baselines, figures;
  for (int round = 0; round < 5; ++round) {
    baselines.push_back(medianMicrosPerCall(
        calls,
        [&](const std::string& call) {
          auto at = plain.find(call);
          return at == plain.end() ? 0 : static_cast<std::size_t>(at->second);
        },
        &sink));
    figures.push_back(medianMicrosPerCall(
        calls,
        [&](const std::string& call) {
          std::optional<contest::CallInfo> info = file.lookup(call);
          return info ? static_cast<std::size_t>(info->cqZone) : 0;
        },
        &sink));
  }
  baseline = percentile(baselines, 0.5);
  figure = percentile(figures, 0.5);
  bool ok = target("looking a call up in the country file, median", figure, "us", baseline,
                   "a std::unordered_map lookup of the same call", kMostLookupMicros);
  ok = target("loading the whole country file, median", percentile(loads, 0.5), "ms", percentile(reads, 0.5),
              "reading its bytes", kMostLoadMillis) &&
       ok;
  if (sink == 42) std::printf("\n");  // keeps the work from being optimised away
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace qso::bench

int main(int argc, char** argv) { return qso::bench::run(argc, argv); }
