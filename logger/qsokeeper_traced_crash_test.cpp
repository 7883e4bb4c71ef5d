// Runs the built program under strace through a scripted contest, then
// builds from the trace every state a crash could leave on the disk, and
// resumes each one with the built program: every QSO whose next prompt had
// appeared must come back.  The model is the least a file system promises:
// a file's bytes are on the disk only as its last flush (fsync, fdatasync)
// left them, and its name only once a flush of the folder followed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/program_environment.h"
#include "testsupport/child_program.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using testsupport::ChildProgram;

const char* const kStrace = "/usr/bin/strace";
const std::vector<std::string> kSetUp = {"N", "N", "N", "TRACED", "2", "20", "1", "40", "2", "N", "N",
                                         "06/25/26", "20", "SSB", "", "1200"};
const std::vector<std::string> kResume = {"N", "R", "06/25/26", "20", "SSB", "", "1300"};

// Enough QSOs for a save by itself after 100 changes, with X, SAVE and QSY.
std::vector<std::string> contestLines(std::vector<std::string>* calls) {
  std::vector<std::string> lines = kSetUp;
  for (int i = 0; i < 110; ++i) {
    if (i == 40) lines.push_back("SAVE");
    if (i == 60) lines.push_back("QSY 40");
    std::string call = "K" + std::to_string(i % 10) + std::string(1, static_cast<char>('A' + i / 10)) + "XY";
    lines.push_back(call + " 59 CT " + std::to_string(1200 + i % 60));
    calls->push_back(call);
    if (i == 30) {
      // Taken back and logged again under its number: record 31 holds the
      // same call whichever of them a crash leaves.
      lines.push_back("X");
      lines.push_back(lines[lines.size() - 2]);
    }
  }
  return lines;
}

// One traced system call: its name, its arguments as written, its result.
struct Call {
  std::string name;
  std::vector<std::string> args;
  long result = -1;
};

// strace -xx writes every string as \xHH escapes.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A string argument's bytes; none when it is no string or was cut.
std::optional<std::string> stringArg(const std::string& arg) {
  if (arg.size() < 2 || arg.front() != '"') return std::nullopt;
  std::size_t end = arg.rfind('"');
  if (end == 0 || arg.compare(end + 1, std::string::npos, "") != 0) return std::nullopt;  // "..." after: cut
  return unescape(arg.substr(1, end - 1));
}

long numberArg(const std::string& arg) { return std::strtol(arg.c_str(), nullptr, 10); }

// "PID name(args) = result", once a call cut by another thread's is put
// back together.
std::optional<Call> parseLine(const std::string& line) {
  std::size_t blank = line.find(' ');
  std::size_t open = line.find('(', blank);
  std::size_t equals = line.rfind(") = ");
  if (blank == std::string::npos || open == std::string::npos || equals == std::string::npos) return std::nullopt;
  Call call;
  std::size_t name = line.find_first_not_of(' ', blank);
  call.name = line.substr(name, open - name);
  call.result = numberArg(line.substr(equals + 4));
  std::string args = line.substr(open + 1, equals - open - 1);
  // Commas split arguments outside strings and <paths>; both hold only
  // \x escapes, so a comma never lies inside them.
  std::string current;
  int depth = 0;
  for (char c : args) {
    if (c == '<' || c == '{' || c == '[') ++depth;
    if (c == '>' || c == '}' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      call.args.push_back(current);
      current.clear();
      continue;
    }
    if (c != ' ' || !current.empty()) current += c;
  }
  call.args.push_back(current);
  return call;
}

