// Super check partial on the full master list: what one key costs (the
// calls holding the typed text and those one character away), what the
// start-up's load of 100,000 calls costs, and what the index holds in
// memory, each beside a baseline measured in the same run.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/console.h"
#include "core/printer.h"
#include "core/station.h"
#include "figures.h"
#include "files/contest_log.h"
#include "contest/disk.h"
#include "scp/scp_part.h"
#include "scp/call_index.h"
#include "scp/master_file.h"
#include "scp/safe_read.h"
#include "testsupport/temp_folder.h"

namespace {

using qso::bench::millisSince;
using qso::bench::percentile;
namespace scp = qso::scp;

bool target(const char* what, double figure, const char* unit, double baseline, const char* baselineWhat,
            double goalRatio, double goalAbsolute) {
  double ratio = baseline > 0 ? figure / baseline : 0;
  bool ok = ratio <= goalRatio && figure <= goalAbsolute;
  std::printf("TARGET %s: %.3f %s (%.2fx of %s, goal <= %gx and <= %g %s) %s\n", what, figure, unit, ratio,
              baselineWhat, goalRatio, goalAbsolute, unit, ok ? "ok" : "SHORT");
  return ok;
}

// What one would write first: every call's find, every call's distance.
std::size_t plainScan(const std::vector<std::string>& calls, const std::string& part) {
  std::size_t found = 0;
  for (const std::string& call : calls) found += call.find(part) != std::string::npos || scp::oneCharacterApart(part, call);
  return found;
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

struct QuietConsole : qso::Console {
  void write(std::string_view) override {}
  std::optional<std::string> readLine() override { return std::nullopt; }
  void clearScreen() override {}
  void reverseVideo() override {}
  void normalVideo() override {}
};
struct QuietPrinter : qso::Printer {
  void printLine(std::string_view) override {}
};

// The whole line under the prompt, as a key asks for it, with a log of
// `qsos` QSOs (calls of the list) on the disk: its median in milliseconds.
double wholeKeys(const std::vector<std::string>& calls, const std::vector<std::string>& parts, int qsos) {
  testsupport::TempFolder folder("scp-bench-log");
  QuietConsole console;
  qso::Screen screen(console);
  qso::SystemClock clock;
  QuietPrinter printer;
  qso::ContestState state;
  qso::createNewContest(state, 2, 4e6);
  state.bandName[1] = "20";
  state.bandName[2] = "40";
  state.currentSheet = 1;
  qso::Station station{state, screen, clock, printer};
  qso::RealDisk disk(folder.path());
  qso::ContestLog log(disk, state);
  log.open();
  for (int n = 1; n <= qsos; ++n) {
    qso::QsoRecord record{"01/01/27", "1200", calls[static_cast<std::size_t>(n) * 23 % calls.size()], "20", "CW",
                          "599 - 5"};
    qso::QsoCompanion companion;
    companion.sheet = 1 + n % 2;
    log.writeQso(n, record, companion);
  }
  state.nextQsoNumber = qsos + 1;
  qso::scp::ScpOptions options;
  options.scp = true;
  options.masterFile = qso::scp::kPackagedMaster;
  qso::scp::ScpPart part(station, log, options);
  part.load();
  part.liveLine("W1");  // the log read once, as the first key after start does
  std::vector<double> keys;
  std::size_t shown = 0;
  for (const std::string& typed : parts) {
    auto start = qso::bench::Clock::now();
    shown += part.liveLine(typed).size();
    keys.push_back(millisSince(start));
  }
  if (shown == 0) std::fprintf(stderr, "no line shown\n");
  return percentile(keys, 0.5);
}

}  // namespace

int main() {
  const char* path = "/usr/share/hamradio-files/MASTER.SCP";
  scp::FileText file = scp::readFieldFile(path, 16 << 20);
  scp::MasterList list = scp::parseMasterList(file.text);
  if (!file.error.empty() || !list.error.empty() || list.calls.size() < 50000) {
    std::fprintf(stderr, "%s: %s%s\n", path, file.error.c_str(), list.error.c_str());
    return 1;
  }
  bool ok = true;

  // One key: parts of 2 to 6 characters cut from calls all through the list.
  std::size_t before = heapInUse();
  scp::CallIndex index(list.calls);
  std::size_t indexBytes = heapInUse() - before;
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < list.calls.size(); i += 211) {
    const std::string& call = list.calls[i];
    std::size_t length = 2 + i % 5;
    if (call.size() >= length) parts.push_back(call.substr(call.size() - length));
  }
  std::vector<double> keys, plain;
  std::size_t seen = 0;
  for (const std::string& part : parts) {
    auto start = qso::bench::Clock::now();
    seen += index.containing(part, static_cast<std::size_t>(-1)).size() + index.oneAway(part, 40).size();
    keys.push_back(millisSince(start));
    start = qso::bench::Clock::now();
    seen += plainScan(list.calls, part);
    plain.push_back(millisSince(start));
  }
  std::printf("%zu calls, %zu parts typed, %zu matches seen\n", index.size(), parts.size(), seen);
  ok &= target("one key's matches on MASTER.SCP, median", percentile(keys, 0.5), "ms", percentile(plain, 0.5),
               "a plain scan of every call", 1.0, 2.0);

  ok &= target("the line under the prompt with a log of 3,000 QSOs, median", wholeKeys(list.calls, parts, 3000), "ms",
               percentile(plain, 0.5), "a plain scan of every call", 1.5, 2.0);

  // The start-up: 100,000 calls from a file, read, checked and indexed.
  testsupport::TempFolder folder("scp-bench");
  std::string big = file.text;
  for (int i = 0; i < 100000 - static_cast<int>(list.calls.size()); ++i) big += "Q" + std::to_string(i) + "ZZ\n";
  folder.write("MASTER.SCP", big);
  std::vector<double> loads, reads;
  for (int run = 0; run < 15; ++run) {
    auto start = qso::bench::Clock::now();
    scp::FileText text = scp::readFieldFile(folder.file("MASTER.SCP"), 16 << 20);
    scp::CallIndex loaded(scp::parseMasterList(text.text).calls);
    loads.push_back(millisSince(start));
    if (loaded.size() < 100000) {
      std::fprintf(stderr, "the big list holds only %zu calls\n", loaded.size());
      return 1;
    }
    // The least any load does: the bytes read and cut into lines.
    start = qso::bench::Clock::now();
    scp::FileText again = scp::readFieldFile(folder.file("MASTER.SCP"), 16 << 20);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < again.text.size(); at = end + 1) {
      end = again.text.find('\n', at);
      if (end == std::string::npos) end = again.text.size();
      lines.emplace_back(again.text, at, end - at);
    }
    reads.push_back(millisSince(start));
  }
  ok &= target("load of 100,000 calls, median", percentile(loads, 0.5), "ms", percentile(reads, 0.5),
               "reading the file into lines", 15.0, 100.0);

  double mib = static_cast<double>(indexBytes) / (1024.0 * 1024.0);
  ok &= target("the index of MASTER.SCP in memory", mib, "MiB", static_cast<double>(file.text.size()) / (1024.0 * 1024.0),
               "the file's size", 6.0, 4.0);
  return ok ? 0 : 1;
}
