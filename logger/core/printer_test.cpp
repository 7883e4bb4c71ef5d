#include "core/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "contest/program_end.h"
#include "testsupport/temp_folder.h"

namespace qso {
namespace {

using std::chrono::milliseconds;

struct PrinterTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); }

  // The printer's fault, or "" when every line was taken.
  static std::string faultOf(FilePrinter& printer, int lines, const std::string& text = std::string(60, 'X')) {
    try {
      for (int i = 0; i < lines; ++i) printer.printLine(text);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind(), ProgramEnd::Kind::fault);
      return end.what();
    }
    return "";
  }

  // The reader's end of the FIFO, opened without waiting for a writer,
  // with the smallest buffer the system allows.
  int openReader() {
    int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    fcntl(fd, F_SETPIPE_SZ, 4096);
    return fd;
  }

  testsupport::TempFolder temp{"printer"};
  std::string folder = temp.path();
  std::string fifo = temp.file("lp");
};

TEST_F(PrinterTest, LinesAreAppendedWithCrLf) {
  std::string path = folder + "/HARDCOPY";
  std::ofstream(path, std::ios::binary) << "EARLIER\r\n";
  {
    FilePrinter printer(path);
    printer.printLine("FIELD DAY");
    printer.printLine("");
  }
  EXPECT_EQ(testsupport::readWholeFile(path), "EARLIER\r\nFIELD DAY\r\n\r\n");
}

// Nobody at the other end, or a reader that takes nothing: the line is not
// taken in time, wherever the printer stops.
TEST_F(PrinterTest, APrinterThatTakesNoDataEndsWithADeviceTimeoutNamingIt) {
  FilePrinter nobodyReads(fifo, milliseconds(100));
  EXPECT_EQ(faultOf(nobodyReads, 1), "Device timeout - " + fifo);

  int reader = openReader();
  FilePrinter neverReads(fifo, milliseconds(100));
  EXPECT_EQ(faultOf(neverReads, 1000), "Device timeout - " + fifo);
  ::close(reader);
}

// Each line has the whole limit: a printer that keeps taking data never
// times out, however long all the lines take together.
TEST_F(PrinterTest, ASlowPrinterThatTakesEachLineInTimeNeverTimesOut) {
  int reader = openReader();
  const int lines = 400;
  const std::string text(60, 'S');
  std::string taken;
  std::thread slow([&] {
    std::this_thread::sleep_for(milliseconds(40));
    char buffer[2048];
    while (taken.size() < lines * (text.size() + 2)) {
      ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) taken.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(milliseconds(40));
    }
  });
  FilePrinter printer(fifo, milliseconds(250));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(faultOf(printer, lines, text), "");
  auto took = std::chrono::steady_clock::now() - start;
  slow.join();
  ::close(reader);
  EXPECT_GT(took, milliseconds(250)) << "the lines together took less than one line's limit: no proof";
  std::string expected;
  for (int i = 0; i < lines; ++i) expected += text + "\r\n";
  EXPECT_EQ(taken, expected);
}

TEST_F(PrinterTest, EveryFaultNamesThePrinter) {
  signal(SIGPIPE, SIG_IGN);  // as the program does: a reader gone is a fault, not the end of the process
  int reader = openReader();
  FilePrinter readerGone(fifo, milliseconds(1000));
  readerGone.printLine("FIRST");
  ::close(reader);

  struct Case {
    std::string path;
    FilePrinter* printer;
    std::string fault;
  };
  FilePrinter directory(folder);
  FilePrinter noFolder(folder + "/none/lp");
  FilePrinter full("/dev/full");
  const Case cases[] = {
      {folder, &directory, "Path/File access error - " + folder},
      {folder + "/none/lp", &noFolder, "Device unavailable - " + folder + "/none/lp"},
      {"/dev/full", &full, "Out of paper - /dev/full"},  // a device that can take no more
      {fifo, &readerGone, "Device fault - " + fifo},
  };
  for (const Case& c : cases) EXPECT_EQ(faultOf(*c.printer, 1), c.fault) << c.path;
}

}  // namespace
}  // namespace qso