// The folder as the program changed it and as the disk holds it.
class TracedFolder {
 public:
  // The call, done; false when the trace holds what the model cannot follow.
  bool apply(const Call& c, std::string* stdoutText) {
    if (c.result < 0) return true;  // failed: changed nothing
    if (c.name == "openat") {
      std::optional<std::string> path = stringArg(c.args[1]);
      if (!path) return false;
      const std::string& flags = c.args[2];
      if (*path == "." && flags.find("O_DIRECTORY") != std::string::npos) {
        fds_[c.result] = {"", true, 0, false};
        return true;
      }
      if (path->rfind("./", 0) != 0) return true;  // outside the contest's folder
      std::string name = path->substr(2);
      if (!names_.count(name)) {
        if (flags.find("O_CREAT") == std::string::npos) return true;
        names_[name] = nextInode_++;
      }
      int inode = names_[name];
      if (flags.find("O_TRUNC") != std::string::npos) contents_[inode].clear();
      fds_[c.result] = {name, false, inode, flags.find("O_APPEND") != std::string::npos};
      positions_[c.result] = 0;
      return true;
    }
    long fd = c.args.empty() ? -1 : numberArg(c.args[0]);
    if (c.name == "write" || c.name == "pwrite64") {
      std::optional<std::string> bytes = stringArg(c.args[1]);
      if (!bytes) return false;
      std::string written = bytes->substr(0, static_cast<std::size_t>(c.result));
      if (fd == 1) {
        *stdoutText += written;
        return true;
      }
      auto open = fds_.find(fd);
      if (open == fds_.end() || open->second.folder) return true;
      std::string& contents = contents_[open->second.inode];
      std::size_t at = c.name == "pwrite64"       ? static_cast<std::size_t>(numberArg(c.args[3]))
                       : open->second.appending ? contents.size()
                                                : static_cast<std::size_t>(positions_[fd]);
      if (contents.size() < at + written.size()) contents.resize(at + written.size(), '\0');
      contents.replace(at, written.size(), written);
      if (c.name == "write") positions_[fd] = static_cast<long>(at + written.size());
      return true;
    }
    if (c.name == "ftruncate") {
      auto open = fds_.find(fd);
      if (open != fds_.end() && !open->second.folder)
        contents_[open->second.inode].resize(static_cast<std::size_t>(numberArg(c.args[1])), '\0');
      return true;
    }
    if (c.name == "fsync" || c.name == "fdatasync") {
      auto open = fds_.find(fd);
      if (open == fds_.end()) return true;
      if (open->second.folder) flushedNames_ = names_;
      else flushed_[open->second.inode] = contents_[open->second.inode];
      return true;
    }
    if (c.name == "close") {
      fds_.erase(fd);
      return true;
    }
    if (c.name == "rename" || c.name == "renameat" || c.name == "renameat2" || c.name == "link" ||
        c.name == "linkat" || c.name == "unlink" || c.name == "unlinkat") {
      std::vector<std::string> paths;
      for (const std::string& arg : c.args)
        if (std::optional<std::string> path = stringArg(arg)) paths.push_back(*path);
      for (std::string& path : paths) {
        if (path.rfind("./", 0) != 0) return false;
        path = path.substr(2);
      }
      if (c.name.rfind("unlink", 0) == 0) {
        names_.erase(paths.at(0));
        return true;
      }
      if (!names_.count(paths.at(0))) return false;
      if (c.name == "renameat2" && c.args.back().find("RENAME_EXCHANGE") != std::string::npos) return false;
      names_[paths.at(1)] = names_[paths.at(0)];
      if (c.name.rfind("rename", 0) == 0) names_.erase(paths.at(0));
      return true;
    }
    return true;
  }

  // What a crash now leaves, written into `folder`.
  void crashInto(const std::string& folder) const {
    for (const auto& [name, inode] : flushedNames_) {
      auto flushed = flushed_.find(inode);
      std::ofstream(folder + "/" + name, std::ios::binary)
          << (flushed == flushed_.end() ? std::string() : flushed->second);
    }
  }
  bool holds(const std::string& name) const { return flushedNames_.count(name) != 0; }

 private:
  struct Open {
    std::string name;
    bool folder;
    int inode;
    bool appending;
  };
  std::map<std::string, int> names_, flushedNames_;
  std::map<int, std::string> contents_, flushed_;
  std::map<long, Open> fds_;
  std::map<long, long> positions_;
  int nextInode_ = 1;
};

// The QSO number of the last prompt in `text`, 0 before the first.
int lastPromptQso(const std::string& text) {
  std::size_t prompt = text.rfind("COMMAND OR CALL:");
  if (prompt == std::string::npos) return 0;
  std::size_t ready = text.rfind("LOGGER READY FOR QSO #", prompt);
  return ready == std::string::npos ? 0 : std::atoi(text.c_str() + ready + 22);
}

