// The exported files read back by readers made elsewhere: every Cabrillo
// file by the TrustedQSL library's Cabrillo reader, every ADIF file by
// the npm package tcadif, which checks every field's type and
// enumeration and the fields a QSO must have.
//
// TrustedQSL knows the worked call's field for the contests of its own
// list (ARRL-SS-CW, CQ-WW-SSB, ARRL-VHF-JUN, NY-QSO-PARTY here); for
// others (ARRL-FD) it looks for the call itself.  Debian ships the
// library without its headers: the few functions of its Cabrillo API
// (cabrillo.h) are declared here and taken from the library at run time.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export/formats/adif_contest_id.h"
#include "export/formats/contest_template.h"
#include "export_run.h"
#include "project_version.h"
#include "export/testing/export_test_contest.h"
#include "export/testing/fixture_contests.h"
#include "export/testing/rules_contests.h"
#include "testsupport/temp_folder.h"
#include "export/formats/text_cleanup.h"

// The library (with the XML and crypto libraries it starts) reads its
// configuration once and keeps it for the life of the process: not a
// leak of ours for the sanitized build to report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtqsllib.so\nleak:libexpat.so\nleak:libcrypto.so\n";
}

namespace qso {
namespace {

// With a team's merged log: its transmitter column and its positions' field.
const char* const kFixtureFiles[] = {"ARRL_SWEEPSTAKES", "SS_CW",        "FIELD_DAY", "CQ_WW",
                                     "JUNE_VHF",         "NY_QSO_PARTY", "CQP",       "team/ARRL_DX"};

// From the library's cabrillo.h.
enum TqslCabrilloError { kCabrilloNoError, kCabrilloEof, kCabrilloEor = 6 };
struct TqslCabrilloField {
  char name[64 + 1];
  char value[40 + 1];
};

class TrustedQsl {
 public:
  TrustedQsl() {
    handle_ = ::dlopen("/usr/lib/trustedqsl/libtqsllib.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    init_ = reinterpret_cast<int (*)()>(::dlsym(handle_, "tqsl_init"));
    begin_ = reinterpret_cast<int (*)(void**, const char*)>(::dlsym(handle_, "tqsl_beginCabrillo"));
    contest_ = reinterpret_cast<int (*)(void*, char*, int)>(::dlsym(handle_, "tqsl_getCabrilloContest"));
    field_ = reinterpret_cast<int (*)(void*, TqslCabrilloField*, int*)>(::dlsym(handle_, "tqsl_getCabrilloField"));
    line_ = reinterpret_cast<int (*)(void*, int*)>(::dlsym(handle_, "tqsl_getCabrilloLine"));
    end_ = reinterpret_cast<int (*)(void**)>(::dlsym(handle_, "tqsl_endCabrillo"));
    error_ = reinterpret_cast<const char* (*)()>(::dlsym(handle_, "tqsl_getErrorString"));
  }
  bool loaded() const { return handle_ && init_ && begin_ && contest_ && field_ && line_ && end_ && error_; }

  struct Read {
    std::string contest;
    std::vector<std::map<std::string, std::string>> records;
    std::string error;  // with its line number
  };

  Read read(const std::string& path) {
    Read out;
    if (init_() != 0) return {"", {}, std::string("init: ") + error_()};
    void* cabrillo = nullptr;
    if (begin_(&cabrillo, path.c_str()) != 0) return {"", {}, error_()};
    char name[256] = {};
    contest_(cabrillo, name, sizeof name);
    out.contest = name;
    std::map<std::string, std::string> record;
    for (;;) {
      TqslCabrilloField field{};
      int status = 0;
      if (field_(cabrillo, &field, &status) != 0) {
        int line = 0;
        line_(cabrillo, &line);
        out.error = "line " + std::to_string(line) + ": " + error_();
        break;
      }
      if (status == kCabrilloEof) break;
      record[field.name] = field.value;
      if (status == kCabrilloEor) out.records.push_back(std::exchange(record, {}));
    }
    end_(&cabrillo);
    return out;
  }

 private:
  void* handle_ = nullptr;
  int (*init_)() = nullptr;
  int (*begin_)(void**, const char*) = nullptr;
  int (*contest_)(void*, char*, int) = nullptr;
  int (*field_)(void*, TqslCabrilloField*, int*) = nullptr;
  int (*line_)(void*, int*) = nullptr;
  int (*end_)(void**) = nullptr;
  const char* (*error_)() = nullptr;
};

// Loaded once, never unloaded: it keeps state of its own.
TrustedQsl& trustedQsl() {
  static TrustedQsl tqsl;
  return tqsl;
}

std::vector<std::string> qsoLines(const std::string& cabrillo) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < cabrillo.size()) {
    std::size_t end = cabrillo.find("\r\n", at);
    std::string line = cabrillo.substr(at, end - at);
    if (line.starts_with("QSO:")) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

TEST(RealReaders, TrustedQslReadsEveryQsoLineAndFindsTheLoggedCall) {
  // Its files (a certificate store) in a folder of the test's own.
  testsupport::TempFolder home("qsoexport-tqsl");
  ::setenv("TQSL_DIR", home.path().c_str(), 1);
  TrustedQsl& tqsl = trustedQsl();
  if (!tqsl.loaded()) GTEST_SKIP() << "the TrustedQSL library is not installed (Debian package trustedqsl)";
  for (const char* base : kFixtureFiles) {
    std::string cabrillo = testdataFile(std::string(base) + ".LOG");
    std::string contest = cabrillo.substr(cabrillo.find("CONTEST: ") + 9);
    contest = contest.substr(0, contest.find('\r'));
    const ContestTemplate& layout = templateFor(contest);
    home.write("log.cbr", cabrillo);
    TrustedQsl::Read read = tqsl.read(home.file("log.cbr"));
    EXPECT_EQ(read.error, "") << base;
    EXPECT_EQ(read.contest, contest) << base;
    std::vector<std::string> lines = qsoLines(cabrillo);
    ASSERT_EQ(read.records.size(), lines.size()) << base;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      std::map<std::string, std::string>& record = read.records[i];
      EXPECT_EQ(record["CALL"], trimmed(line.substr(layout.workedCallColumn - 1, layout.callWidth))) << line;
      EXPECT_EQ(record["MYCALL"], trimmed(line.substr(layout.sentCallColumn - 1, layout.callWidth))) << line;
      EXPECT_EQ(record["QSO_DATE"], line.substr(14, 10)) << line;
      EXPECT_EQ(record["TIME_ON"], line.substr(25, 4)) << line;
      EXPECT_FALSE(record["BAND"].empty()) << line;
    }
  }
}

// Our own reading of the files we wrote: every record's fields.
std::vector<std::map<std::string, std::string>> adifRecords(const std::string& file) {
  std::vector<std::map<std::string, std::string>> records(1);
  std::size_t at = file.find("<EOH>") + 5;
  while ((at = file.find('<', at)) != std::string::npos) {
    std::size_t close = file.find('>', at);
    std::string tag = file.substr(at + 1, close - at - 1);
    at = close + 1;
    if (tag == "EOR") {
      records.emplace_back();
      continue;
    }
    std::size_t colon = tag.find(':');
    std::size_t length = std::stoul(tag.substr(colon + 1));
    records.back()[tag.substr(0, colon)] = upperCase(file.substr(at, length));
    at += length;
  }
  records.pop_back();
  return records;
}

std::string commandOutput(const std::string& command, int* status) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  *status = ::pclose(pipe);
  return output;
}

TEST(RealReaders, TcadifAcceptsEveryAdifFileAndReadsEveryFieldAsWritten) {
  std::string checkDir = ADIF_CHECK_DIR;
  if (!std::filesystem::exists(checkDir + "/node_modules/tcadif") || std::system("node --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the ADIF readers are not installed: npm ci --prefix " << checkDir;
  testsupport::TempFolder temp("qsoexport-check");
  for (const char* base : kFixtureFiles) {
    std::string adif = testdataFile(std::string(base) + ".ADI");
    temp.write("check.adi", adif);
    int status = 0;
    std::string parsed = commandOutput("node " + checkDir + "/check.js " + temp.file("check.adi"), &status);
    EXPECT_EQ(status, 0) << base << ": " << parsed;

    std::string contest = adif.substr(12, adif.find(" of ") - 12);
    std::string expected = "ADIF_VER=3.1.4\nPROGRAMID=QSOEXPORT\nPROGRAMVERSION=" + std::string(kProjectVersion) +
                           "\nTEXT=Contest log " + contest + " of W1AW\n--\n";
    for (const auto& record : adifRecords(adif)) {
      for (const auto& [name, value] : record) expected += name + "=" + value + "\n";
      expected += "--\n";
    }
    EXPECT_EQ(upperCase(parsed), upperCase(expected)) << base;
  }
}

// An accented letter or a TAB typed into an exchange: both files stay
// 7-bit, and each reader takes every QSO of them.
TEST(RealReaders, ALetterWithAMarkOrATabInTheExchangeLeavesBothFilesReadable) {
  std::string checkDir = ADIF_CHECK_DIR;
  if (!std::filesystem::exists(checkDir + "/node_modules/tcadif") || std::system("node --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the ADIF readers are not installed: npm ci --prefix " << checkDir;
  MemoryDisk disk;
  logContest(disk,
             joined(contestSetUp("NAQP", {"20", "40"}, "01/10/26", "CW"),
                    {"K1AA JOS\xC3\x89 CT 1801", "K1AB JO\tSE CT 1802", "K1AC MU\xC3\x91OZ\xE2\x82\xAC NH 1803"}));
  ScriptedConsole console(joined(headerAnswers("W1AW", "NAQP-CW", "ALL", "CW"), {"HIRAM", "CT"}));
  Screen screen(console);
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ASSERT_EQ(runExport(screen, disk, lock), kExportDone) << console.transcript();
  EXPECT_NE(console.transcript().find("QSO # 1 : \"JOS\xC3\x89\" IS NOT ASCII: WRITTEN \"JOSE\"\n"), std::string::npos)
      << console.transcript();
  EXPECT_NE(console.transcript().find("QSO # 2 : \"JO<TAB>SE\" IS NOT ASCII: WRITTEN \"JO SE\"\n"), std::string::npos);
  EXPECT_NE(console.transcript().find("QSO # 3 : \"MU\xC3\x91OZ\xE2\x82\xAC\" IS NOT ASCII: WRITTEN \"MUNOZ\"\n"),
            std::string::npos);
  EXPECT_EQ(console.transcript().find("IS NOT ONE WORD"), std::string::npos) << console.transcript();
  const std::string& cabrillo = disk.files["NAQP.LOG"];
  const std::string& adif = disk.files["NAQP.ADI"];
  for (const std::string* file : {&cabrillo, &adif})
    for (char c : *file) EXPECT_TRUE((c >= ' ' && c <= '~') || c == '\r' || c == '\n') << static_cast<int>(c);
  EXPECT_NE(cabrillo.find(" K1AA       JOSE       CT\r\n"), std::string::npos) << cabrillo;
  EXPECT_NE(cabrillo.find(" K1AC       MUNOZ      NH\r\n"), std::string::npos) << cabrillo;

  testsupport::TempFolder temp("qsoexport-ascii");
  temp.write("check.adi", adif);
  int status = 0;
  std::string parsed = commandOutput("node " + checkDir + "/check.js " + temp.file("check.adi"), &status);
  EXPECT_EQ(status, 0) << parsed;
  EXPECT_NE(parsed.find("SRX_STRING=JOSE CT\n"), std::string::npos) << parsed;

  ::setenv("TQSL_DIR", temp.path().c_str(), 1);
  TrustedQsl& tqsl = trustedQsl();
  if (!tqsl.loaded()) GTEST_SKIP() << "the TrustedQSL library is not installed (Debian package trustedqsl)";
  temp.write("log.cbr", cabrillo);
  TrustedQsl::Read read = tqsl.read(temp.file("log.cbr"));
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), 3u);
  EXPECT_EQ(read.records[1]["CALL"], "K1AB");
}

// A logbook files a QSO under ADIF's identifier of the contest, from the
// Contest_ID list as the reader carries it: every template's contest has
// one, and a name the list lacks writes no CONTEST_ID at all.
TEST(RealReaders, EveryTemplatesContestHasItsIdentifierFromAdifsList) {
  std::string checkDir = ADIF_CHECK_DIR;
  if (!std::filesystem::exists(checkDir + "/node_modules/tcadif") || std::system("node --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the ADIF readers are not installed: npm ci --prefix " << checkDir;
  int status = 0;
  std::string listed = commandOutput("node -e 'for (const id of Object.keys(require(\"" + checkDir +
                                         "/node_modules/tcadif/lib/enums/ContestID.js\"))) console.log(id)'",
                                     &status);
  ASSERT_EQ(status, 0);
  std::set<std::string> ids;
  for (std::size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
    ids.insert(listed.substr(at, end - at));
  ASSERT_GT(ids.size(), 100u);
  for (const TemplateRow& row : templateRows())
    for (const std::string& name : row.names) {
      if (name.starts_with('*')) continue;
      EXPECT_TRUE(ids.count(adifContestId(name))) << name << " as " << adifContestId(name);
    }
  for (const std::string& id : ids) {
    if (id.ends_with("(import-only)")) continue;  // never written
    EXPECT_EQ(adifContestId(id), id);
  }
  EXPECT_EQ(adifContestId("ARRL-FD"), "ARRL-FIELD-DAY");
  EXPECT_EQ(adifContestId(" cqp "), "CA-QSO-PARTY");
  EXPECT_EQ(adifContestId("FIELD-DAY"), "");
  EXPECT_EQ(adifContestId("XX-QSO-PARTY"), "");
}

// Logs exported by their rules, each exchange laid by the rules' fields:
// every QSO line read back, with the call worked, portable forms too.
TEST(RealReaders, TrustedQslReadsTheQsoLinesOfLogsExportedByTheirRules) {
  testsupport::TempFolder home("qsoexport-tqsl-rules");
  ::setenv("TQSL_DIR", home.path().c_str(), 1);
  TrustedQsl& tqsl = trustedQsl();
  if (!tqsl.loaded()) GTEST_SKIP() << "the TrustedQSL library is not installed (Debian package trustedqsl)";
  struct Case {
    RulesContest contest;
    std::vector<std::string> answers;
  };
  const std::vector<Case> cases = {
      {{"ARRL-SS-CW",
        "CW",
        {"W1AW", {}},
        {{"80", "W1AB", "1 A 86 CT"}, {"40", "K3AX", "5A86 MDC"}, {"40", "W1AB", "123B74 CT"}}},
       joined(categoryAnswers("CW"), {"#", "A", "86", "CT"})},
      {{"CQ-WPX-CW",
        "CW",
        {"W1AW", {}},
        {{"20", "KH6/W1XYZ", "599 1"}, {"20", "PA/N8BJQ", "5NN 12"}, {"40", "K1TEO/4", "599 3"}}},
       joined(categoryAnswers("CW"), {"599", "#"})},
      {{"CQ-WW-SSB", "SSB", {"W1AW", {}}, {{"20", "JA1ABC", "59 25"}, {"15", "EA8AA", "59 33"}}},
       joined(categoryAnswers("SSB"), {"59"})},
      {{"ARRL-FD",
        "SSB",
        {"W1AW", {{"power", "2"}, {"bonus", "0"}}},
        {{"20", "N2BB", "3F NNY"}, {"20", "N2BB", "3F NNY", "CW"}, {"40", "K3AX", "1D MDC"}}},
       joined(categoryAnswers("MIXED"), {"2A", "CT"})},
  };
  for (const Case& c : cases) {
    Exported e = exportThrough(loggedWithRules(c.contest), c.answers);
    ASSERT_EQ(e.run.exitCode, 0) << c.contest.name << e.run.output;
    home.write("log.cbr", e.cabrillo);
    TrustedQsl::Read read = tqsl.read(home.file("log.cbr"));
    EXPECT_EQ(read.error, "") << c.contest.name << "\n" << e.cabrillo;
    EXPECT_EQ(read.contest, c.contest.name);
    ASSERT_EQ(read.records.size(), c.contest.qsos.size()) << e.cabrillo;
    for (std::size_t i = 0; i < read.records.size(); ++i) {
      EXPECT_EQ(read.records[i]["CALL"], c.contest.qsos[i].call) << e.cabrillo;
      EXPECT_EQ(read.records[i]["MYCALL"], c.contest.station.call) << e.cabrillo;
    }
  }
}

// The worked call's DXCC entity from the packaged country file, read back
// by both readers: a US state of its own entity (KH6, KL7), a place of the
// WAE list alone (IT9, Sicily) counted in its DXCC entity, a portable call
// counted where it operates, and a call of no country with none of them.
TEST(RealReaders, EachCallsDxccEntityCountryAndContinentReadAsWritten) {
  std::string checkDir = ADIF_CHECK_DIR;
  if (!std::filesystem::exists(checkDir + "/node_modules/tcadif") || std::system("node --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the ADIF readers are not installed: npm ci --prefix " << checkDir;
  if (!std::filesystem::exists("/usr/share/hamradio-files/cty.dat"))
    GTEST_SKIP() << "the country file is not installed (Debian package hamradio-files)";
  struct Case {
    const char* call;
    const char* fields;  // DXCC, COUNTRY and CONT as read; "" for none
  };
  const Case cases[] = {
      {"KH6ABC", "CONT=OC\nCOUNTRY=HAWAII\nDXCC=110\n"},
      {"KL7ABC", "CONT=NA\nCOUNTRY=ALASKA\nDXCC=6\n"},
      {"IT9ABC", "CONT=EU\nCOUNTRY=ITALY\nDXCC=248\n"},
      {"W1ABC/VE3", "CONT=NA\nCOUNTRY=CANADA\nDXCC=1\n"},
      {"W2ABC/MM", ""},
      {"JA1ABC", "CONT=AS\nCOUNTRY=JAPAN\nDXCC=339\n"},
  };
  std::vector<std::string> typed = contestSetUp("CQ WW", {"20", "15"}, "10/25/25", "SSB");
  int minute = 0;
  for (const Case& c : cases) typed.push_back(std::string(c.call) + " 59 14 000" + std::to_string(++minute));
  MemoryDisk disk;
  logContest(disk, typed);
  ScriptedConsole console(joined(headerAnswers("W1AW", "CQ-WW-SSB", "ALL", "SSB"), {"59", "5"}));
  Screen screen(console);
  MemoryLockFolder folder;
  MemoryFolderLock lock(folder);
  ASSERT_EQ(runExport(screen, disk, lock), kExportDone) << console.transcript();
  const std::string said = "DXCC, COUNTRY AND CONT FROM THE COUNTRY FILE ";
  std::size_t at = console.transcript().find(said);
  EXPECT_NE(at, std::string::npos) << console.transcript();
  EXPECT_EQ(console.transcript().find(said, at + 1), std::string::npos) << "said once";

  testsupport::TempFolder temp("qsoexport-dxcc");
  temp.write("check.adi", disk.files["CQ_WW.ADI"]);
  int status = 0;
  std::string parsed = commandOutput("node " + checkDir + "/check.js " + temp.file("check.adi"), &status);
  ASSERT_EQ(status, 0) << parsed;
  // Each record's lines in name order: the country's three sit between
  // CALL and DXCC's neighbours, so each record is cut down to them.
  std::vector<std::string> read;
  for (std::size_t from = parsed.find("--\n") + 3, end; (end = parsed.find("--\n", from)) != std::string::npos;
       from = end + 3) {
    std::string record, line;
    for (std::size_t a = from, e; a < end && (e = parsed.find('\n', a)) != std::string::npos; a = e + 1)
      if (line = parsed.substr(a, e + 1 - a);
          line.starts_with("CONT=") || line.starts_with("COUNTRY=") || line.starts_with("DXCC="))
        record += line;
    read.push_back(record);
  }
  ASSERT_EQ(read.size(), std::size(cases)) << parsed;
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], cases[i].fields) << cases[i].call;
  EXPECT_EQ(disk.files["CQ_WW.LOG"].find("DXCC"), std::string::npos);
}

}  // namespace
}  // namespace qso