TEST(QsokeeperTraced, EveryCrashStateOfATracedRunResumesEveryPromptedQso) {
  ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is missing: ./dev installs it with the test packages";
  testsupport::TempFolder temp("qsokeeper-traced");
  const std::string folder = temp.path() + "/contest";
  const std::string trace = temp.path() + "/trace";
  std::filesystem::create_directories(folder);
  std::vector<std::string> calls;
  std::vector<std::string> lines = contestLines(&calls);
  testsupport::ProgramRun traced = ChildProgram::run(
      kStrace, folder, lines, programEnvironment(),
      {"-f", "-qq", "-o", trace, "-xx", "-s", "4000000", "-y", "-e",
       "trace=openat,write,pwrite64,ftruncate,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,unlink,"
       "unlinkat",
       QSOKEEPER_PATH});
  ASSERT_NE(traced.output.find("LOGGER READY FOR QSO # " + std::to_string(calls.size() + 1) + " "),
            std::string::npos)
      << traced.output.substr(traced.output.size() > 2000 ? traced.output.size() - 2000 : 0) << traced.errors;

  std::ifstream in(trace);
  TracedFolder disk;
  std::string screen;
  int crashes = 0, flushes = 0;
  std::string line;
  std::map<std::string, std::string> unfinished;  // by thread
  for (bool more = true; more;) {
    more = static_cast<bool>(std::getline(in, line));
    std::optional<Call> call;
    if (more) {
      // Another thread's call may cut one in two: it counts when it ends.
      std::string pid = line.substr(0, line.find(' '));
      if (line.ends_with("<unfinished ...>")) {
        unfinished[pid] = line.substr(0, line.size() - 16);
        continue;
      }
      if (std::size_t resumed = line.find("resumed>"); line.find("<... ") != std::string::npos &&
                                                       resumed != std::string::npos) {
        line = unfinished[pid] + line.substr(resumed + 8);
        unfinished.erase(pid);
      }
      if (line.find(" +++ ") != std::string::npos || line.find(" --- ") != std::string::npos) continue;
      call = parseLine(line);
      ASSERT_TRUE(call) << "a trace line the test cannot read: " << line.substr(0, 200);
      ASSERT_TRUE(disk.apply(*call, &screen)) << "a call the model cannot follow: " << line.substr(0, 200);
      // The disk changes only at a flush: a crash just after each one.
      if (call->name != "fsync" && call->name != "fdatasync") continue;
      ++flushes;
    }
    const int prompted = lastPromptQso(screen);
    SCOPED_TRACE("crash after flush " + std::to_string(flushes) + ", last prompt for QSO " + std::to_string(prompted));
    if (!disk.holds("DUPELOGA")) {
      ASSERT_EQ(prompted, 0) << "the save of a prompted contest is not on the disk";
      continue;
    }
    ++crashes;
    testsupport::TempFolder crashed("qsokeeper-crashed");
    disk.crashInto(crashed.path());
    testsupport::ProgramRun resumed = ChildProgram::run(QSOKEEPER_PATH, crashed.path(), kResume, programEnvironment());
    int next = lastPromptQso(resumed.output);
    // The line in flight (one prompt answers each line) may or may not
    // have counted; nothing before it is lost.
    std::size_t prompts = 0;
    for (std::size_t at = screen.find("COMMAND OR CALL:"); at != std::string::npos;
         at = screen.find("COMMAND OR CALL:", at + 1))
      ++prompts;
    std::size_t inFlight = kSetUp.size() + prompts - 1;
    int changed = inFlight < lines.size() && lines[inFlight] == "X" ? prompted - 1 : prompted + 1;
    ASSERT_TRUE(next == std::max(prompted, 1) || next == changed)
        << "resumed at QSO " << next << ":\n"
        << resumed.output.substr(resumed.output.size() > 600 ? resumed.output.size() - 600 : 0);
    std::string log = testsupport::readWholeFile(crashed.path() + "/CONTSTLG");
    ASSERT_GE(log.size(), static_cast<std::size_t>(next - 1) * 47);
    for (int n = 1; n < next; ++n) {
      std::string call = log.substr(static_cast<std::size_t>(n - 1) * 47 + 12, 10);
      ASSERT_EQ(call.substr(0, call.find(' ')), calls[static_cast<std::size_t>(n - 1)]) << "record " << n;
    }
  }
  // A flush for each QSO, and the saves' own.
  EXPECT_GT(flushes, static_cast<int>(calls.size()));
  EXPECT_GT(crashes, static_cast<int>(calls.size()));
}

}  // namespace
}  // namespace qso
